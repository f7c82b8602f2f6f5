# The include half of the layer check over a small tree of its own
# (cmake/tests/floors/): every include of a higher floor and the pair of
# files that include each other are found, nothing else (tests, their
# support and the plug-in folders are not floors' business).
#   cmake -DLAYERS=<ZelkLayers.cmake> -DTREE=<fixture tree> -P check_floors.cmake
cmake_minimum_required(VERSION 3.25)
include(${LAYERS})
set(CMAKE_SOURCE_DIR ${TREE})
zelk_check_includes(errors)
set(expected
  "  files/save.cpp (files/) includes sdk/frame.h of a higher floor"
  "  sdk/frame.h (sdk/) includes platform/glyphbank/glyphbank.h of a higher floor"
  "  platform/host/host.cpp (platform/) includes config_alarm_utilities/document.h of a higher floor"
  "  widgets/list.cpp (widgets/) includes inwatch/constants.h of a higher floor"
  "  config_alarm_utilities/: xmlwriter and document include each other")
list(SORT errors)
list(SORT expected)
if(NOT errors STREQUAL expected)
  list(JOIN errors "\n" found)
  message(FATAL_ERROR "the include check found:\n${found}")
endif()
message(STATUS "the include check found what it should")
