# The device-model XML readers (config_alarm_utilities/document*).
zelk_add_fuzzer(fuzz_documents
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/fuzz_documents.cpp
  LIBS zelk_config_alarm_utilities)
if(TARGET fuzz_documents)
  target_include_directories(fuzz_documents PRIVATE
    ${CMAKE_SOURCE_DIR}/config_alarm_utilities/tests)
endif()
