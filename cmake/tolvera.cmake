# Each subsystem folder is one library. Files under a `windows/` folder hold
# Qt widgets and go into the desktop library instead, so the plain logic
# builds and tests without a display. A file named `*_windows.cpp` or
# `*_posix.cpp` is one system's form of a platform call; only the form of
# the system built for is taken.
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
  foreach(f IN LISTS all)
    if(f MATCHES "/windows/")
      list(APPEND win ${f})
    else()
      list(APPEND logic ${f})
    endif()
  endforeach()
  set(${logic_out} ${logic} PARENT_SCOPE)
  set(${windows_out} ${win} PARENT_SCOPE)
endfunction()
