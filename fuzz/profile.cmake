# The profile functions on arbitrary file bytes and call runs, and the
# control-settings restore functions on arbitrary stored values. The sources
# under test are compiled into each target so that libFuzzer sees their
# coverage.
zelk_add_fuzzer(fuzz_profile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile/fuzz_profile.cpp
          ${CMAKE_SOURCE_DIR}/platform/profile/profile.cpp
          ${CMAKE_SOURCE_DIR}/platform/profile/inifile.cpp
  LIBS zelkfiles Qt6::Core)
if(TARGET fuzz_profile)
endif()

zelk_add_fuzzer(fuzz_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile/fuzz_settings.cpp
          ${CMAKE_SOURCE_DIR}/widgets/control_settings.cpp
  LIBS Qt6::Widgets logvault_records)
if(TARGET fuzz_settings)
endif()
