# Sources are collected per folder so that a new file needs no edit of a CMakeLists.
function(orvek_glob_sources out_var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h)
    list(APPEND all ${found})
  endforeach()
  list(FILTER all EXCLUDE REGEX "/main\\.cpp$")
  set(${out_var} ${all} PARENT_SCOPE)
endfunction()

# Warnings every target builds with.
function(orvek_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# An object library whose only work is the precompiled header that the targets compiled with
# its definitions share (PCH_FROM, REUSE_FROM): one header instead of one per target, each of
# which takes as long as a large source. GCC takes a header only from a compile with the same
# predefined macros, and -Wpedantic changes those, so the anchor has the suites' warnings.
function(orvek_add_pch_anchor name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/tests/pch_anchor.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  orvek_warnings(${name})
  orvek_precompile_headers(${name} CORE ASYNC QML TEST)
endfunction()

# One test executable per folder of tests/, registered suite by suite (OrvekTestSuites.cmake),
# labelled for ctest -L. PCH_FROM names a target compiled with the same definitions whose
# precompiled header this one uses instead of building its own.
function(orvek_add_test_suite name label)
  cmake_parse_arguments(ARG "" "PCH_FROM;CASES_PER_TEST" "DIRS;LIBS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvek_test_support GTest::gtest GTest::gmock)
  orvek_warnings(${name})
  if(ARG_PCH_FROM)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
  else()
    orvek_precompile_headers(${name} CORE ASYNC QML TEST)
  endif()
  orvek_unity_build(${name})
  orvek_add_test_suites(${name} ${label} ${ARG_CASES_PER_TEST})
endfunction()
