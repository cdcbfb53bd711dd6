# Reading a route's fare data into the table, against reading the same file whole.
add_executable(bench_fare ${CMAKE_CURRENT_LIST_DIR}/bench_fare.cpp)
target_link_libraries(bench_fare PRIVATE knr_fare benchmark::benchmark Qt6::Core)

# Showing one stop on the board: fares, information cells and the stop name into the back buffers.
add_executable(bench_display ${CMAKE_CURRENT_LIST_DIR}/bench_display.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/QtBenchmarkMain.cpp)
target_link_libraries(bench_display PRIVATE knr_app knr_test_support benchmark::benchmark
                                            Qt6::Widgets)
get_property(sample_data_dir GLOBAL PROPERTY KNR_SAMPLE_DATA_DIR)
target_compile_definitions(bench_display PRIVATE KNR_SAMPLE_DATA_DIR="${sample_data_dir}")
add_dependencies(bench_display knr_samples)
