# The driver-status editor panel: opening a module of 10,000 inputs against
# reading it into records.
if(TARGET linkguard_panel)
  add_executable(bench_linkguard_panel
    ${CMAKE_CURRENT_LIST_DIR}/linkguard_panel/bench_linkguard_panel.cpp)
  target_link_libraries(bench_linkguard_panel PRIVATE zelk_build_options linkguard_panel
                        zelk_bench_gen)
endif()
