# The database output module file at 10,000 processes, read into content and
# written back atomically, against reading the same bytes and writing them
# the same atomic way; the process list into the editor page's list.
if(TARGET logvault_panel)
  add_executable(bench_logvault_module ${CMAKE_CURRENT_LIST_DIR}/logvault/bench_logvault_module.cpp)
  target_link_libraries(bench_logvault_module PRIVATE zelk_build_options logvault_panel zelk_bench_gen)
endif()

# The Database Tools tab's statements on the test server through both
# drivers, against the mariadb client (needs scripts/mariadb-test-server.sh).
if(TARGET logvault_editing)
  add_executable(bench_logvault_db ${CMAKE_CURRENT_LIST_DIR}/logvault/bench_logvault_db.cpp)
  target_link_libraries(bench_logvault_db PRIVATE zelk_build_options logvault_editing Qt6::Sql)
endif()
