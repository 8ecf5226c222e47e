#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace gribb::quirks
{
/** A VST3 host may hand each edit that the plug-in reported back to the plug-in's processing some
    blocks later, as an automation write of its own: Ardour does so while it plays or exports. By
    then a controller may have moved on, so the echo can carry an older value. This remembers one
    parameter's last edits and tells an echo of one, within a few blocks, from the host's own
    write. Atomics only: reported and forget on one thread, classify and latest on any. */
class Vst3EditEcho
{
public:
    static constexpr std::uint32_t remembered = 16, withinBlocks = 32;
    enum class Write { hostsOwn, echoOfLatest, echoOfOlder };
    /** The plug-in reported `value` (normalised), which the parameter reads back as `onStep`. */
    void reported (float value, float onStep, std::uint32_t block) noexcept
    {
        auto& edit = edits[count.load() % remembered];
        edit.value.store (value);
        edit.onStep.store (onStep);
        edit.block.store (block);
        count.fetch_add (1);
    }
    Write classify (float value, std::uint32_t block) const noexcept
    {
        const std::equal_to<float> same;
        for (std::uint32_t n = count.load(), back = 1; back <= n && back <= remembered; ++back)
            if (const auto& e = edits[(n - back) % remembered];
                block - e.block.load() <= withinBlocks && (same (e.value.load(), value) || same (e.onStep.load(), value)))
                return back == 1 ? Write::echoOfLatest : Write::echoOfOlder;
        return Write::hostsOwn;
    }
    float latest() const noexcept { return edits[(count.load() - 1) % remembered].value.load(); }
    void forget() noexcept { count.store (0); }

private:
    struct Edit { std::atomic<float> value { 0.0f }, onStep { 0.0f }; std::atomic<std::uint32_t> block { 0 }; };
    std::array<Edit, remembered> edits {};
    std::atomic<std::uint32_t> count { 0 };
};
} // namespace gribb::quirks
