# The slot editor page's paste: arbitrary clipboard text over a page of
# fixed rows.
zelk_add_fuzzer(fuzz_slotcast_paste
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/slotcast/fuzz_slotcast_paste.cpp
  LIBS slotcast_panel zelkprompt Qt6::Widgets)
