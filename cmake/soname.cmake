# metafilter_soname(LIBRARY DEFAULT OUT): the SONAME of the shared library at LIBRARY (the
# name a program opens it by at run time), or DEFAULT when it cannot be read.
function(metafilter_soname library default out)
  set(name ${default})
  if(CMAKE_OBJDUMP AND EXISTS "${library}")
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump ERROR_QUIET)
    if(dump MATCHES "SONAME +([^ \n]+)")
      set(name ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()
