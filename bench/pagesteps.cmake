# Every page's user steps through the host core on a tree ten times a real
# site (bench_pagesteps); the plug-ins it drives are built with it.
add_executable(bench_pagesteps
  ${CMAKE_CURRENT_LIST_DIR}/pagesteps/steps.h ${CMAKE_CURRENT_LIST_DIR}/pagesteps/steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagesteps/stepwatch.h ${CMAKE_CURRENT_LIST_DIR}/pagesteps/stepwatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagesteps/bench_pagesteps.cpp)
target_link_libraries(bench_pagesteps PRIVATE zelk_build_options zelkhost zelkprompt zelk_sdk zelk_bench_gen sitepick
  Qt6::Widgets)
target_compile_definitions(bench_pagesteps PRIVATE "ZELK_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"")
foreach(plugin logicbench inwatch slotcast logvault typeforge rosterbook hubpanel linkguard)
  if(TARGET ${plugin})
    add_dependencies(bench_pagesteps ${plugin})
  endif()
endforeach()
