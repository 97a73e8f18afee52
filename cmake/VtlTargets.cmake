# Project-wide compile settings and the two helpers every subsystem uses.

set(VTL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
if(VTL_WERROR)
  list(APPEND VTL_WARNINGS -Werror)
endif()

if(VTL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VTL_FUZZ needs clang: CC=clang CXX=clang++ cmake -DVTL_FUZZ=ON ...")
endif()

if(VTL_SANITIZE OR VTL_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's sanitizer instrumentation makes -Wmaybe-uninitialized report false positives (e.g. in <regex>).
    list(APPEND VTL_WARNINGS -Wno-maybe-uninitialized)
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VTL_TSAN)
  if(VTL_SANITIZE OR VTL_FUZZ)
    message(FATAL_ERROR "VTL_TSAN cannot be combined with VTL_SANITIZE or VTL_FUZZ")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns that ThreadSanitizer does not see std::atomic_thread_fence.
    list(APPEND VTL_WARNINGS -Wno-maybe-uninitialized -Wno-tsan)
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(VTL_FUZZ)
  # Coverage for libFuzzer in every target; only the fuzzer program links libFuzzer (-fsanitize=fuzzer).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# vtl_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per subsystem; the folder above src/ is the include root.
function(vtl_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VTL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  # A library links only libraries below it, so a cycle fails the link.
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# vtl_add_test(<name> [GUI] SOURCES ... LIBS ... [ENV VAR=value ...] [LAUNCHER command ...] [LABELS ...]
#              [ARGS ...] [PROGRAM <target>])
# A GoogleTest program, run through CTest as one test (its cases share the process, which keeps
# start-up costs of sanitizer builds low); every program gets its own temporary HOME. With GUI the
# program runs with a graphical application object (on the offscreen platform) for windows and QML. The
# variables and the optional launcher go in front of the program. The session bus points nowhere,
# so no test reaches the user's keyring; a launcher that starts a bus of its own replaces it. ARGS go
# after the program; with PROGRAM the test runs that test program (made by an earlier call) and
# none is made.
function(vtl_add_test name)
  cmake_parse_arguments(ARG "GUI" "PROGRAM" "SOURCES;LIBS;ENV;LAUNCHER;LABELS;ARGS" ${ARGN})
  if(ARG_GUI)
    set(support vtl_testsupport_gui)
    list(APPEND ARG_ENV "QT_QPA_PLATFORM=offscreen")
  else()
    set(support vtl_testsupport)
  endif()
  if(NOT ARG_PROGRAM)
    set(ARG_PROGRAM ${name})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${VTL_WARNINGS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${support} GTest::gtest GTest::gmock)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  add_test(NAME ${name}
    COMMAND env "VTL_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
                "VTL_FAKESERVER=${PROJECT_SOURCE_DIR}/tests/fakeserver"
                "VTL_TEST_SUPPORT=${PROJECT_SOURCE_DIR}/tests/support"
                "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vtl-test-bus" ${ARG_ENV} ${ARG_LAUNCHER}
                $<TARGET_FILE:${ARG_PROGRAM}> ${ARG_ARGS})
  # A program that passed with skipped cases shows as skipped (the test main prints the line).
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "VTL_TEST_SKIPPED: ")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
