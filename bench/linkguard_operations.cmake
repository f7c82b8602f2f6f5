# The driver-status panel's operations at scale: "Replace Same Name" of
# 5,000 clipboard rows into a module of 10,000 inputs, and the processes
# made for all 10,000 inputs with the three overall groups, saved into a
# proc_def.cfg of 10,000 processes.
if(TARGET linkguard_panel)
  add_executable(bench_linkguard_operations
    ${CMAKE_CURRENT_LIST_DIR}/linkguard_operations/bench_linkguard_operations.cpp)
  target_link_libraries(bench_linkguard_operations PRIVATE zelk_build_options linkguard_panel
    zelk_bench_gen)
endif()
