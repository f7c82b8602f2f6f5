# The device-output export at scale: an output with 1,000 direct slots and
# five templates into device-model lists of 50,000 instances and 5,000
# types; serialising a 50,000-instance document; applying templates over
# 10,000 rows.
if(TARGET slotcast_page)
  add_executable(bench_slotcast_export ${CMAKE_CURRENT_LIST_DIR}/slotcast_export/bench_slotcast_export.cpp)
  target_link_libraries(bench_slotcast_export PRIVATE zelk_build_options slotcast_page slotcast_editing zelkprompt zelk_bench_gen)
endif()
