# Registers a GoogleTest executable with ctest in groups of whole test suites.
#
# One process per test case spent most of the suite's CPU time starting processes (each
# loads Qt, and the screen tests a QML engine); one process per executable loses ctest's
# parallelism and its test names. Groups are the middle: small suites share a process up to
# ORVEK_CASES_PER_TEST cases, a larger suite runs alone in numbered parts of at most that
# many, and each test is named after the suites it runs, so `ctest -R <Suite>` still selects
# a suite and a failure names it.
#
# Used two ways:
#  - included by CMakeLists: orvek_add_test_suites(<target> <label>) arranges discovery after
#    each link and the include file ctest reads;
#  - run by that discovery step (cmake -P) with TEST_EXECUTABLE, TEST_LABEL, TEST_FILE and
#    CASES_PER_TEST defined: lists the executable's cases and writes TEST_FILE.

set(ORVEK_CASES_PER_TEST 24)

# An optional third argument sets the cases per process for this target (1: each case alone).
function(orvek_add_test_suites target label)
  set(cases_per_test ${ORVEK_CASES_PER_TEST})
  if(ARGC GREATER 2)
    set(cases_per_test ${ARGV2})
  endif()
  set(test_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_LABEL=${label}"
      -D "TEST_FILE=${test_file}"
      -D "CASES_PER_TEST=${cases_per_test}"
      -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    BYPRODUCTS "${test_file}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS [==[${test_file}]==])\n"
    "  include([==[${test_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Appends to `out` the ctest lines that run `filter` of the executable as test `name`.
function(_orvek_suite_test out name filter)
  set(lines "${${out}}")
  string(APPEND lines
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${TEST_LABEL}]==]"
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TEST_EXECUTABLE)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${TEST_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n${errors}")
  endif()

  # Lines read "Suite." (a parameterised one "Prefix/Suite.") followed by "  Case" lines;
  # either may end in a "  # GetParam() = ..." comment, which may hold any character.
  string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  # Reads the listing into parallel lists: suite names and, for each, its cases joined by "|".
  set(suites "")
  set(suite_cases "")
  set(cases "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)")
      list(APPEND cases "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+)\\.$")
      if(NOT suites STREQUAL "")
        list(JOIN cases "|" joined)
        list(APPEND suite_cases "${joined}")
      endif()
      list(APPEND suites "${CMAKE_MATCH_1}")
      set(cases "")
    endif()
  endforeach()
  if(NOT suites STREQUAL "")
    list(JOIN cases "|" joined)
    list(APPEND suite_cases "${joined}")
  endif()

  # Small suites share a process, in the order listed, up to CASES_PER_TEST cases; the test's
  # name lists its suites, so `ctest -R <Suite>` still finds it. A larger suite runs alone, in
  # numbered parts.
  set(content "")
  set(group_names "")
  set(group_filter "")
  set(group_count 0)
  macro(_orvek_flush_group)
    if(group_count GREATER 0)
      list(JOIN group_names ", " name)
      _orvek_suite_test(content "${name}" "${group_filter}")
      set(group_names "")
      set(group_filter "")
      set(group_count 0)
    endif()
  endmacro()

  list(LENGTH suites suite_total)
  math(EXPR last "${suite_total} - 1")
  foreach(index RANGE ${last})
    list(GET suites ${index} suite)
    list(GET suite_cases ${index} joined)
    string(REPLACE "|" ";" cases "${joined}")
    list(LENGTH cases count)
    if(count GREATER CASES_PER_TEST)
      _orvek_flush_group()
      math(EXPR parts "(${count} + ${CASES_PER_TEST} - 1) / ${CASES_PER_TEST}")
      set(part 1)
      set(filter "")
      set(in_part 0)
      foreach(case IN LISTS cases)
        if(NOT filter STREQUAL "")
          string(APPEND filter ":")
        endif()
        string(APPEND filter "${suite}.${case}")
        math(EXPR in_part "${in_part} + 1")
        if(in_part EQUAL CASES_PER_TEST AND CASES_PER_TEST EQUAL 1)
          # A case per process (the journeys): the test is named after its case.
          _orvek_suite_test(content "${suite}.${case}" "${filter}")
          set(filter "")
          set(in_part 0)
        elseif(in_part EQUAL CASES_PER_TEST)
          _orvek_suite_test(content "${suite} (${part}/${parts})" "${filter}")
          math(EXPR part "${part} + 1")
          set(filter "")
          set(in_part 0)
        endif()
      endforeach()
      if(NOT filter STREQUAL "")
        _orvek_suite_test(content "${suite} (${part}/${parts})" "${filter}")
      endif()
    else()
      math(EXPR grown "${group_count} + ${count}")
      if(grown GREATER CASES_PER_TEST)
        _orvek_flush_group()
      endif()
      list(APPEND group_names "${suite}")
      if(NOT group_filter STREQUAL "")
        string(APPEND group_filter ":")
      endif()
      string(APPEND group_filter "${suite}.*")
      math(EXPR group_count "${group_count} + ${count}")
    endif()
  endforeach()
  _orvek_flush_group()

  if(content STREQUAL "")
    message(FATAL_ERROR "${TEST_EXECUTABLE} listed no test cases")
  endif()
  file(WRITE "${TEST_FILE}" "${content}")
endif()
