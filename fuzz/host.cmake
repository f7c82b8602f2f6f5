# The host's script and transcript reader: words read from any line, quoted
# again and read back, are the same words; path checks never fail on odd text.
zelk_add_fuzzer(fuzz_host_script
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host/fuzz_host_script.cpp
  LIBS zelkhost)
