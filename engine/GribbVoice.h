#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/Envelope.h"
#include "engine/NotePitch.h"
#include "engine/Polyphony.h"
#include "engine/VoiceOscillator.h"
#include "engine/VoiceParameters.h"

namespace gribb
{
/** One voice of the MPE synthesiser: one or two oscillators through an ADSR, scaled by velocity
    and pressure, added into channels 0 and 1. The engine writes `params`, the envelope's
    settings and `lfoFmAmount` before every block; the voice reads no parameter itself. */
class GribbVoice : public juce::MPESynthesiserVoice
{
public:
    GribbVoice() = default;
    ~GribbVoice() override = default;

    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged() override;
    void notePitchbendChanged() override;
    void noteTimbreChanged() override;
    void noteKeyStateChanged() override {}
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    void setCurrentSampleRate (double newRate) override;

    /** The engine's per-block envelope update. A releasing note keeps the slope it was given
        when the key went up: the envelope would otherwise recompute a release from the sustain
        level, so a note let go above that level would fade (level / sustain) times too slowly,
        and one with a sustain of 0 would stop dead. The new settings apply from the next note. */
    void setEnvelopeParameters (const Envelope::Parameters& newParameters);

    VoiceOscillator mainOscillator;
    VoiceOscillator unisonOscillator;
    Envelope envelope;
    VoiceParameters params;
    float velocity = 0.8f;
    float pressure = 0.0f;
    float lfoFmAmount = 0.0f;

    /** The bend ranges and tuning the voice plays with, owned by its synthesiser. Without one the
        voice bends as JUCE's instrument computes and plays in standard tuning. */
    const NotePitch* notePitch = nullptr;

    /** The unison oscillator sounds only above this detune, in cents. */
    static constexpr float unisonThreshold = 0.0001f;

    /** Samples a render works on at a time. */
    static constexpr int chunkSize = 64;

    /** The voice's four oscillator phases. */
    enum PhaseSlot : int
    {
        mainCarrier,
        mainModulator,
        unisonCarrier,
        unisonModulator,
        numPhaseSlots
    };
    static_assert (numPhaseSlots == phasesPerVoice);

    static constexpr bool isModulator (int slot) noexcept { return slot == mainModulator || slot == unisonModulator; }

    /** A render in three steps, for a synthesiser that steps the phases of many voices together
        (renderNextBlock is the same three steps with the voice stepping its own phases):
        1. beginRender readies a render of the block from startSample; false means the voice has
           nothing to render (its note, if any, is then freed). After it, phaseIncrement (slot)
           holds each phase's per-sample increment and readsPhase (slot) tells which phases the
           render reads (the carriers always, the modulators in an FM note); the others stand
           still and need no stepping.
        2. renderChunk, chunk after chunk, renders `length` (at most chunkSize) samples from
           `offset` within the render, given for each phase it reads the phase before each of
           those samples (phaseRecords, indexed by slot). The caller steps the phases and, after
           the last chunk, stores where each read phase ended with setPhase.
        3. endRender frees the voice if its envelope ended. */
    bool beginRender (juce::AudioBuffer<float>& outputBuffer, int startSample) noexcept;
    float phaseIncrement (int slot) const noexcept { return render.increments[slot]; }
    bool readsPhase (int slot) const noexcept { return ! isModulator (slot) || render.fmShape; }
    float phase (int slot) const noexcept;
    void setPhase (int slot, float value) noexcept;
    void renderChunk (const float* const* phaseRecords, int offset, int length) noexcept;
    void endRender() noexcept;
    /** After beginRender: renders numSamples stepping its own phases, and ends the render. A
        gliding voice moves its pitch on after every chunk. */
    void renderAlone (int numSamples) noexcept;

    /** Mono and legato, for the synthesiser: the voice, still sounding, goes on with `note` (a key
        that takes over its line) without starting again: its phases run on. With
        restartEnvelopes (mono, or legato after a gap) the envelope attacks again from its level
        and the note takes what a start takes (velocity, shape, pulse width, FM ratio); without
        (legato) it keeps them. Either way the voice takes the note's pressure, bend and channel,
        and its pitch glides from the one sounding now to the note's over glideSamples (0: at
        once). The change of level (velocity, pressure) is spread over the first chunk after it. */
    void continueLine (const juce::MPENote& note, bool restartEnvelopes, int glideSamples) noexcept;

    /** Mono: the voice's next start (noteStarted) glides from the pitch it played last, over
        glideSamples. Used by that start only; a voice that never sounded starts at its pitch. */
    void glideIntoNextStart (int glideSamples) noexcept { glideIntoStart = glideSamples; }

    /** True while the pitch moves towards the note's. */
    bool isGliding() const noexcept { return glide.remaining > 0; }

private:
    // What stays the same through one render.
    struct RenderSetup
    {
        float increments[numPhaseSlots] {};
        bool fmShape = false, unisonOn = false;
        bool wrapsOnce = true; // every increment below 1
        float level = 0.0f, pressureGain = 0.0f;
        float* left = nullptr;
        float* right = nullptr;
    };
    RenderSetup render;

    // A glide: the pitch starts `offset` semitones from the note's and reaches it linearly over
    // `total` samples; `remaining` counts down as the voice renders.
    struct Glide
    {
        float offset = 0.0f;
        int total = 0, remaining = 0;
    };
    Glide glide;
    int glideIntoStart = 0;

    // What the last pitch update played: the key, its tuned frequency (0 in standard tuning) and
    // the bend with the glide's offset, in semitones.
    struct Played
    {
        bool any = false;
        int key = 0;
        double tunedHz = 0.0;
        float bend = 0.0f;
    };
    Played played;

    // The level and pressure gain the last render played, ramped from over the first chunk after
    // a change of note in continueLine.
    struct GainRamp
    {
        bool pending = false;
        float level = 0.0f, pressureGain = 0.0f;
    };
    GainRamp gainRamp;

    /** The pitch the voice plays now, glide and bend included, in semitones of the MIDI note
        scale (69 is 440 Hz); with a tuning, of the tuned frequency. The last pitch it played when
        it is silent. */
    double semitonesNow() const noexcept;
    /** The note's bend in semitones: through the synthesiser's ranges and zones, or JUCE's. */
    float bendOf (const juce::MPENote& note) const noexcept;
    /** Starts a glide from the pitch played last (semitonesNow) to the current note's over
        `samples`; none when they are 0 or the pitches the same. */
    void startGlide (int samples) noexcept;
    /** The glide's offset from the note's pitch now, in semitones. */
    float glideOffset() const noexcept { return glide.offset * (float) glide.remaining / (float) glide.total; }
    /** After a chunk of `length` samples: moves the glide on and takes the new pitch. */
    void advanceGlide (int length) noexcept;
    /** Each phase's increment from the oscillators' frequencies. */
    void setIncrements() noexcept;
    /** The oscillators take the block's shape, pulse width and FM ratio, as a note start does. */
    void takeShapeFromParams() noexcept;

    VoiceOscillator& oscillatorOf (int slot) noexcept { return slot < unisonCarrier ? mainOscillator : unisonOscillator; }
    const VoiceOscillator& oscillatorOf (int slot) const noexcept { return slot < unisonCarrier ? mainOscillator : unisonOscillator; }

    void updatePitch() noexcept;
    void updatePressureAndTimbre() noexcept;
    void setEnvelopeFromParams();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GribbVoice)
};
} // namespace gribb
