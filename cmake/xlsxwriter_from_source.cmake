# libxlsxwriter built from its source in TOLVERA_XLSX_SOURCE (for a build
# without Debian's package, the Windows one), as the target
# tolvera_xlsxwriter that the package's pkg-config target is otherwise.
if(NOT EXISTS ${TOLVERA_XLSX_SOURCE}/include/xlsxwriter.h)
  message(FATAL_ERROR "TOLVERA_XLSX_SOURCE (${TOLVERA_XLSX_SOURCE}) holds no include/xlsxwriter.h; scripts/setup --windows fetches it")
endif()
set(BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
# The programs for Windows are linked statically: zlib's static library, not
# the import library of zlib1.dll, which a bare Windows has not (Wine has).
if(WIN32)
  find_library(TOLVERA_ZLIB_STATIC NAMES libz.a REQUIRED)
  set(ZLIB_LIBRARY_RELEASE ${TOLVERA_ZLIB_STATIC} CACHE FILEPATH "zlib, its static library" FORCE)
endif()
add_subdirectory(${TOLVERA_XLSX_SOURCE} ${CMAKE_BINARY_DIR}/xlsxwriter EXCLUDE_FROM_ALL SYSTEM)
add_library(tolvera_xlsxwriter ALIAS xlsxwriter)
