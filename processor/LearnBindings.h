#pragma once

#include <atomic>

#include <juce_data_structures/juce_data_structures.h>

#include "model/MacroMaps.h"

namespace gribb
{
/** What a controller can be learned to: the parameters (their table indices), then CRUSH and WARP. */
inline constexpr int crushLearnTarget = numParameters, warpLearnTarget = numParameters + 1;
inline constexpr int numLearnTargets = numParameters + numMacros;

/** A controller (0..119) on a MIDI channel (1..16, or 0 for any), or nothing (controller -1). */
struct ControllerBinding
{
    int controller = -1, channel = 0;
    bool isBound() const noexcept { return controller >= 0; }
    bool operator== (const ControllerBinding& o) const noexcept { return controller == o.controller && channel == o.channel; }
};

/** Which controller each target follows (a controller follows one target at most), and the target
    waiting to learn the next one; any thread, each binding one atomic word. The controllers that
    the voices or JUCE's MPE handling read are refused: pressure, timbre, the pedals, RPN messages. */
class LearnBindings
{
public:
    static constexpr int highestLearnableController = 119;
    /** Why a controller cannot be learned (a short phrase), or nullptr when it can. */
    static const char* whyNotLearnable (int controller) noexcept;
    static std::array<int, 12> refusedControllers() noexcept { return { 6, 38, 64, 66, 70, 74, 98, 99, 100, 101, 102, 106 }; }
    static juce::String describe (ControllerBinding binding); // "CC 21 (ch any)", "CC 7 (ch 3)"; empty for none
    static juce::String targetName (int target);              // the parameter's name, "CRUSH" or "WARP"

    /** The target learns the next learnable controller, in place of any other target waiting. */
    void startLearning (int target) noexcept { if (isTarget (target)) { refused.store (-1); learning.store (target); } }
    void stopLearning() noexcept { learning.store (-1); }
    int learningTarget() const noexcept { return learning.load(); } // -1 for none
    /** The controller last refused while a target waited to learn, or -1 (cleared when learning starts). */
    int lastRefusedController() const noexcept { return refused.load(); }
    /** Audio thread: a controller arrived; the target waiting to learn takes it if it can. */
    void offer (int controller) noexcept;

    ControllerBinding bindingOf (int target) const noexcept { return isTarget (target) ? bindings[(size_t) target].load() : ControllerBinding {}; }
    /** Binds a learnable controller, taking it from any other target; false (and no change) for a
        target or channel out of range or a controller that cannot be learned. */
    bool bind (int target, ControllerBinding b) noexcept
    {
        const bool bindable = isTarget (target) && whyNotLearnable (b.controller) == nullptr && b.channel >= 0 && b.channel <= 16;
        if (bindable)
            take (target, b);
        return bindable;
    }
    void forget (int target) noexcept { if (isTarget (target)) take (target, {}); }
    void forgetAll() noexcept { for (int target = 0; target < numLearnTargets; ++target) forget (target); }
    /** Counts the bindings made and forgotten, so that a window notices a learned controller. */
    juce::uint32 bindingChanges() const noexcept { return changes.load(); }

    /** The saved state's element: <MIDI_LEARN> with <BINDING target="cutoff" controller="21" channel="0"/>. */
    static const juce::Identifier stateType;
    /** Adds the element only when something is bound: without bindings, the state of a version before MIDI learn. */
    void addToState (juce::ValueTree& state) const;
    /** Takes every such element out of a restored tree (the parameter state never holds one) and
        binds as the first says; a binding of no target, or of a controller or channel that cannot
        be bound, is skipped; a target's or a controller's first binding counts. */
    void restoreFromState (juce::ValueTree& state);

private:
    static bool isTarget (int target) noexcept { return target >= 0 && target < numLearnTargets; }
    void take (int target, ControllerBinding binding) noexcept;

    std::array<std::atomic<ControllerBinding>, numLearnTargets> bindings {};
    std::atomic<int> learning { -1 }, refused { -1 };
    std::atomic<juce::uint32> changes { 0 };
    static_assert (std::atomic<ControllerBinding>::is_always_lock_free);
};
} // namespace gribb
