# Every parameterised case lists under a readable name and parameter, never as
# gtest's dump of its bytes ("24-byte object <8E-E5 ...>"):
# cmake -Dprograms="a;b" -P readable_test_names.cmake
foreach(program IN LISTS programs)
  execute_process(COMMAND ${program} --gtest_list_tests OUTPUT_VARIABLE listing
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed")
  endif()
  string(REGEX MATCH "[^\n]*-byte object <[^\n]*" dump "${listing}")
  if(dump)
    message(FATAL_ERROR "${program} lists a case by its bytes: ${dump}")
  endif()
endforeach()
