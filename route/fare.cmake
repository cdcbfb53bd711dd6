# The fare table and the fare data file, shared by the application, the fare-data tool, the
# tests, the benchmark and the fuzz target.
add_library(knr_fare STATIC
    ${CMAKE_CURRENT_LIST_DIR}/DataIo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Hy3File.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RouteChecks.cpp
)
target_include_directories(knr_fare PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(knr_fare PUBLIC knr_platform Qt6::Widgets)
