# Code page 932 both ways, the table converter against iconv, on stop names.
add_executable(bench_cp932 ${CMAKE_CURRENT_LIST_DIR}/bench_cp932.cpp)
target_link_libraries(bench_cp932 PRIVATE knr_platform knr_test_support benchmark::benchmark
                                          Qt6::Core)
