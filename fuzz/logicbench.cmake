# The process definition file reader: read, write, read again gives the same
# registry, and the second write is the same text as the first.
zelk_add_fuzzer(fuzz_procfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logicbench/fuzz_procfile.cpp
  LIBS logicbench_records)
