# The sound engine on the null clock: how long an unwaited play takes to return, for a chime and
# for one-hour files (with the memory held while they play), how long a waited 1 s play blocks,
# how soon a fresh engine's first song has frames, and the mixer's CPU while four slots play. Not
# a CTest test.
add_executable(bench_sound ${CMAKE_CURRENT_SOURCE_DIR}/bench_sound.cpp)
target_link_libraries(bench_sound PRIVATE knr_audio knr_test_sounds benchmark::benchmark Qt6::Core)

# "送り" to the first frames of speech: an entry synthesised ahead against a text never seen,
# with the real Open JTalk. Not a CTest test.
add_executable(bench_speech ${CMAKE_CURRENT_SOURCE_DIR}/bench_speech.cpp)
target_link_libraries(bench_speech PRIVATE knr_audio benchmark::benchmark Qt6::Core)
