# Fails unless `nm -D --defined-only MODULE` lists exactly DllMain, fltInfo, fltLoad, fltSave.
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(symbols "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>", possibly with a version suffix on the name.
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^@ ]+)")
    list(APPEND symbols ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT symbols)
set(expected DllMain fltInfo fltLoad fltSave)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "module exports [${symbols}], expected [${expected}]")
endif()
