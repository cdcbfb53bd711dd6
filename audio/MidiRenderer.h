#pragma once

#include "SoundBuffer.h"
#include "SoundReader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
struct FluidLibrary;

// Renders Standard MIDI Files with FluidSynth and a General MIDI soundfont, faster than real
// time, so that a song plays like any other decoded sound. One synthesizer, loaded once (loading
// the soundfont takes tens of milliseconds), renders one song at a time; use it from one thread
// at a time.
class MidiRenderer {
public:
    // Raise whenever a change here makes a song render to other samples (the gain, the fade at
    // the end, FluidSynth's settings): songs rendered and kept on disk are then rendered again.
    static constexpr quint32 SettingsVersion = 1;

    explicit MidiRenderer(const QString& soundFontPath);
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // False when the soundfont (or FluidSynth itself) could not be loaded: then nothing renders.
    bool isReady() const { return synth_ != nullptr; }

    // The song from its first tick to its last (FluidSynth's player would report it playing for
    // about two seconds more), rendered as it is read. A RIFF-wrapped file (RMID) is unwrapped
    // first. Null when the file is not a song FluidSynth starts; a song that renders to nothing
    // reads no frames. The renderer must outlive the song and render nothing else meanwhile.
    std::unique_ptr<SoundReader> openFile(const QString& path, int64_t maxFrames);
    std::unique_ptr<SoundReader> open(const QByteArray& midiFile, int64_t maxFrames);

    // The same, rendered whole; null when it renders to nothing.
    std::shared_ptr<const SoundBuffer> renderFile(const QString& path, int64_t maxFrames);

private:
    void clearSynth();

    const FluidLibrary* fluid_ = nullptr;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};
