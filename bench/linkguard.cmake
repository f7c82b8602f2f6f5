# Driver-status module files of 10,000 inputs and the processes made for
# 1,000 driver-status inputs in a proc_def.cfg of 10,000 processes.
add_executable(bench_linkguard ${CMAKE_CURRENT_LIST_DIR}/bench_linkguard.cpp)
target_link_libraries(bench_linkguard PRIVATE zelk_build_options linkguard_editing zelk_bench_gen)
