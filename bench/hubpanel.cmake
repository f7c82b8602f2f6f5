# The overview page at scale: a system of module files listed through the
# page's "download" replies, and the return to that system.
if(TARGET hubpanel_page)
  add_executable(bench_hubpanel ${CMAKE_CURRENT_LIST_DIR}/hubpanel/bench_hubpanel.cpp)
  target_link_libraries(bench_hubpanel PRIVATE zelk_build_options hubpanel_page zelk_bench_gen zelkprompt)
endif()
