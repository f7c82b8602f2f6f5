# The device type editor: a description file through the panel (load, show
# every parameter, copy, save, load again), or a clipboard text as copied
# parameters.
zelk_add_fuzzer(fuzz_typeforge
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/typeforge/fuzz_typeforge.cpp
  LIBS typeforge_panel zelkprompt Qt6::Widgets)
