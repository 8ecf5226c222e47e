// MIDI learn on the audio thread: only atomics and its own fields, no lock, no heap.
#include "processor/MidiLearn.h"

#include <cmath>
#include <cstring>

namespace gribb
{
namespace
{
/** What the parameter state holds after writing `normalised`, as AudioParameterFloat and its adapter do. */
float writtenPlain (const juce::RangedAudioParameter& p, float normalised) noexcept
{
    return p.convertFrom0to1 (p.convertTo0to1 (p.convertFrom0to1 (normalised)));
}

/** A controller's value as a target's: 128 steps, a choice's items in equal bands, a knob's steps. */
float normalisedFor (int target, int value) noexcept
{
    if (target >= numParameters)
        return (float) (std::round ((double) value / 127.0 / macroKnobInterval) * macroKnobInterval);
    if (const int items = parameterTable[(size_t) target].numChoices(); items > 0)
        return items > 1 ? (float) (value * items / 128) / (float) (items - 1) : 0.0f;
    return (float) value / 127.0f;
}

/** Removes the events for which take (bytes, size) holds, in place, keeping the others in order. JUCE's
    MidiBuffer removes no single event, so this edits its bytes, laid out as juce_MidiBuffer.cpp does:
    each event's time (int32), size (uint16) and bytes, back to back. */
template <typename Take>
void removeEventsInPlace (juce::MidiBuffer& midi, Take&& take) noexcept
{
    static_assert (std::is_same_v<decltype (midi.data), juce::Array<juce::uint8>>);
    constexpr int header = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    auto* const bytes = midi.data.getRawDataPointer();
    int read = 0, kept = 0;
    for (juce::uint16 size = 0; read + header <= midi.data.size(); read += header + size)
    {
        std::memcpy (&size, bytes + read + sizeof (juce::int32), sizeof (size));
        if (take (static_cast<const juce::uint8*> (bytes + read + header), (int) size))
            continue;
        std::memmove (bytes + kept, bytes + read, (size_t) (header + size));
        kept += header + size;
    }
    if (kept == read)
        return;
    midi.data.clearQuick(); // shortening a juce::Array may free storage: the kept bytes go back in
    for (int done = 0; done < kept; done += 256) // through the stack, into the storage it keeps
    {
        juce::uint8 piece[256];
        const int n = juce::jmin (256, kept - done);
        std::memcpy (piece, bytes + done, (size_t) n);
        midi.data.addArray (static_cast<const juce::uint8*> (piece), n);
    }
}
} // namespace

void MidiLearn::process (juce::MidiBuffer& midi, ParameterValues& values) noexcept
{
    blocks.fetch_add (1);
    for (size_t i = 0; i < owners.size(); ++i)
        if (owners[i].owner.load() != 0)
            values[i] = held[i];
        else if (owners[i].echoed.load())
            values[i] = writtenPlain (*owners[i].parameter, owners[i].ownWrites.latest());
    removeEventsInPlace (midi, [&] (const juce::uint8* m, int size) noexcept
    {
        return size >= 3 && (m[0] & 0xf0) == 0xb0 && handleController ((m[0] & 0x0f) + 1, m[1] & 0x7f, m[2] & 0x7f, values);
    });
}

bool MidiLearn::handleController (int channel, int controller, int value, ParameterValues& values) noexcept
{
    if (learning.load() >= 0 && controller <= highestLearnableController)
    {
        if (whyNotLearnable (controller) != nullptr)
            refused.store (controller);
        else if (const int target = learning.exchange (-1); target >= 0)
        {
            take (target, { controller, 0 });
            refused.store (-1);
        }
    }
    // The move owns its parameters, sounding as the state will hold it (keeping a value it matches).
    const auto hold = [&] (size_t i, float normalised)
    {
        if (const auto plain = writtenPlain (*owners[i].parameter, normalised); ! juce::approximatelyEqual (plain, values[i]))
            values[i] = plain;
        held[i] = values[i];
        owners[i].owner.store (serial);
    };
    for (int target = 0; target < numLearnTargets; ++target)
    {
        if (const auto b = bindingOf (target); b.controller != controller || (b.channel != 0 && b.channel != channel))
            continue;
        serial = serial == 0xffffffffu ? 1 : serial + 1;
        const auto normalised = normalisedFor (target, value);
        if (target < numParameters)
            hold ((size_t) target, normalised);
        else
            forEachMacroTarget ((Macro) (target - numParameters), normalised, [&] (ParamIndex i, float plain)
                                { hold (i, owners[i].parameter->getNormalisableRange().convertTo0to1 (plain)); });
        mailbox[(size_t) target].store ({ normalised, serial }); // owned first: written only while owned
        return true; // a controller follows one target at most
    }
    return false;
}
} // namespace gribb
