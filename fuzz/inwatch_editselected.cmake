# Edit Selected Inputs reading a row's cells: any sixteen cell texts, the
# five "Change" boxes ticked and nothing else touched, applied twice.
zelk_add_fuzzer(fuzz_inwatch_editselected
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/inwatch/fuzz_inwatch_editselected.cpp
  LIBS inwatch_dialogs Qt6::Widgets)
