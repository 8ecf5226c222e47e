#include "engine/GribbVoice.h"

#include "engine/PhaseStep.h"

#include <cmath>
#include <utility>

namespace gribb
{
namespace
{
    // Steps the phases for `length` samples and records each before its step, the phases in locals
    // (registers) for the whole loop. The carriers always move; the modulators only in an FM note,
    // the one shape that reads them.
    template <bool Modulators>
    void stepAndRecord (float (&phases)[GribbVoice::numPhaseSlots], const float (&increments)[GribbVoice::numPhaseSlots],
                        float* const (&records)[GribbVoice::numPhaseSlots], int length, bool wrapsOnce) noexcept
    {
        using Slot = GribbVoice::PhaseSlot;
        float mainCarrier = phases[Slot::mainCarrier], mainModulator = phases[Slot::mainModulator];
        float unisonCarrier = phases[Slot::unisonCarrier], unisonModulator = phases[Slot::unisonModulator];
        for (int i = 0; i < length; ++i)
        {
            records[Slot::mainCarrier][i] = mainCarrier;
            records[Slot::unisonCarrier][i] = unisonCarrier;
            mainCarrier = stepPhase (mainCarrier, increments[Slot::mainCarrier], wrapsOnce);
            unisonCarrier = stepPhase (unisonCarrier, increments[Slot::unisonCarrier], wrapsOnce);
            if constexpr (Modulators)
            {
                records[Slot::mainModulator][i] = mainModulator;
                records[Slot::unisonModulator][i] = unisonModulator;
                mainModulator = stepPhase (mainModulator, increments[Slot::mainModulator], wrapsOnce);
                unisonModulator = stepPhase (unisonModulator, increments[Slot::unisonModulator], wrapsOnce);
            }
        }
        phases[Slot::mainCarrier] = mainCarrier;
        phases[Slot::mainModulator] = mainModulator;
        phases[Slot::unisonCarrier] = unisonCarrier;
        phases[Slot::unisonModulator] = unisonModulator;
    }

    /** A key's pitch in semitones of the MIDI note scale (69 is 440 Hz): its number in standard
        tuning (tunedHz 0), else its tuned frequency's. */
    double keySemitones (int key, double tunedHz) noexcept
    {
        return tunedHz > 0.0 ? 69.0 + 12.0 * std::log2 (tunedHz / 440.0) : (double) key;
    }
} // namespace

void GribbVoice::setEnvelopeFromParams()
{
    envelope.setParameters ({ params.attack, params.decay, params.sustain, params.release });
}

void GribbVoice::takeShapeFromParams() noexcept
{
    const auto width = clampTo (params.pulseWidth, 0.05f, 0.95f);
    const auto ratio = clampTo (params.fmRatio, 0.25f, 12.0f);
    for (auto* osc : { &mainOscillator, &unisonOscillator })
    {
        osc->shape = params.oscType;
        osc->pulseWidth = width;
        osc->fmRatio = ratio;
    }
}

void GribbVoice::noteStarted()
{
    velocity = currentlyPlayingNote.noteOnVelocity.asUnsignedFloat();
    // A note starts with its own pressure (what the instrument gives a new note on its channel),
    // never with what an earlier note on this voice was last pressed with.
    pressure = currentlyPlayingNote.pressure.asUnsignedFloat();

    takeShapeFromParams();
    for (auto* osc : { &mainOscillator, &unisonOscillator })
    {
        osc->phase = 0.0f;
        osc->modulatorPhase = 0.0f;
    }

    // A voice that never sounded has no pitch to glide from.
    const int glideSamples = std::exchange (glideIntoStart, 0);
    startGlide (played.any ? glideSamples : 0);
    gainRamp.pending = false;
    render.level = velocity;
    render.pressureGain = 0.6f * pressure + 0.4f;

    updatePitch();
    setEnvelopeFromParams();
    envelope.noteOn();
}

void GribbVoice::continueLine (const juce::MPENote& note, bool restartEnvelopes, int glideSamples) noexcept
{
    // From the level the last render played (its velocity and pressure) to the new note's.
    gainRamp = { true, render.level, render.pressureGain };

    currentlyPlayingNote = note;
    pressure = note.pressure.asUnsignedFloat();
    if (restartEnvelopes)
    {
        velocity = note.noteOnVelocity.asUnsignedFloat();
        takeShapeFromParams();
        envelope.noteOn ({ params.attack, params.decay, params.sustain, params.release });
    }

    startGlide (glideSamples);
    updatePitch();
}

double GribbVoice::semitonesNow() const noexcept
{
    return keySemitones (played.key, played.tunedHz) + (double) played.bend;
}

float GribbVoice::bendOf (const juce::MPENote& note) const noexcept
{
    return notePitch != nullptr ? notePitch->bendInSemitones (note) : (float) note.totalPitchbendInSemitones;
}

void GribbVoice::startGlide (int samples) noexcept
{
    glide = {};
    if (samples <= 0)
        return;

    // From the pitch played last to the note's own: its key (tuned) and its bend.
    const auto& note = currentlyPlayingNote;
    const Tuning* tuning = notePitch != nullptr ? notePitch->tuning : nullptr;
    const double key = keySemitones (note.initialNote, tuning != nullptr ? tuning->frequencyOf (note.initialNote) : 0.0);
    const auto offset = (float) (semitonesNow() - (key + (double) bendOf (note)));
    if (std::abs (offset) > 0.0f && std::isfinite (offset))
        glide = { offset, samples, samples };
}

void GribbVoice::advanceGlide (int length) noexcept
{
    glide.remaining = glide.remaining > length ? glide.remaining - length : 0;
    updatePitch();
    setIncrements();
}

void GribbVoice::setEnvelopeParameters (const Envelope::Parameters& newParameters)
{
    if (! envelope.isReleasing())
        envelope.setParameters (newParameters);
}

void GribbVoice::noteStopped (bool allowTailOff)
{
    if (allowTailOff)
    {
        envelope.noteOff();
        return;
    }

    envelope.reset();
    clearCurrentNote();
}

void GribbVoice::updatePressureAndTimbre() noexcept
{
    pressure = currentlyPlayingNote.pressure.asUnsignedFloat();
    const auto t = currentlyPlayingNote.timbre.asUnsignedFloat();
    const auto width = clampTo (t * 0.9f + 0.05f, 0.05f, 0.95f);
    mainOscillator.pulseWidth = width;
    unisonOscillator.pulseWidth = width;
}

void GribbVoice::notePressureChanged() { updatePressureAndTimbre(); }
void GribbVoice::noteTimbreChanged()   { updatePressureAndTimbre(); }
void GribbVoice::notePitchbendChanged() { updatePitch(); }

void GribbVoice::setCurrentSampleRate (double newRate)
{
    juce::MPESynthesiserVoice::setCurrentSampleRate (newRate);
    mainOscillator.sampleRate = newRate;
    unisonOscillator.sampleRate = newRate;
    // A rate that is not positive leaves the envelope as it was.
    if (newRate > 0.0)
        envelope.setSampleRate (newRate);
}

void GribbVoice::updatePitch() noexcept
{
    float bend = bendOf (currentlyPlayingNote);
    // A glide is a bend that shrinks to nothing: linear in semitones, so between two tuned
    // frequencies it is linear in their logarithm too.
    if (glide.remaining > 0)
        bend += glideOffset();
    const Tuning* tuning = notePitch != nullptr ? notePitch->tuning : nullptr;

    float f;
    double tunedHz = 0.0;
    if (tuning == nullptr)
    {
        // Standard tuning: the note number and the bend together, A4 = 440 Hz.
        const double note = (double) currentlyPlayingNote.initialNote + bend;
        f = (float) (440.0 * std::pow (2.0, (note - 69.0) / 12.0));
    }
    else
    {
        // The tuning's frequency for the key, bent by the bend's equal-tempered semitones. The
        // unison and the FM modulator follow this pitch, as they follow the standard one.
        tunedHz = tuning->frequencyOf (currentlyPlayingNote.initialNote);
        f = (float) (tunedHz * std::pow (2.0, (double) bend / 12.0));
    }
    played = { true, currentlyPlayingNote.initialNote, tunedHz, bend };
    mainOscillator.setFrequency (f);

    const auto u = std::pow (2.0f, params.unisonDetune / 1200.0f) * f;
    unisonOscillator.setFrequency (u);
}

bool GribbVoice::beginRender (juce::AudioBuffer<float>& outputBuffer, int startSample) noexcept
{
    if (! envelope.isActive())
    {
        // The envelope can also end between renders: new parameters that give a release no
        // distance to travel (a sustain level of 0) end it at once. A voice still holding a note
        // then frees itself here, or it would stay busy, silent, for good.
        if (isActive())
            clearCurrentNote();
        return false;
    }

    updatePitch();

    render.left = outputBuffer.getWritePointer (0, startSample);
    render.right = outputBuffer.getNumChannels() >= 2 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    const auto fm = clampTo ((lfoFmAmount + params.fmIndex) + 6.0f * pressure, 0.0f, 24.0f);
    mainOscillator.fmIndex = fm;
    unisonOscillator.fmIndex = fm;

    render.unisonOn = params.unisonDetune > unisonThreshold;
    render.level = velocity;
    render.pressureGain = 0.6f * pressure + 0.4f;

    // A note keeps the shape it started with, and only the FM shape reads the modulator phases,
    // so in the other shapes the modulators stand still. The unison phases run on while the
    // unison is silent (it may come in at any block).
    render.fmShape = mainOscillator.shape == VoiceOscillator::fm;
    setIncrements();
    return true;
}

void GribbVoice::setIncrements() noexcept
{
    render.wrapsOnce = true;
    for (int slot = 0; slot < numPhaseSlots; ++slot)
    {
        const auto& oscillator = oscillatorOf (slot);
        render.increments[slot] = ! isModulator (slot) ? oscillator.phaseIncrement
                                : render.fmShape ? oscillator.phaseIncrement * oscillator.fmRatio
                                                 : 0.0f;
        render.wrapsOnce = render.wrapsOnce && render.increments[slot] < 1.0f;
    }
}

float GribbVoice::phase (int slot) const noexcept
{
    const auto& oscillator = oscillatorOf (slot);
    return isModulator (slot) ? oscillator.modulatorPhase : oscillator.phase;
}

void GribbVoice::setPhase (int slot, float value) noexcept
{
    auto& oscillator = oscillatorOf (slot);
    (isModulator (slot) ? oscillator.modulatorPhase : oscillator.phase) = value;
}

void GribbVoice::renderChunk (const float* const* phaseRecords, int offset, int length) noexcept
{
    // The envelope renders its values, the oscillator shapes are evaluated over the recorded
    // phases, and one loop mixes them into the output.
    float envelopeValues[chunkSize], mainValues[chunkSize], unisonValues[chunkSize];
    envelope.render (envelopeValues, length);

    mainOscillator.renderAtPhases (phaseRecords[mainCarrier], phaseRecords[mainModulator], mainValues, length);
    if (render.unisonOn)
    {
        unisonOscillator.renderAtPhases (phaseRecords[unisonCarrier], phaseRecords[unisonModulator], unisonValues, length);
        OscillatorKernels::average (unisonValues, mainValues, length);
    }

    const float level = render.level, pressureGain = render.pressureGain;
    if (! gainRamp.pending)
    {
        for (int i = 0; i < length; ++i)
            mainValues[i] = ((envelopeValues[i] * level) * pressureGain) * mainValues[i];
    }
    else if (length > 0)
    {
        // The first chunk after a change of note goes from the old level to the new one.
        gainRamp.pending = false;
        const float fromLevel = gainRamp.level, fromGain = gainRamp.pressureGain;
        for (int i = 0; i < length; ++i)
        {
            const float t = (float) (i + 1) / (float) length;
            const float l = fromLevel + (level - fromLevel) * t;
            const float g = fromGain + (pressureGain - fromGain) * t;
            mainValues[i] = ((envelopeValues[i] * l) * g) * mainValues[i];
        }
    }

    float* l = render.left + offset;
    for (int i = 0; i < length; ++i)
        l[i] += mainValues[i];

    if (render.right != nullptr)
    {
        float* r = render.right + offset;
        for (int i = 0; i < length; ++i)
            r[i] += mainValues[i];
    }
}

void GribbVoice::endRender() noexcept
{
    if (! envelope.isActive())
        clearCurrentNote();
}

void GribbVoice::renderAlone (int numSamples) noexcept
{
    float records[numPhaseSlots][chunkSize];
    float* const recordPointers[numPhaseSlots] = { records[0], records[1], records[2], records[3] };
    float phases[numPhaseSlots];
    for (int slot = 0; slot < numPhaseSlots; ++slot)
        phases[slot] = phase (slot);

    for (int done = 0; done < numSamples; done += chunkSize)
    {
        const int length = juce::jmin (chunkSize, numSamples - done);
        if (render.fmShape)
            stepAndRecord<true> (phases, render.increments, recordPointers, length, render.wrapsOnce);
        else
            stepAndRecord<false> (phases, render.increments, recordPointers, length, render.wrapsOnce);
        renderChunk (recordPointers, done, length);
        if (glide.remaining > 0)
            advanceGlide (length);
    }

    for (int slot = 0; slot < numPhaseSlots; ++slot)
        if (readsPhase (slot))
            setPhase (slot, phases[slot]);
    endRender();
}

void GribbVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (beginRender (outputBuffer, startSample))
        renderAlone (numSamples);
}
} // namespace gribb
