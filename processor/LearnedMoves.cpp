// MIDI learn on the audio thread: only atomics and its own fields, no lock, no heap.
#include "processor/MidiLearn.h"

#include <cmath>
#include <cstring>

namespace gribb
{
namespace
{
/** The plain value the parameter state holds after a host-notifying write of `normalised`: the
    value on the parameter's step, read back through its normalised value, with the arithmetic of
    AudioParameterFloat's setValue and getValue and of the state's ParameterAdapter. */
float writtenPlain (const juce::RangedAudioParameter& p, float normalised) noexcept
{
    return p.convertFrom0to1 (p.convertTo0to1 (p.convertFrom0to1 (normalised)));
}

/** A controller's value (0..127) as a target's: the whole range in 128 steps, a choice's items in
    equal bands, a macro knob's position on the knob's steps. */
float normalisedFor (int target, int value) noexcept
{
    if (target >= numParameters)
        return (float) (std::round ((double) value / 127.0 / macroKnobInterval) * macroKnobInterval);
    const int items = parameterTable[(size_t) target].numChoices();
    if (parameterTable[(size_t) target].kind == ParameterSpec::Kind::choice)
        return items > 1 ? (float) (value * items / 128) / (float) (items - 1) : 0.0f;
    return (float) value / 127.0f;
}

/** Removes the events for which take (bytes, size) is true, in place; the rest keep their order
    and sample positions. JUCE's MidiBuffer removes no single events, so this edits its byte array
    `data` as JUCE lays it out (juce_MidiBuffer.cpp): the events back to back, each as its sample
    position (int32), its size (uint16) and its bytes. */
template <typename Take>
void removeEventsInPlace (juce::MidiBuffer& midi, Take&& take) noexcept
{
    static_assert (std::is_same_v<decltype (midi.data), juce::Array<juce::uint8>>);
    constexpr int header = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    auto* const base = midi.data.getRawDataPointer();
    int read = 0, write = 0;
    for (juce::uint16 size = 0; read + header <= midi.data.size(); read += header + size)
    {
        std::memcpy (&size, base + read + sizeof (juce::int32), sizeof (size));
        if (! take (static_cast<const juce::uint8*> (base + read + header), (int) size))
        {
            std::memmove (base + write, base + read, (size_t) (header + size));
            write += header + size;
        }
    }
    if (write == read)
        return;
    // Shortening a juce::Array may give storage back to the heap: the array is cleared instead,
    // and the kept bytes go back through the stack into the storage it keeps.
    midi.data.clearQuick();
    for (int done = 0; done < write; done += 256)
    {
        juce::uint8 piece[256];
        const int n = juce::jmin (256, write - done);
        std::memcpy (piece, base + done, (size_t) n);
        midi.data.addArray (static_cast<const juce::uint8*> (piece), n);
    }
}
} // namespace

void MidiLearn::process (juce::MidiBuffer& midi, ParameterValues& values) noexcept
{
    blocks.fetch_add (1);
    for (size_t i = 0; i < owners.size(); ++i)
    {
        if (owners[i].owner.load() != 0)
            values[i] = held[i];
        else if (owners[i].echoed.load() && owners[i].parameter != nullptr)
            values[i] = writtenPlain (*owners[i].parameter, owners[i].ownWrites.latest());
    }
    removeEventsInPlace (midi, [&] (const juce::uint8* m, int size) noexcept
    {
        return size >= 3 && (m[0] & 0xf0) == 0xb0 && handleController ((m[0] & 0x0f) + 1, m[1] & 0x7f, m[2] & 0x7f, values);
    });
}

bool MidiLearn::handleController (int channel, int controller, int value, ParameterValues& values) noexcept
{
    offer (controller);
    bool bound = false;
    for (int target = 0; target < numLearnTargets; ++target)
    {
        const auto b = bindingOf (target);
        if (b.controller != controller || (b.channel != 0 && b.channel != channel))
            continue;
        bound = true;
        serial = serial == 0xffffffffu ? 1 : serial + 1;
        const auto normalised = normalisedFor (target, value);
        if (target < numParameters)
            hold (target, normalised, values);
        else
            forEachMacroTarget ((Macro) (target - numParameters), normalised, [&] (ParamIndex i, float plain)
            {
                if (auto* p = owners[(size_t) i].parameter)
                    hold (i, p->getNormalisableRange().convertTo0to1 (plain), values);
            });
        mailbox[(size_t) target].store ({ normalised, serial }); // after owning: written only while owned
    }
    return bound;
}

void MidiLearn::hold (int parameter, float normalised, ParameterValues& values) noexcept
{
    auto& owner = owners[(size_t) parameter];
    if (owner.parameter == nullptr)
        return;
    auto& value = values[(size_t) parameter];
    if (const auto plain = writtenPlain (*owner.parameter, normalised); ! juce::approximatelyEqual (plain, value))
        value = plain;
    held[(size_t) parameter] = value;
    owner.owner.store (serial);
}
} // namespace gribb
