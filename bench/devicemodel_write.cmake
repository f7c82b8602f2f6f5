# The device-model XML writer and the list file line editor against Qt's own
# DOM serialisation of the same document.
add_executable(bench_devicemodel_write ${CMAKE_CURRENT_LIST_DIR}/devicemodel_write/bench_devicemodel_write.cpp)
target_link_libraries(bench_devicemodel_write PRIVATE zelk_build_options zelk_config_alarm_utilities zelk_bench_gen)
