#pragma once

// How a file is decoded; chosen by the caller from the file name's ending.
enum class SoundType {
    Wave, // RIFF WAVE, any codec libsndfile reads
    Mpeg, // MPEG audio (MP3)
    Midi, // Standard MIDI File, rendered with the General MIDI soundfont
};
