# Each subsystem folder is one library. Files under a `windows/` folder hold
# Qt widgets and go into the desktop library instead, so the plain logic
# builds and tests without a display.
function(tolvera_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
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
