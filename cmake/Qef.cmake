# Build-wide settings and the helpers every folder uses to add tests,
# benchmarks and fuzz targets.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

option(QEF_ASAN "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QEF_FUZZ "Build the libFuzzer targets (clang)" OFF)
option(QEF_BENCH "Build the benchmarks" OFF)

if(WIN32)
  set(QEF_WIN ON)
else()
  set(QEF_WIN OFF)
endif()

if(QEF_FUZZ)
  set(QEF_TESTS OFF)
else()
  set(QEF_TESTS ON)
endif()

include_directories(${PROJECT_SOURCE_DIR})

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Sources are UTF-8; the program's texts are GBK bytes.
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=GBK)
endif()

if(QEF_WIN)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  add_link_options(-static)
endif()

if(QEF_ASAN)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QEF_FUZZ)
  # Undefined behaviour stops a target as a memory fault does, but for a
  # signed sum or product past 32 bits, which is reported and goes on: the
  # ASan build's tests stop at it, and the searches for it are runs of
  # tools/run-fuzzers.sh whose logs are read (fuzz/README.md).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                      -fsanitize-recover=signed-integer-overflow)
  # The third-party decoders' own arithmetic on damaged files (a shift past
  # the width, a signed product that wraps, a null pointer with a length of
  # 0) is not ours to mend: the sources that compile them report it and go
  # on; an index out of bounds still stops the target.
  set(QEF_FUZZ_LIBRARY_UB_GOES_ON -fsanitize-recover=shift,signed-integer-overflow,nonnull-attribute)
  add_link_options(-fsanitize=address,undefined)
  # Loops over pixels compiled without coverage hooks (the list says which
  # and why). The compilers read a copy named by the list's hash, so a
  # changed list changes every compile command and the build (and a compiler
  # cache) compiles everything again.
  set(qef_ignore ${CMAKE_CURRENT_LIST_DIR}/fuzz-coverage-ignore.txt)
  file(SHA1 ${qef_ignore} qef_ignore_hash)
  string(SUBSTRING ${qef_ignore_hash} 0 12 qef_ignore_hash)
  set(QEF_FUZZ_COVERAGE_IGNORE ${PROJECT_BINARY_DIR}/fuzz-coverage-ignore-${qef_ignore_hash}.txt)
  configure_file(${qef_ignore} ${QEF_FUZZ_COVERAGE_IGNORE} COPYONLY)
  add_compile_options(-fsanitize-coverage-ignorelist=${QEF_FUZZ_COVERAGE_IGNORE})
endif()

# Where the built programs run from: the client program with its skins\
# folder beside it, and the stand-in hall with its shared folders. The skin
# generator writes straight into them, so runs and tests need no copy step.
set(QEF_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)
set(QEF_HALL_DIR ${PROJECT_BINARY_DIR}/hall)

# Adds every folder directly below `parent` that has a CMakeLists.txt, in
# name order (a new folder joins the build without a list to edit).
function(qef_add_subfolders parent)
  file(GLOB children LIST_DIRECTORIES true ${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The installation's key file (the development keys of the stand-in peers).
# No program has a key built in: each one that needs keys reads this file
# from beside itself, and the build places it there.
set(QEF_KEY_FILE ${PROJECT_SOURCE_DIR}/net/qefkeys.ini)
function(qef_place_key_settings target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QEF_KEY_FILE}
                             $<TARGET_FILE_DIR:${target}>/qefkeys.ini)
endfunction()

# Test and benchmark programs start with the same keys as the programs they
# talk to (tests/support/TestKeys.cpp); Wine sees the file as drive Z:.
if(QEF_WIN)
  set(QEF_TEST_KEY_FILE "Z:${QEF_KEY_FILE}")
else()
  set(QEF_TEST_KEY_FILE "${QEF_KEY_FILE}")
endif()
function(qef_use_test_keys target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestKeys.cpp)
  target_compile_definitions(${target} PRIVATE QEF_TEST_KEY_FILE="${QEF_TEST_KEY_FILE}")
  target_link_libraries(${target} PRIVATE qef_wire)
endfunction()

# The resources compiled into the client program, made by the skin
# generator (target skin_program): the main window's icon (resource 128),
# the six wave resources of type "sound" (29010-29015) and an .rc fragment
# that names all seven with absolute paths, for the program's .rc to include.
set(QEF_SKIN_PROGRAM_DIR ${PROJECT_BINARY_DIR}/skin/program)
set(QEF_SKIN_PROGRAM_ICON ${QEF_SKIN_PROGRAM_DIR}/hwmb.ico)
set(QEF_SKIN_PROGRAM_WAVES)
foreach(id RANGE 29010 29015)
  list(APPEND QEF_SKIN_PROGRAM_WAVES ${QEF_SKIN_PROGRAM_DIR}/sound${id}.wav)
endforeach()
set(QEF_SKIN_PROGRAM_RC ${QEF_SKIN_PROGRAM_DIR}/program.rc)

# The generated skin (target skin): the packs in ${QEF_PROGRAM_DIR}/skins,
# the hall's folders under ${QEF_HALL_DIR}, the contact sheet, and the list
# of every resource with its kind, size and frames that the tests check.
set(QEF_SKIN_DIR ${PROJECT_BINARY_DIR}/skin)
set(QEF_SKIN_SHEET ${QEF_SKIN_DIR}/contact-sheet.png)
set(QEF_SKIN_MANIFEST ${QEF_SKIN_DIR}/manifest.txt)

find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

# GoogleTest is built from Debian's source in every build, so the Windows
# tests link a mingw build of it.
if(QEF_TESTS)
  set(QEF_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${QEF_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
endif()
# Tests in every build: the fuzz build registers its fuzz runs.
enable_testing()

if(QEF_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Wine runs the Windows test programs; the wrapper knows this build's prefix.
if(QEF_WIN)
  set(QEF_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
  configure_file(${PROJECT_SOURCE_DIR}/tools/wine-exec.in
                 ${PROJECT_BINARY_DIR}/wine-exec @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                  GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-exec)

  # The desktops of the window tests: prefixes wineprefix-desk1..N beside
  # the build's own, each with its own Xvfb display and Wine server (a
  # Wine server keeps one pointer and one foreground window for all its
  # programs, so a desktop of one's own needs a server of one's own).
  # Half the cores, at most four: a window test keeps a core or two busy.
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  math(EXPR desktops "${cores} / 2")
  if(desktops GREATER 4)
    set(desktops 4)
  elseif(desktops LESS 1)
    set(desktops 1)
  endif()
  set(QEF_DESKTOPS ${desktops} CACHE STRING "Window tests that run at once, each on a desktop of its own")
  # CTest's resource file (tools/test-all.sh gives it): no more window
  # tests at once than desktops, so none waits for one.
  file(WRITE ${PROJECT_BINARY_DIR}/desktops.json
       "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"desktops\": [{\"id\": \"all\", \"slots\": ${QEF_DESKTOPS}}]}]}\n")
endif()

# qef_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [ENV k=v ...] [DESKTOP])
# DESKTOP: the test shows windows or moves the pointer. Each such test runs
# on a desktop of its own (tools/wine-exec.in takes one of the build's
# desktops: a Wine prefix with its own Xvfb display and Wine server), so
# that none covers another's window or moves its pointer; CTest runs at
# most QEF_DESKTOPS of them at once (the resource file tools/test-all.sh
# gives it).
function(qef_add_test name)
  if(NOT QEF_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DESKTOP" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  qef_use_test_keys(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_DESKTOP)
    qef_desktop_test(${name})
  endif()
  if(T_ENV)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "${T_ENV}")
  endif()
endfunction()

# qef_desktop_test(<test>): the test, a program under Wine or a script that
# takes a desktop itself (qef_wine_desktop of tools/wine-env.sh), needs one
# of the build's desktops.
function(qef_desktop_test name)
  if(NOT QEF_WIN)
    return()
  endif()
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QEF_DESKTOP=1 QEF_DESKTOPS=${QEF_DESKTOPS})
  set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS desktops:1)
endfunction()

# qef_add_system_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [HALL] [SKINS]
#                     [ENV k=v ...] [FIXTURES ...])
# A window test of the client program under Wine against the peers of the
# client_system fixture (tests/client_system/system.sh: the stand-in
# servers and web stand-ins, their ports in QEF_PROXY_FILE), the program
# in QEF_CLIENT_EXE. HALL: the stand-in hall too (QEF_HALL_EXE). SKINS: the
# generated skins (QEF_SKINS_DIR) and the test's build folder for its
# screenshots (QEF_SCREENSHOT_DIR). FIXTURES: fixtures needed besides
# client_system. The timeout is 300 s unless given.
set(QEF_SYSTEM_DIR ${PROJECT_BINARY_DIR}/tests/client_system/system)
function(qef_add_system_test name)
  if(NOT QEF_WIN OR NOT QEF_TESTS)
    return()
  endif()
  cmake_parse_arguments(S "HALL;SKINS" "TIMEOUT" "SOURCES;LIBS;ENV;FIXTURES" ${ARGN})
  set(env QEF_PROXY_FILE=Z:${QEF_SYSTEM_DIR}/ports.txt QEF_CLIENT_EXE=Z:$<TARGET_FILE:hwmb>)
  set(deps hwmb)
  if(S_HALL)
    list(APPEND env QEF_HALL_EXE=Z:$<TARGET_FILE:hall>)
    list(APPEND deps hall)
  endif()
  if(S_SKINS)
    list(APPEND env QEF_SKINS_DIR=Z:${QEF_PROGRAM_DIR}/skins
                    QEF_SCREENSHOT_DIR=Z:${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND deps skin)
  endif()
  if(NOT S_TIMEOUT)
    set(S_TIMEOUT 300)
  endif()
  set(fixtures client_system ${S_FIXTURES})
  qef_add_test(${name} SOURCES ${S_SOURCES} LIBS ${S_LIBS} TIMEOUT ${S_TIMEOUT}
               ENV ${env} ${S_ENV} DESKTOP)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  add_dependencies(${name} ${deps})
endfunction()

# qef_add_benchmark(<name> [SKIN] SOURCES ... [LIBS ...])
# SKIN: the program reads the generated skin from the program folder,
# which it knows as FRAME_PROGRAM_DIR (with a trailing slash).
function(qef_add_benchmark name)
  if(NOT QEF_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "SKIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  qef_use_test_keys(${name})
  if(B_SKIN)
    add_dependencies(${name} skin)
    target_compile_definitions(${name} PRIVATE FRAME_PROGRAM_DIR="${QEF_PROGRAM_DIR}/")
  endif()
  set_property(GLOBAL APPEND PROPERTY QEF_BENCHMARKS ${name})
endfunction()

# qef_add_fuzzer(<name> SOURCES ... [LIBS ...] [SECONDS n] [OPTIONS ...])
# The seed corpus of a target is the folder corpus/<name>/ beside the
# CMakeLists.txt that adds it (see fuzz/README.md). The test command's run
# reads it and writes what it finds new to <name>-corpus/ in the build
# tree, so the repository stays as it is; an input that crashes, hangs past
# ten seconds, leaks or takes over 2 GB fails the test and is left in
# <name>-artifacts/. OPTIONS are libFuzzer flags of this target (how it
# picks and sizes its inputs, never what counts as a failure), given to the
# test command's run and to tools/run-fuzzers.sh alike. tools/run-fuzzers.sh
# finds every target through the fuzz-targets/<name> file written here (its
# program, its seeds, then its options on one line).
function(qef_add_fuzzer name)
  if(NOT QEF_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS;OPTIONS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(artifacts ${CMAKE_CURRENT_BINARY_DIR}/${name}-artifacts)
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${corpus} ${artifacts})
  set(seed_arg)
  if(IS_DIRECTORY ${seeds})
    set(seed_arg ${seeds})
  endif()
  add_test(NAME ${name}
           COMMAND ${name} ${F_OPTIONS} -max_total_time=${F_SECONDS} -timeout=10
                   -rss_limit_mb=2048 -artifact_prefix=${artifacts}/ ${corpus} ${seed_arg})
  math(EXPR limit "${F_SECONDS} + 120")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
  list(JOIN F_OPTIONS " " options_line)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets/${name}
       CONTENT "$<TARGET_FILE:${name}>\n${seeds}\n${options_line}\n")
endfunction()
