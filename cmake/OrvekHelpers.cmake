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

# One test executable per folder of tests/, registered suite by suite (OrvekTestSuites.cmake),
# labelled for ctest -L.
function(orvek_add_test_suite name label)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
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
  orvek_precompile_headers(${name} CORE ASYNC QML TEST)
  orvek_unity_build(${name})
  orvek_add_test_suites(${name} ${label})
endfunction()
