#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/MidiChannelSetup.h"
#include "engine/NotePitch.h"
#include "engine/PhaseBank.h"
#include "model/SoundSettings.h"

#include <array>

namespace gribb
{
class GribbVoice;

/** The MPE synthesiser, rendering up to `polyphony` GribbVoices together (with more voices, or a
    voice of another kind, a sub-block renders voice by voice, as JUCE's own does): chunk by chunk, the phases of every
    sounding voice are stepped at once in a PhaseBank, then each voice renders the chunk from its
    recorded phases and adds it into the output, in the synthesiser's voice order. Each voice
    computes exactly what its own renderNextBlock would, and each output sample receives the
    voices' values in the same order, so the samples are the same. */
class GribbSynthesiser : public juce::MPESynthesiser
{
public:
    /** With fewer sounding voices, each voice steps its own phases. */
    static constexpr int fewestForTheBank = 3;

    /** Most voices the steal search looks through without the heap; with more it leaves the
        choice to JUCE's own search. */
    static constexpr int maxStealCandidates = 64;

    /** The channels' bend ranges and MPE zones, from the controller's RPNs. */
    MidiChannelSetup channels;
    /** What the voices play with; the engine sets the tuning before each block. */
    NotePitch notePitch { &channels, false, nullptr };

    /** The engine has two synthesisers: one plays every channel on its own (JUCE's legacy mode),
        the other the MPE zones the controller announces (JUCE's zone mode). Only one plays notes
        at a time: the zone player while the player follows the controller's MPE set-up and a
        zone exists, the other otherwise. Both read every message, so both know the set-up. */
    enum class Role { channels, zones };
    void setRole (Role newRole);
    Role getRole() const noexcept { return role; }

    /** Whether the player follows the controller's MPE set-up. A change that stops this
        synthesiser playing releases its notes. */
    void setFollowMpe (bool shouldFollow) noexcept;

    /** True when this synthesiser plays the notes it receives. */
    bool playsNotes() const noexcept
    {
        const bool zonesPlay = followMpe && channels.hasZones();
        return role == Role::zones ? zonesPlay : ! zonesPlay;
    }

    /** Takes over another synthesiser's channel set-up (ranges, zones, RPN selection) and, for
        the zone player, tells JUCE's instrument the zones. Releases this one's notes. */
    void takeChannelSetup (const MidiChannelSetup& setup);

    /** Reads RPN 0 and RPN 6 into `channels`, leaves out note-ons that this synthesiser does not
        play (keys the tuning leaves unmapped, or all while it stands aside), and hands the
        message to JUCE's instrument. A change of zones releases the notes of the synthesiser
        that stops playing, and all of the zone player's (their channels may have left the zone). */
    void handleMidiEvent (const juce::MidiMessage& message) override;

    /** The engine's settings for the block: how keys take voices, and the glide time in
        milliseconds (taken by each note as it starts or joins the line). In mono and legato one
        voice plays the newest key held; a key let go hands the line back to the newest key still
        held down (the pedal holds the last one when no other key is). Mono starts the envelopes
        again at each key, legato only on a key after a gap. Mono glides from the line's last pitch
        (even after a gap), legato only between keys that overlap. A change between poly and
        mono or legato lets every note go into its release, as if all keys and pedals went up;
        between mono and legato the line plays on. */
    void setVoiceMode (VoiceMode newMode, float newGlideMs) noexcept;

    /** JUCE's (a panic, or a new sample rate), with the notes it releases leaving the line as in
        poly, one by one; the line is forgotten, so its next key does not glide. */
    void turnOffAllVoices (bool allowTailOff) override;

protected:
    /** Poly: JUCE's. Mono and legato: the note takes over the line's voice (see setVoiceMode). */
    void noteAdded (juce::MPENote newNote) override;
    /** Poly: JUCE's. Mono and legato: the line's note hands the line back to the newest key
        still held down, or goes into its release when none is. */
    void noteReleased (juce::MPENote finishedNote) override;
    /** JUCE's; in mono and legato a line's note whose key goes up under the pedal also hands
        the line back to the newest key still held down, if any (else the pedal holds it). */
    void noteKeyStateChanged (juce::MPENote changedNote) override;

    void renderNextSubBlock (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using juce::MPESynthesiser::renderNextSubBlock;

    /** JUCE's steal rule (the oldest voice playing the same note number; else the oldest released
        one; else the oldest without a finger on it; else the oldest, sparing the lowest and the
        highest held notes; else the highest, then the lowest), chosen in a list on the stack: JUCE's
        own search empties and refills a list of its own on the heap at every steal. The list is
        ordered by the same sorts as JUCE's, so equal start times resolve the same way. */
    juce::MPESynthesiserVoice* findVoiceToSteal (juce::MPENote noteToStealVoiceFor = juce::MPENote()) const override;

private:
    PhaseBank bank;
    Role role = Role::channels;
    bool followMpe = false;

    VoiceMode mode = VoiceMode::poly;
    float glideMs = 0.0f;
    /** Mono and legato: the voice the line plays on (kept while the line is silent, so that mono
        glides from where it ended); none until the line's first note. */
    GribbVoice* lineVoice = nullptr;
    /** True while every note is being let go: notes then leave as in poly. */
    bool releasingAll = false;

    bool playsLine() const noexcept { return mode != VoiceMode::poly && ! releasingAll; }
    int glideSamples() const noexcept;
    /** The newest note whose key is still down (pedal or not); an invalid note when none is. */
    juce::MPENote newestHeldNote() const noexcept;
    /** The line's voice goes back to a key still held: mono starts the envelopes again, legato
        not; both glide. */
    void returnTo (const juce::MPENote& held) noexcept;

    /** Tells JUCE's instrument the zones in `channels`, through the MPE configuration messages
        its own zone layout reads (setting a layout object would allocate). */
    void sendZonesToInstrument();

    /** Releases every note (with its tail), as a note-off would. */
    void releaseAllNotes() noexcept;
};

/** Sets a synthesiser up as the instrument plays: JUCE's legacy MPE mode on channels 1 to 16 (each
    channel bends its own notes) with a 48-semitone bend range, and voice stealing on. The engine's
    synthesiser and the tests' synthesisers are set up by this one function. */
void setUpSynthesiser (juce::MPESynthesiser& synth);
} // namespace gribb
