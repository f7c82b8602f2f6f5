# Build settings and small helpers shared by every folder of the tree.

add_library(zelk_build_options INTERFACE)
# A header of another folder is included with its path from the top of the
# tree ("inwatch/constants.h"); a header of the same folder bare.
# Headers the build writes (the export headers) are found the same way, from
# the top of the generated tree ("sitepick/sitepick_export.h").
set(ZELK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
target_include_directories(zelk_build_options INTERFACE ${CMAKE_SOURCE_DIR} ${ZELK_GENERATED_DIR})
include(GenerateExportHeader)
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
  if(A_INCLUDES)
    target_include_directories(${name} PUBLIC ${A_INCLUDES})
  endif()
endfunction()

# One layer of a plug-in (records/, editing/, dialogs/, panel/): a static
# library of every header and source of the folder, and the folder's tests/
# when tests are built.
#   zelk_add_layer(<name> LIBS <libraries>)
function(zelk_add_layer name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zelk_add_static(${name} SOURCES ${sources} LIBS ${A_LIBS})
  if(ZELK_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()

# What a deliverable exports: the C entry points and the classes its design
# names, nothing else. The linker is given exactly these names (a version
# script), so nothing compiled in by a shared static library or by the
# toolchain leaks out, and a CTest test (exports_<target>) lists the
# library's dynamic symbols against them.
#   zelk_limit_exports(<target> C_EXPORTS <functions> CLASS_EXPORTS <classes>)
function(zelk_limit_exports name)
  cmake_parse_arguments(A "" "" "C_EXPORTS;CLASS_EXPORTS" ${ARGN})
  set(script "{\n  global:\n")
  foreach(sym IN LISTS A_C_EXPORTS)
    string(APPEND script "    ${sym};\n")
  endforeach()
  if(A_CLASS_EXPORTS)
    string(APPEND script "    extern \"C++\" {\n")
    foreach(cls IN LISTS A_CLASS_EXPORTS)
      # Members, thunks to members, and the class's vtable and type info.
      string(APPEND script
        "      ${cls}::*;\n"
        "      non-virtual?thunk?to?${cls}::*;\n"
        "      virtual?thunk?to?${cls}::*;\n"
        "      \"vtable for ${cls}\";\n"
        "      \"typeinfo for ${cls}\";\n"
        "      \"typeinfo name for ${cls}\";\n")
    endforeach()
    string(APPEND script "    };\n")
  endif()
  string(APPEND script "  local: *;\n};\n")
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports.map)
  file(CONFIGURE OUTPUT ${map} CONTENT "${script}" @ONLY)
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  set_property(GLOBAL APPEND PROPERTY ZELK_EXPORT_CHECKED ${name})
  set_property(TARGET ${name} PROPERTY ZELK_C_EXPORTS "${A_C_EXPORTS}")
  set_property(TARGET ${name} PROPERTY ZELK_CLASS_EXPORTS "${A_CLASS_EXPORTS}")
endfunction()

# One test per library whose exports are limited (every plug-in, sitepick):
# its defined dynamic symbols are those it may export, and it exports every
# one of them. Called once, after every folder was added.
function(zelk_add_export_tests)
  get_property(targets GLOBAL PROPERTY ZELK_EXPORT_CHECKED)
  foreach(t IN LISTS targets)
    get_target_property(c_names ${t} ZELK_C_EXPORTS)
    get_target_property(classes ${t} ZELK_CLASS_EXPORTS)
    string(REPLACE ";" "," c_names "${c_names}")
    string(REPLACE ";" "," classes "${classes}")
    add_test(NAME exports_${t}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${t}> -DNM=${CMAKE_NM}
              "-DC_EXPORTS=${c_names}" "-DCLASS_EXPORTS=${classes}"
              -P ${CMAKE_SOURCE_DIR}/cmake/check_exports.cmake)
    set_tests_properties(exports_${t} PROPERTIES LABELS "exports" TIMEOUT 60)
  endforeach()
  # The check itself: a plug-in held to an empty list exports what it may
  # not, and one held to a class it lacks does not export that class.
  get_property(plugins GLOBAL PROPERTY ZELK_ALL_PLUGINS)
  list(GET plugins 0 plugin)
  add_test(NAME exports_check_finds_extra
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${plugin}> -DNM=${CMAKE_NM}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_exports.cmake)
  add_test(NAME exports_check_finds_missing
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${plugin}> -DNM=${CMAKE_NM}
            -DC_EXPORTS=load_zelk_config_plugin_desc,zelk_config_plugin_debug
            -DCLASS_EXPORTS=NoSuchClass
            -P ${CMAKE_SOURCE_DIR}/cmake/check_exports.cmake)
  # Addresses ending in "b" or "d" are addresses, not local symbols' types.
  add_test(NAME exports_check_reads_addresses
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${CMAKE_SOURCE_DIR}/cmake/tests/fake_nm.sh
            -DNM=${CMAKE_SOURCE_DIR}/cmake/tests/fake_nm.sh
            -DC_EXPORTS=load_zelk_config_plugin_desc,zelk_config_plugin_debug
            -P ${CMAKE_SOURCE_DIR}/cmake/check_exports.cmake)
  set_tests_properties(exports_check_reads_addresses PROPERTIES LABELS "exports")
  set_tests_properties(exports_check_finds_extra PROPERTIES LABELS "exports"
    PASS_REGULAR_EXPRESSION "exports what it may not:[ \n]*load_zelk_config_plugin_desc")
  set_tests_properties(exports_check_finds_missing PROPERTIES LABELS "exports"
    PASS_REGULAR_EXPRESSION "does not export:[ \n]*vtable for NoSuchClass[ \n]*typeinfo for NoSuchClass")
endfunction()

# A shared library of the system (sitepick, the platform stand-ins). A
# deliverable names what it exports (see zelk_limit_exports). Its export
# macro <EXPORT_BASE>_EXPORT comes from the header the build generates at
# EXPORT_HEADER (a path from the top of the tree, e.g.
# sitepick/sitepick_export.h), included by that path.
function(zelk_add_shared name)
  cmake_parse_arguments(A "" "EXPORT_BASE;EXPORT_HEADER" "SOURCES;LIBS;INCLUDES;C_EXPORTS;CLASS_EXPORTS" ${ARGN})
  if(NOT A_EXPORT_BASE OR NOT A_EXPORT_HEADER)
    message(FATAL_ERROR "shared library ${name}: give EXPORT_BASE and EXPORT_HEADER")
  endif()
  add_library(${name} SHARED ${A_SOURCES})
  generate_export_header(${name}
    BASE_NAME ${A_EXPORT_BASE}
    EXPORT_FILE_NAME ${ZELK_GENERATED_DIR}/${A_EXPORT_HEADER})
  target_sources(${name} PRIVATE ${ZELK_GENERATED_DIR}/${A_EXPORT_HEADER})
  target_link_libraries(${name} PUBLIC zelk_build_options ${A_LIBS})
  if(A_INCLUDES)
    target_include_directories(${name} PUBLIC ${A_INCLUDES})
  endif()
  if(A_C_EXPORTS OR A_CLASS_EXPORTS)
    zelk_limit_exports(${name} C_EXPORTS ${A_C_EXPORTS} CLASS_EXPORTS ${A_CLASS_EXPORTS})
  endif()
endfunction()

# A plug-in deliverable: lands in <build>/plugins as lib<name>.so. It
# exports load_zelk_config_plugin_desc and what C_EXPORTS and CLASS_EXPORTS
# add (the debug flag, the design's exported classes), nothing else.
function(zelk_add_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES;C_EXPORTS;CLASS_EXPORTS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  zelk_limit_exports(${name}
    C_EXPORTS load_zelk_config_plugin_desc ${A_C_EXPORTS}
    CLASS_EXPORTS ${A_CLASS_EXPORTS})
  target_link_libraries(${name} PRIVATE zelk_build_options ${A_LIBS})
  if(A_INCLUDES)
    target_include_directories(${name} PRIVATE ${A_INCLUDES})
  endif()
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
