# Reading a ticket plug-in of 300 pictures that all name one 2000x2000 PNG, against a plug-in of
# one such picture.
add_executable(bench_ticket ${CMAKE_CURRENT_LIST_DIR}/bench_ticket.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/QtBenchmarkMain.cpp)
target_link_libraries(bench_ticket PRIVATE knr_companion benchmark::benchmark Qt6::Widgets)
