# The instances editor without a widget: an instance list through its edit
# state (load into the tables, save, load again), pastes into a loaded
# list, a type list, or a `ref` text split and joined. Links no Qt Widgets.
zelk_add_fuzzer(fuzz_rosterbook
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rosterbook/fuzz_rosterbook.cpp
  LIBS rosterbook_editing Qt6::Core)
