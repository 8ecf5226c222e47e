// The built VST3 with a host's threads at work together, for ThreadSanitizer: an audio thread
// renders notes through the wrapper while the message thread opens and closes the window in a
// desktop window (both pages, knobs turned, the chicken animating), picks programs through the
// host's program list and in the window, and saves and restores the state, and a third thread
// writes parameters as the host's automation does.
#include <gtest/gtest.h>

#include "support/AudioThread.h"
#include "support/AutomationThread.h"
#include "support/HostedPlugin.h"
#include "support/MessagePump.h"
#include "support/ThreadRace.h"
#include "support/XClientSetUp.h"
#include "support/XInput.h"

namespace
{
/** The first child of the given type, searched depth first. */
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;
        if (auto* found = findChild<ComponentType> (*child))
            return found;
    }
    return nullptr;
}
} // namespace

TEST (Vst3Threads, WindowProgramsStateAndAutomationWhileAudioRuns)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        << "no X display: run this test under scripts/with-xvfb.sh";

    gribb::test::HostedPlugin hosted (gribb::test::vst3Bundle(), 48000.0, 256);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    auto& plugin = *hosted.instance;
    ASSERT_TRUE (gribb::render::setOutputChannels (plugin, 2));
    plugin.prepareToPlay (48000.0, 256);

    {
        gribb::test::AudioThread audio (plugin, true);
        gribb::test::AutomationThread automation (plugin);

        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE (round);
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);

            juce::Component window ("host window");
            window.setSize (editor->getWidth(), editor->getHeight());
            window.addAndMakeVisible (*editor);
            window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            window.setVisible (true);
            EXPECT_TRUE (gribb::test::pumpUntil ([&] { return editor->isShowing(); }, "the window to show"));
            EXPECT_TRUE (gribb::test::pumpWhileThreadsRun (audio, &automation, 8, "the opened window's first timers"));

            // The window's own controls, reached through the wrapper's editor: the macro knobs, the
            // page button and the program selector.
            if (auto* knob = findChild<juce::Slider> (*editor))
                knob->setValue (knob->getMinimum() + (knob->getMaximum() - knob->getMinimum()) * 0.2 * round,
                                juce::sendNotificationSync);
            if (auto* page = findChild<juce::TextButton> (*editor))
            {
                // A click is handled on the message loop (triggerClick posts it).
                page->triggerClick();
                EXPECT_TRUE (gribb::test::pumpUntilHandled ("the page button's click"));
                EXPECT_TRUE (gribb::test::pumpWhileThreadsRun (audio, &automation, 4, "the technical page"));
                page->triggerClick();
            }
            if (auto* programs = findChild<juce::ComboBox> (*editor))
                programs->setSelectedItemIndex ((round * 7 + 2) % 20, juce::sendNotificationSync);
            EXPECT_TRUE (gribb::test::pumpUntilHandled ("the second click and the program's updates"));
            EXPECT_TRUE (gribb::test::pumpWhileThreadsRun (audio, &automation, 8, "the window after its own controls moved"));

            // The host's program list and its project state.
            plugin.setCurrentProgram ((round * 5 + 3) % 20);
            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            plugin.setStateInformation (state.getData(), (int) state.getSize());
            EXPECT_TRUE (gribb::test::pumpWhileThreadsRun (audio, &automation, 8, "the window after the host's program and state"));

            EXPECT_TRUE (gribb::test::pumpUntilQuiet ("nothing left to handle before the editor is deleted"));
            window.removeChildComponent (editor.get());
            editor.reset();
            EXPECT_TRUE (gribb::test::pumpUntilHandled ("the closed window's messages"));
        }

        audio.stop();
        EXPECT_GT (audio.blocksRendered(), 20);
        EXPECT_TRUE (audio.allFinite());
        EXPECT_GT (automation.writes(), 20);
    }

    plugin.releaseResources();
    EXPECT_EQ (gribb::test::xErrorCount(), 0);
}
