# The device type editor without a widget (its edit state): a description
# file (load, show every parameter, copy, save, load again), a clipboard
# text as copied parameters, a type list (load, save, load again), or copied
# parameters and state lines pasted into a loaded description. Links no Qt
# Widgets.
zelk_add_fuzzer(fuzz_typeforge
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/typeforge/fuzz_typeforge.cpp
  LIBS typeforge_editing Qt6::Core)
