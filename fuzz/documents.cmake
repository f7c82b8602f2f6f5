# The device-model XML readers (config_alarm_utilities/document*).
zelk_add_fuzzer(fuzz_documents
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/fuzz_documents.cpp
  LIBS zelk_config_alarm_utilities)
