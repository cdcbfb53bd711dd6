# The web service: a change until a board page has it, against the window's repaint, and the
# cost of fifty board pages while the strip scrolls.
add_executable(bench_remote ${CMAKE_CURRENT_LIST_DIR}/bench_remote.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/QtBenchmarkMain.cpp)
target_link_libraries(bench_remote PRIVATE knr_app knr_remote_service knr_test_support benchmark::benchmark
                                           Qt6::Widgets)
