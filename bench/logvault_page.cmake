# The database-output page at scale: a module file of 10,000 process
# sections opened in the page, the filter and the rows at 10,000 and 40,000
# processes, and a rescan of an outputs folder of 2,000 module files.
if(TARGET logvault_page)
  add_executable(bench_logvault_page ${CMAKE_CURRENT_LIST_DIR}/logvault_page/bench_logvault_page.cpp)
  target_link_libraries(bench_logvault_page PRIVATE zelk_build_options logvault_page zelk_bench_gen zelkprompt)
endif()
