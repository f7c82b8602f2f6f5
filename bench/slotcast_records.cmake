# The device output's process list and module file at 10,000 processes,
# read and written against reading and writing the same bytes.
if(TARGET slotcast_records)
  add_executable(bench_slotcast_records ${CMAKE_CURRENT_LIST_DIR}/slotcast_records/bench_slotcast_records.cpp)
  target_link_libraries(bench_slotcast_records PRIVATE zelk_build_options slotcast_records zelk_bench_gen)
endif()
