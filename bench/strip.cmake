# The stop-name strip: laying out and drawing a long name, and the processor time a scroll takes.
add_executable(bench_strip ${CMAKE_CURRENT_LIST_DIR}/bench_strip.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/QtBenchmarkMain.cpp)
target_link_libraries(bench_strip PRIVATE knr_controls benchmark::benchmark Qt6::Widgets)
