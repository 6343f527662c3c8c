# libpq, PostgreSQL's client library, for the office server's engine, as the
# target tolvera_libpq. Debian's libpq-dev here; the Windows build names a
# static libpq built for it with its OpenSSL (scripts/libpq-windows) in
# TOLVERA_LIBPQ_PREFIX, linked into the programs with what its pkg-config
# file says a static link needs (OpenSSL, the Windows libraries).
set(TOLVERA_LIBPQ_PREFIX "" CACHE PATH "prefix of a libpq (and its OpenSSL) built for the target system")
set(server_default ON)
if(CMAKE_CROSSCOMPILING AND NOT TOLVERA_LIBPQ_PREFIX)
  set(server_default OFF)
endif()
option(TOLVERA_SERVER "the office server's engine (PostgreSQL through libpq)" ${server_default})
if(NOT TOLVERA_SERVER)
  return()
endif()
find_package(PkgConfig REQUIRED)
if(TOLVERA_LIBPQ_PREFIX)
  # That prefix's pkg-config files alone, for this one look-up.
  if(DEFINED ENV{PKG_CONFIG_LIBDIR})
    set(saved_libdir "$ENV{PKG_CONFIG_LIBDIR}")
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} "${TOLVERA_LIBPQ_PREFIX}/lib/pkgconfig")
  pkg_check_modules(LIBPQ REQUIRED libpq)
  if(DEFINED saved_libdir)
    set(ENV{PKG_CONFIG_LIBDIR} "${saved_libdir}")
  else()
    unset(ENV{PKG_CONFIG_LIBDIR})
  endif()
  if(NOT EXISTS "${TOLVERA_LIBPQ_PREFIX}/lib/libpq.a")
    message(FATAL_ERROR "no static libpq in ${TOLVERA_LIBPQ_PREFIX}/lib (scripts/libpq-windows builds one)")
  endif()
  add_library(tolvera_libpq INTERFACE)
  target_include_directories(tolvera_libpq SYSTEM INTERFACE ${LIBPQ_STATIC_INCLUDE_DIRS})
  target_link_directories(tolvera_libpq INTERFACE ${LIBPQ_STATIC_LIBRARY_DIRS})
  target_link_libraries(tolvera_libpq INTERFACE ${LIBPQ_STATIC_LIBRARIES})
  # Linked into the programs; called directly.
  add_library(tolvera_libpq_engine INTERFACE)
  target_link_libraries(tolvera_libpq_engine INTERFACE tolvera_libpq)
  target_compile_definitions(tolvera_libpq_engine INTERFACE TOLVERA_LIBPQ_LOADED=0)
else()
  pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
  add_library(tolvera_libpq ALIAS PkgConfig::LIBPQ)
  # The engine loads the shared library when a server is first asked for
  # (src/dictionary/libpq_calls.cpp): its headers only, and the loader.
  add_library(tolvera_libpq_engine INTERFACE)
  target_include_directories(tolvera_libpq_engine SYSTEM INTERFACE ${LIBPQ_INCLUDE_DIRS})
  target_link_libraries(tolvera_libpq_engine INTERFACE ${CMAKE_DL_LIBS})
  target_compile_definitions(tolvera_libpq_engine INTERFACE TOLVERA_LIBPQ_LOADED=1)
endif()
