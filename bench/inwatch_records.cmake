# Load and save of an input module file of 10,000 inputs against reading and
# writing the same bytes.
add_executable(bench_inwatch_module ${CMAKE_CURRENT_LIST_DIR}/bench_inwatch_module.cpp)
target_link_libraries(bench_inwatch_module PRIVATE zelk_build_options inwatch_records zelk_bench_gen)
