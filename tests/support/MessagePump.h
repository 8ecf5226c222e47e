#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <functional>
#include <iostream>
#include <string>

#include <juce_events/juce_events.h>

namespace juce::detail
{
// JUCE's Linux message loop step (declared in juce_events, not in its public headers).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace gribb::test
{
/** Runs the message loop on this (the message) thread for the given time: timers, async updates
    and repaints happen as in a host. The tests wait with pumpUntil, which runs this in short
    steps until what they need has happened. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** The deadline of a wait unless a test names another: the display and the processors are
    shared with other work, which on a busy machine may hold a step for seconds. */
constexpr std::chrono::milliseconds defaultDeadline { 10000 };

/** Runs the message loop until the condition holds, for at most `deadline`; returns whether it
    held. On timeout it prints what it waited for (`what`) and, when `seen` is given, the state it
    saw last, so that a failed wait says where it stopped:
        TIMEOUT: waited 10 s for the menu to open; last seen: 3 windows */
inline bool pumpUntil (const std::function<bool()>& condition, const std::string& what = "a condition",
                       std::chrono::milliseconds deadline = defaultDeadline,
                       const std::function<std::string()>& seen = {})
{
    const auto start = std::chrono::steady_clock::now();
    while (! condition())
    {
        if (std::chrono::steady_clock::now() - start >= deadline)
        {
            if (condition())
                return true;
            std::cerr << "TIMEOUT: waited " << (double) deadline.count() / 1000.0 << " s for " << what;
            if (seen)
                std::cerr << "; last seen: " << seen();
            std::cerr << std::endl;
            return false;
        }
        pumpMessages (10);
    }
    return true;
}

/** Runs the message loop until every message posted before this call (an async update, a
    callAsync, a posted repaint) has been handled: a message posted now is handled after them. */
inline bool pumpUntilHandled (const std::string& what = "the messages posted so far to be handled")
{
    auto handled = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([handled] { handled->store (true); });
    return pumpUntil ([handled] { return handled->load(); }, what);
}

/** Runs the message loop until a timer with the given interval, started now, has fired `ticks`
    times. A timer of the window's that runs already with that interval or a shorter one has then
    fired at least as often (JUCE's timer thread calls the timers in the order they fall due), so a
    check that something does NOT happen on the window's timers runs after they had their chance,
    however late a busy machine handles them. */
inline bool pumpUntilTimerTicks (int intervalMs, int ticks, const std::string& what)
{
    struct Counter final : juce::Timer
    {
        void timerCallback() override { ++fired; }
        int fired = 0;
    } counter;
    counter.startTimer (intervalMs);
    return pumpUntil ([&] { return counter.fired >= ticks; }, what, defaultDeadline + std::chrono::milliseconds (intervalMs * ticks),
                      [&] { return std::to_string (counter.fired) + " ticks"; });
}
} // namespace gribb::test
