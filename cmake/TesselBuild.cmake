# Warnings are errors in our own code; third-party headers come in as system includes.
function(tessel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=deprecated-declarations)
endfunction()

# What every test runs under: headless Qt and the sanitizers with leak checking, the leaks of
# third-party libraries that we cannot free named in tests/leak-suppressions.txt.
set(TESSEL_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/leak-suppressions.txt:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1")
set(TESSEL_TEST_ENV "QT_QPA_PLATFORM=offscreen" ${TESSEL_SANITIZER_ENV})

if(TESSEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build (its own build folder, clang only): everything is compiled with the fuzzer's
# coverage instrumentation and the sanitizers, so a fuzzer links the libraries exactly as the
# program does and never carries a source list of its own that could fall behind.
if(TESSEL_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSEL_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
  endif()
  set(TESSEL_FUZZ_SECONDS 60 CACHE STRING "How long each fuzzer's test run lasts, in seconds")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -O1)
  # The usual switch by which code lets a fuzzer past checks that random bytes never pass.
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(tessel_fuzzers)
endif()

# A libFuzzer target and its test: a run of TESSEL_FUZZ_SECONDS that first replays every seed
# folder (the corpus and the kept crash inputs), optionally helped by a dictionary of tokens.
# The seed folders are only read; new inputs go to the build folder's own corpus, and a crash
# input is written beside it.
function(tessel_add_fuzzer name)
  cmake_parse_arguments(F "" "DICT" "SOURCES;LIBS;DEFINITIONS;SEEDS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  tessel_warnings(${name})
  target_compile_definitions(${name} PRIVATE ${F_DEFINITIONS})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(tessel_fuzzers ${name})
  set(_work ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${_work}/corpus)
  set(_options -max_total_time=${TESSEL_FUZZ_SECONDS} -timeout=10 -print_final_stats=1
    -artifact_prefix=${_work}/)
  if(F_DICT)
    list(APPEND _options -dict=${F_DICT})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${_options} ${_work}/corpus ${F_SEEDS})
  math(EXPR _limit "${TESSEL_FUZZ_SECONDS} + 300")
  set(_env "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=print_stacktrace=1")
  # A fuzzer that saves files (each save is synced to disk) runs several times faster in memory.
  if(IS_DIRECTORY /dev/shm)
    list(APPEND _env "TMPDIR=/dev/shm")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${_limit} ENVIRONMENT "${_env}")
endfunction()

# A layer of the program: a library of one source folder (or of the widget part of one), that
# names in USES the layers and libraries it builds on. A layer shows its headers through a
# folder of links of its own, not through the whole source tree, so a file sees only the
# headers of its own layer and of the layers below it that it uses: an include that reaches up
# or sideways names a file the compiler cannot find, and the layering cannot decay unnoticed.
# Headers are named from src/ ("capture/PhotoTaker.h") as everywhere else.
function(tessel_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;USES;PRIVATE_USES" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  set(_root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${_root})
  foreach(_source ${L_SOURCES})
    if(_source MATCHES "\\.h$")
      get_filename_component(_absolute ${_source} ABSOLUTE)
      file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR}/src ${_absolute})
      get_filename_component(_folder ${_root}/${_relative} DIRECTORY)
      file(MAKE_DIRECTORY ${_folder})
      file(CREATE_LINK ${_absolute} ${_root}/${_relative} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${_root})
  target_link_libraries(${name} PUBLIC ${L_USES} PRIVATE ${L_PRIVATE_USES})
  tessel_warnings(${name})
  _tessel_check_layer_includes(${name} "${L_SOURCES}")
endfunction()

# The compiler looks for a quoted include beside the including file before anywhere else, so
# "ops/PixelPlane.h" or "../doc/OrdaneDoc.h" would reach another layer past its links, and a
# bare "ThumbStrip.h" the widget layer of the same folder. Such includes stop the configuration.
function(_tessel_check_layer_includes name sources)
  set(_own "")
  foreach(_source ${sources})
    get_filename_component(_absolute ${_source} ABSOLUTE)
    list(APPEND _own ${_absolute})
  endforeach()
  foreach(_absolute ${_own})
    get_filename_component(_folder ${_absolute} DIRECTORY)
    file(STRINGS ${_absolute} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _included "${_line}")
      set(_wrong FALSE)
      if(_included MATCHES "\\.\\.")
        set(_wrong TRUE)
      elseif(EXISTS ${_folder}/${_included})
        if(_included MATCHES "/")
          set(_wrong TRUE)
        else()
          list(FIND _own ${_folder}/${_included} _at)
          if(_at EQUAL -1)
            set(_wrong TRUE)
          endif()
        endif()
      endif()
      if(_wrong)
        file(RELATIVE_PATH _shown ${PROJECT_SOURCE_DIR} ${_absolute})
        message(FATAL_ERROR "${_shown} includes \"${_included}\" past the layering of ${name}: "
          "name headers from src/ (\"folder/Header.h\"), and only those of ${name} and of the "
          "layers it uses.")
      endif()
    endforeach()
  endforeach()
endfunction()

# The environment of test program <name>: TESSEL_TEST_ENV and a runtime folder of its own, so
# the single-instance lock and the picture hand-off of the copies a test starts never meet a
# Tessel the user is running on the machine, nor another test's.
function(tessel_test_environment name out)
  set(_runtime ${CMAKE_CURRENT_BINARY_DIR}/${name}.runtime)
  file(MAKE_DIRECTORY ${_runtime})
  file(CHMOD ${_runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${out} "${TESSEL_TEST_ENV};XDG_RUNTIME_DIR=${_runtime}" PARENT_SCOPE)
endfunction()

# Helper for test executables: GoogleTest, headless Qt, run from the build's program folder.
function(tessel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tessel_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  tessel_test_environment(${name} _env)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${_env};TESSEL_PROGRAM_DIR=${TESSEL_PROGRAM_DIR};TESSEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()

# Adds every direct sub-folder of the current folder that carries a CMakeLists.txt,
# so each subsystem owns its own build description.
macro(tessel_add_subfolders)
  file(GLOB _tessel_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _tessel_children)
  foreach(_child ${_tessel_children})
    get_filename_component(_dir ${_child} DIRECTORY)
    add_subdirectory(${_dir})
  endforeach()
endmacro()
