# ---- The route editor's route list: scanning a folder of 1000 routes, against parsing them ----
add_executable(bench_editor_library ${CMAKE_CURRENT_LIST_DIR}/bench_editor_library.cpp)
target_link_libraries(bench_editor_library PRIVATE knr_editor_library benchmark::benchmark
                                                   Qt6::Core)
# ---- end of the route list benchmark ------------------------------------------------------------
