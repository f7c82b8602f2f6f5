# The device type editor: a description file through the panel (load, show
# every parameter, copy, save, load again), a clipboard text as copied
# parameters, a type list through the list window, or copied parameters and
# state lines pasted into a loaded description.
zelk_add_fuzzer(fuzz_typeforge
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/typeforge/fuzz_typeforge.cpp
  LIBS typeforge_panel zelkprompt Qt6::Widgets)
