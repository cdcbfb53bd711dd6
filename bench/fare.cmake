# Reading a route's fare data into the table, against reading the same file whole.
add_executable(bench_fare ${CMAKE_CURRENT_LIST_DIR}/bench_fare.cpp)
target_link_libraries(bench_fare PRIVATE knr_fare benchmark::benchmark Qt6::Core)
