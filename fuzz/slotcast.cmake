# The slot editor page's paste: arbitrary clipboard text over a page of
# fixed rows.
zelk_add_fuzzer(fuzz_slotcast_paste
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/slotcast/fuzz_slotcast_paste.cpp
  LIBS slotcast_panel zelkprompt Qt6::Widgets)
# The device output module file and the process list of the output plug-ins:
# any bytes read, written and read again.
zelk_add_fuzzer(fuzz_slotcast_module
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/slotcast/fuzz_slotcast_module.cpp
  LIBS slotcast_editing slotcast_records zelk_alarm_modules)
