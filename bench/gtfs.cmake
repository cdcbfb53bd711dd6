# Importing one route from a large generated GTFS feed, against the small sample feed, and the
# longest route and the listing of the largest real feed.
add_executable(bench_gtfs ${CMAKE_CURRENT_LIST_DIR}/bench_gtfs.cpp)
target_link_libraries(bench_gtfs PRIVATE knr_gtfs benchmark::benchmark Qt6::Core)
target_compile_definitions(bench_gtfs PRIVATE KNR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KNR_REAL_FEEDS="${KNR_REAL_FEEDS_DIR}")
