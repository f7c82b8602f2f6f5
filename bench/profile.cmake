# The profile functions on large trees, and the tree generator other
# benchmarks reuse (library zelk_bench_gen, tool zelk-gen-tree).
add_library(zelk_bench_gen STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gen/tree_gen.h ${CMAKE_CURRENT_LIST_DIR}/gen/tree_gen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen/devicemodel_gen.h ${CMAKE_CURRENT_LIST_DIR}/gen/devicemodel_gen.cpp)
target_link_libraries(zelk_bench_gen PUBLIC zelk_build_options Qt6::Core)

add_executable(zelk-gen-tree ${CMAKE_CURRENT_LIST_DIR}/gen/gen_tree_main.cpp)
target_link_libraries(zelk-gen-tree PRIVATE zelk_bench_gen)

add_executable(bench_profile ${CMAKE_CURRENT_LIST_DIR}/profile/bench_profile.cpp)
target_link_libraries(bench_profile PRIVATE zelk_build_options zelk_bench_gen zelkprofile)
