# Build settings and small helpers shared by every folder of the tree.

add_library(zelk_build_options INTERFACE)
# A header of another folder is included with its path from the top of the
# tree ("inwatch/constants.h"); a header of the same folder bare.
target_include_directories(zelk_build_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(zelk_build_options INTERFACE -Wall -Wextra)
target_compile_definitions(zelk_build_options INTERFACE
  QT_DISABLE_DEPRECATED_UP_TO=0x050F00)
if(ZELK_WERROR)
  target_compile_options(zelk_build_options INTERFACE -Werror)
endif()
if(ZELK_FUZZ)
  # Coverage counters in every library, so a fuzz target that links a
  # library is guided by that library's code too.
  target_compile_options(zelk_build_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(ZELK_SANITIZE)
  target_compile_options(zelk_build_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zelk_build_options INTERFACE -fsanitize=address,undefined)
endif()

set(ZELK_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ZELK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "ZELK_PLUGIN_DIR=${ZELK_PLUGIN_DIR}"
  "ZELK_BIN_DIR=${CMAKE_BINARY_DIR}/bin")

# A static library of shared code, compiled into each deliverable that links it.
function(zelk_add_static name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC zelk_build_options ${A_LIBS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
endfunction()

# A shared library of the system (sitepick, the platform stand-ins).
function(zelk_add_shared name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_link_libraries(${name} PUBLIC zelk_build_options ${A_LIBS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
endfunction()

# A plug-in deliverable: lands in <build>/plugins as lib<name>.so.
function(zelk_add_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE zelk_build_options ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ZELK_PLUGIN_DIR})
  # The sanitizer runtimes come with the executable, so a sanitized
  # library has undefined symbols by design.
  if(NOT ZELK_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZELK_ALL_PLUGINS ${name})
endfunction()

# A Qt Test executable run by CTest headless, with a private settings and
# temp location. LABEL names the deliverable the test belongs to (one label
# per deliverable: `ctest -L inwatch`); the test is named
# tst_<deliverable>_<area> and its source tst_<area>.cpp.
function(zelk_add_test name)
  cmake_parse_arguments(A "" "LABEL;WORKDIR" "SOURCES;LIBS;DEPENDS;ENV" ${ARGN})
  if(NOT A_LABEL OR NOT name MATCHES "^tst_${A_LABEL}_[a-z0-9_]+$")
    message(FATAL_ERROR "test ${name}: name it tst_<deliverable>_<area> with LABEL <deliverable>")
  endif()
  foreach(src IN LISTS A_SOURCES)
    get_filename_component(file ${src} NAME)
    if(file MATCHES "\\.cpp$" AND NOT file MATCHES "^tst_[a-z0-9_]+\\.cpp$")
      message(FATAL_ERROR "test ${name}: its source ${file} is not named tst_<area>.cpp")
    endif()
  endforeach()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE zelk_build_options Qt6::Test ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${ZELK_TEST_ENV};HOME=${home};XDG_CONFIG_HOME=${home}/config;TMPDIR=${CMAKE_BINARY_DIR}/test-tmp;${A_ENV}"
    LABELS "${A_LABEL}"
    TIMEOUT 300)
  file(MAKE_DIRECTORY ${home}/config ${CMAKE_BINARY_DIR}/test-tmp)
endfunction()

# A libFuzzer target (clang only). Its seed corpus is fuzz/corpus/<name>/;
# CTest runs the target once over every file of it.
function(zelk_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ZELK_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE zelk_build_options ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  add_test(NAME fuzz_${name} COMMAND ${name} -runs=0 ${corpus})
  set_tests_properties(fuzz_${name} PROPERTIES
    ENVIRONMENT "${ZELK_TEST_ENV};HOME=${CMAKE_BINARY_DIR}/test-home/fuzz;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/fuzz/config"
    LABELS "fuzz" TIMEOUT 600)
endfunction()
