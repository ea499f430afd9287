# Test programs on the movie the build made: kestrimo_built_movie, the loader
# that reads it once a process (built_movie.h), and kestrimo_movie_test(),
# which makes one test program that uses it. Included by each folder that has
# such programs (the web build adds the test folders one by one, not through
# tests/CMakeLists.txt), and by the benchmarks.
include_guard(GLOBAL)
if(NOT DEFINED KESTRIMO_MOVIE_FILE)
  return()
endif()

add_library(kestrimo_built_movie STATIC ${CMAKE_CURRENT_LIST_DIR}/built_movie.cpp ${CMAKE_CURRENT_LIST_DIR}/built_movie.h)
target_link_libraries(kestrimo_built_movie PUBLIC kestrimo_player)
target_compile_definitions(kestrimo_built_movie PUBLIC KESTRIMO_MOVIE_FILE="${KESTRIMO_MOVIE_FILE}")
add_dependencies(kestrimo_built_movie kestrimo_movie)

# kestrimo_movie_test(NAME SOURCE... [LIBRARIES LIB...] [DEFINITIONS DEF...]
#                     [PREFIX TEST_PREFIX] [OWN_MAIN])
# OWN_MAIN: the program has its own main() (links GTest::gtest, not gtest_main).
function(kestrimo_movie_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "PREFIX" "LIBRARIES;DEFINITIONS")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  if(arg_OWN_MAIN)
    set(gtest GTest::gtest)
  else()
    set(gtest GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE kestrimo_built_movie ${arg_LIBRARIES} ${gtest})
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_PREFIX)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${arg_PREFIX}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
