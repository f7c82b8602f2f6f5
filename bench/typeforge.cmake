# The device type editor panel on a description of 2,000 parameters: load,
# edit, save against a plain DOM parse and write of the same bytes.
if(TARGET typeforge_panel)
  add_executable(bench_typeforge ${CMAKE_CURRENT_LIST_DIR}/typeforge/bench_typeforge.cpp)
  target_link_libraries(bench_typeforge PRIVATE zelk_build_options typeforge_panel zelk_bench_gen)
endif()
