# Load and save of a large process definition file against reading and
# writing the same bytes; rebuildContributors at two sizes.
add_executable(bench_procfile ${CMAKE_CURRENT_LIST_DIR}/logicbench/bench_procfile.cpp)
target_link_libraries(bench_procfile PRIVATE zelk_build_options logicbench_records)
