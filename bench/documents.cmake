# Loading the device-model documents against a plain DOM parse.
add_executable(bench_documents ${CMAKE_CURRENT_LIST_DIR}/documents/bench_documents.cpp)
target_link_libraries(bench_documents PRIVATE zelk_build_options zelk_config_alarm_utilities zelk_bench_gen)
