# The device-model XML readers (config_alarm_utilities/document*).
zelk_add_fuzzer(fuzz_documents
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/fuzz_documents.cpp
  LIBS zelk_config_alarm_utilities)

# The instance list's plain reader against its stream reader.
zelk_add_fuzzer(fuzz_instance_readers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/fuzz_instance_readers.cpp
  LIBS zelk_config_alarm_utilities)
