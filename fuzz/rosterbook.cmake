# The instances editor: an instance list through the panel (load into the
# tables, save, load again), a type list, or a `ref` text split and joined.
zelk_add_fuzzer(fuzz_rosterbook
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rosterbook/fuzz_rosterbook.cpp
  LIBS rosterbook_panel zelkprompt Qt6::Widgets)
