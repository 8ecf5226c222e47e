#pragma once

// The thread-safety tests' waits: the message loop runs while the host's audio thread (and an
// automation thread) go on, for as many of their steps as a step of the test needs, however busy
// the machine.

#include <string>

#include "support/AudioThread.h"
#include "support/AutomationThread.h"
#include "support/MessagePump.h"

namespace gribb::test
{
/** Runs the message loop until the audio thread has rendered `blocks` more blocks and, when an
    automation thread is given, that one has made `blocks` more writes: the window's timers and
    async updates then run while the other threads do. Returns whether they got there. */
inline bool pumpWhileThreadsRun (const AudioThread& audio, const AutomationThread* automation, int blocks, const std::string& what)
{
    const auto blocksBefore = audio.blocksRendered();
    const auto writesBefore = automation != nullptr ? automation->writes() : 0;
    return pumpUntil ([&] { return audio.blocksRendered() >= blocksBefore + blocks
                                   && (automation == nullptr || automation->writes() >= writesBefore + blocks); },
                      what + " (" + std::to_string (blocks) + " audio blocks and automation writes meanwhile)", defaultDeadline,
                      [&] { return std::to_string (audio.blocksRendered() - blocksBefore) + " blocks, "
                                   + std::to_string (automation != nullptr ? automation->writes() - writesBefore : 0) + " writes"; });
}
} // namespace gribb::test
