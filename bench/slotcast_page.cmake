# The device-output page at scale: an output of 10,000 processes loaded into
# the page, and a rescan of an outputs folder of 2,000 module files.
if(TARGET slotcast_page)
  add_executable(bench_slotcast_page ${CMAKE_CURRENT_LIST_DIR}/slotcast_page/bench_slotcast_page.cpp)
  target_link_libraries(bench_slotcast_page PRIVATE zelk_build_options slotcast_page zelkprompt)
endif()
