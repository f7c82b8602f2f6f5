# Input numbers handed out one call at a time against gathering the same
# numbers into one set.
add_executable(bench_input_numbers ${CMAKE_CURRENT_LIST_DIR}/input_numbers/bench_input_numbers.cpp)
target_link_libraries(bench_input_numbers PRIVATE zelk_build_options zelk_alarm_modules)
