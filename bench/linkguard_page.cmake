# The driver-status page at scale: the local rescan of an inputs folder of
# 2,000 module files, through the built plug-in in the host core.
if(TARGET linkguard AND TARGET zelkhost)
  add_executable(bench_linkguard_page ${CMAKE_CURRENT_LIST_DIR}/linkguard_page/bench_linkguard_page.cpp)
  target_link_libraries(bench_linkguard_page PRIVATE zelk_build_options zelkhost zelk_bench_gen zelk_sdk_core
                        Qt6::Widgets)
  add_dependencies(bench_linkguard_page linkguard)
endif()
