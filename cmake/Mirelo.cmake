# Shared compile settings for every Mirelo target.
add_library(mirelo_warnings INTERFACE)
target_compile_options(mirelo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# scripts/sanitize.sh builds every target instrumented: "address" (with UndefinedBehaviorSanitizer)
# or "thread"; the system's libraries stay uninstrumented, hence the suppressions in scripts/sanitizers/.
set(MIRELO_SANITIZE "" CACHE STRING "Instrument every target: address (with undefined) or thread")
if(MIRELO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(MIRELO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT MIRELO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MIRELO_SANITIZE is address, thread or empty, not '${MIRELO_SANITIZE}'")
endif()
# Coverage feedback has to come from the code under test, not only from the fuzzer's entry, so
# every library is instrumented. Clang 14's function check misfires on coroutine frames. Any
# sanitizer report ends the run, so the fuzzer keeps the input.
if(MIRELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MIRELO_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Most of a library's compile is parsing the same standard, Qt and QCoro headers: the README's
# commands compile each library's sources eight to a unit, which roughly halves a clean build.
# Names private to a source (anonymous namespaces, statics) must therefore be unique within its
# library. Off by default, so that a change rebuilds one source, not its batch.
option(MIRELO_UNITY_BUILD "Compile each library's sources in batches" OFF)

# mirelo_module(name SOURCES ... LIBS ...): a static library whose sources live in the
# current folder; its headers are included by path from the project root ("app/model/M3U.h").
function(mirelo_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_LIBS} PRIVATE mirelo_warnings)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${MIRELO_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# Test sources are mostly assertion and coroutine templates that take twice as long to optimise
# as to parse, while the code under test stays optimised in its own library: tests build unoptimised.
function(mirelo_test_compile_options name)
  target_compile_options(${name} PRIVATE -O0)
endfunction()

# mirelo_test(name SOURCES ... LIBS ...): one GoogleTest binary, its cases registered with CTest.
function(mirelo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gmock mirelo_warnings)
  mirelo_test_compile_options(${name})
  mirelo_discover_tests(${name} offscreen)
endfunction()

# mirelo_discover_tests(name platform): registers each case of a GoogleTest binary with CTest, run
# on the given Qt platform; a case that skips itself shows as skipped, not as passed.
function(mirelo_discover_tests name platform)
  # Discovered tests take one environment variable: gtest_discover_tests spreads a list value
  # over separate arguments, so a second variable (and every property after it) would be lost.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
