# The database output module file: any bytes read, written and read again.
zelk_add_fuzzer(fuzz_logvault_module
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logvault/fuzz_logvault_module.cpp
  LIBS logvault_records zelk_alarm_modules)
# The database-output page's process rows: any clipboard text pasted into a
# few records, and their copy pasted back.
zelk_add_fuzzer(fuzz_logvault_clipboard
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logvault/fuzz_logvault_clipboard.cpp
  LIBS logvault_editing)

# The table editor's paste planning over any clipboard text and selection.
zelk_add_fuzzer(fuzz_logvault_paste
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logvault/fuzz_logvault_paste.cpp
  LIBS logvault_editing)

# The table editor's rows as the server packs them, for any bytes.
zelk_add_fuzzer(fuzz_logvault_tablerow
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logvault/fuzz_logvault_tablerow.cpp
  LIBS logvault_editing)
