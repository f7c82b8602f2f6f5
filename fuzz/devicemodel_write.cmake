# The shared device-model XML writer and the list file line editor
# (config_alarm_utilities/xmlwriter*, listedit*).
zelk_add_fuzzer(fuzz_devicemodel_write
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devicemodel_write/fuzz_devicemodel_write.cpp
  LIBS slotcast_editing zelk_config_alarm_utilities)
