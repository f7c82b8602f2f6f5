# Edit Selected Inputs with every page ticked applied to all 10,000 inputs of
# a module, against opening that module in the panel.
if(TARGET inwatch_panel)
  add_executable(bench_inwatch_editselected
    ${CMAKE_CURRENT_LIST_DIR}/inwatch_editselected/bench_inwatch_editselected.cpp)
  target_link_libraries(bench_inwatch_editselected PRIVATE zelk_build_options inwatch_panel
    zelk_bench_gen)
endif()
