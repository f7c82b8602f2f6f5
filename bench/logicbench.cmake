# Load and save of a large process definition file against reading and
# writing the same bytes; rebuildContributors at two sizes.
add_executable(bench_procfile ${CMAKE_CURRENT_LIST_DIR}/logicbench/bench_procfile.cpp)
target_link_libraries(bench_procfile PRIVATE zelk_build_options logicbench_records)

# Deleting scattered rows of the process list against deleting every row.
add_executable(bench_proclist ${CMAKE_CURRENT_LIST_DIR}/logicbench/bench_proclist.cpp)
target_link_libraries(bench_proclist PRIVATE zelk_build_options logicbench_panel Qt6::Widgets)
