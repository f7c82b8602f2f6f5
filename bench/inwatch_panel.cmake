# The input editor panel: opening a module of 10,000 inputs against reading
# it into records, and adding processes for 1,000 inputs to a proc_def.cfg of
# 10,000 processes against one whole write of that file.
if(TARGET inwatch_panel)
  add_executable(bench_inwatch_panel ${CMAKE_CURRENT_LIST_DIR}/inwatch_panel/bench_inwatch_panel.cpp)
  target_link_libraries(bench_inwatch_panel PRIVATE zelk_build_options inwatch_panel zelk_bench_gen)
endif()
