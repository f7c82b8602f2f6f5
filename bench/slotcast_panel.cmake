# The slot editor page at scale: 10,000 processes in 100 groups filled,
# sorted and checked, pasted over and numbered, each against filling a plain
# QTreeWidget with the same texts.
if(TARGET slotcast_panel)
  add_executable(bench_slotcast_panel ${CMAKE_CURRENT_LIST_DIR}/slotcast_panel/bench_slotcast_panel.cpp)
  target_link_libraries(bench_slotcast_panel PRIVATE zelk_build_options slotcast_panel zelkprompt)
endif()
