# Driver-status module files and pasted rows: read, written, read again.
zelk_add_fuzzer(fuzz_linkguard_module
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linkguard/fuzz_linkguard_module.cpp
  LIBS linkguard_records)
# proc_def.cfg through the input-processes model: processes made and
# deleted for a driver-status input, saved through the profile functions.
zelk_add_fuzzer(fuzz_input_processes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linkguard/fuzz_input_processes.cpp
  LIBS linkguard_editing)
