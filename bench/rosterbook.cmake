# The instances editor panel on an instance list of 50,000 instances: open
# (tables filled) and save, against a plain DOM parse and write.
if(TARGET rosterbook_panel)
  add_executable(bench_rosterbook ${CMAKE_CURRENT_LIST_DIR}/rosterbook/bench_rosterbook.cpp)
  target_link_libraries(bench_rosterbook PRIVATE zelk_build_options rosterbook_panel zelk_bench_gen)
endif()
