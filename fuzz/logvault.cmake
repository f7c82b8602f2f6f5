# The database output module file: any bytes read, written and read again.
zelk_add_fuzzer(fuzz_logvault_module
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logvault/fuzz_logvault_module.cpp
  LIBS logvault_records zelk_alarm_modules)
