# The select-instances dialog: opening it on a type of 20,000 instances and
# 2,000 parameters against loading the same documents, and making 5,000
# inputs through SelectInstance against opening a module of them.
if(TARGET inwatch_panel)
  add_executable(bench_inwatch_dialogs ${CMAKE_CURRENT_LIST_DIR}/inwatch_dialogs/bench_inwatch_dialogs.cpp)
  target_link_libraries(bench_inwatch_dialogs PRIVATE zelk_build_options inwatch_panel)
endif()
