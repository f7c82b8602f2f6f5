# Input module file reader: bytes in, records out, written and read again.
zelk_add_fuzzer(fuzz_inwatch_module
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_inwatch_module.cpp
  LIBS inwatch_records)
