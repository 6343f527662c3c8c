# Each subsystem folder is one library. Files under a `windows/` folder hold
# Qt widgets and go into the desktop library instead, so the plain logic
# builds and tests without a display. Files under a `print/` folder draw
# pages with Qt Gui and go into the print library (optional fourth output).
# A file named `*_windows.cpp` or `*_posix.cpp` is one system's form of a
# platform call; only the form of the system built for is taken.
if(WIN32)
  set(TOLVERA_OTHER_PLATFORM "_posix\\.cpp$")
else()
  set(TOLVERA_OTHER_PLATFORM "_windows\\.cpp$")
endif()

function(tolvera_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER all EXCLUDE REGEX "${TOLVERA_OTHER_PLATFORM}")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(tolvera_split dir logic_out windows_out)
  tolvera_sources(all ${dir})
  set(logic "")
  set(win "")
  set(print "")
  foreach(f IN LISTS all)
    # Matched below `dir`, so the folders above it do not count.
    file(RELATIVE_PATH rel ${dir} ${f})
    if(rel MATCHES "(^|/)windows/")
      list(APPEND win ${f})
    elseif(rel MATCHES "(^|/)print/")
      list(APPEND print ${f})
    else()
      list(APPEND logic ${f})
    endif()
  endforeach()
  set(${logic_out} ${logic} PARENT_SCOPE)
  set(${windows_out} ${win} PARENT_SCOPE)
  if(ARGC GREATER 3)
    set(${ARGV3} ${print} PARENT_SCOPE)
  endif()
endfunction()

# A program that runs without a display (the tests, tolvera-cli print) on
# Qt's offscreen platform. A static Qt (the Windows build's) links only the
# system's own platform into a program: the offscreen one is added.
function(tolvera_offscreen_platform target)
  if(TARGET Qt6::QOffscreenIntegrationPlugin)
    get_target_property(qt_kind Qt6::Gui TYPE)
    if(qt_kind STREQUAL "STATIC_LIBRARY")
      qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    endif()
  endif()
endfunction()
