// A user preset chosen in the plug-in's own window, as a host sees it: the built VST3 is loaded
// through JUCE's plug-in hosting, its window is shown on the virtual display, and the
// selector's menu is opened with a real click and answered with real keys (xdotool). The preset
// lies in the shared folder ($XDG_DATA_HOME/Gribb Tazo/Presets); loading it must reach the host as
// an edit of every parameter, set the values it holds, and leave the host's program alone.
#include <gtest/gtest.h>

#include <set>

#include "support/HostedPlugin.h"
#include "support/MessagePump.h"
#include "OfflineRenderer.h"
#include "PluginLoader.h"
#include "support/PluginBundles.h"
#include "support/ScratchFolder.h"
#include "support/XClientSetUp.h"
#include "support/XInput.h"

namespace
{
/** The preset the Standalone's window test loads too: what a user saved in another format. */
juce::File sharedPreset() { return juce::File (GRIBB_SOURCE_DIR).getChildFile ("tests/support/fixtures/Shared.gribbpreset"); }

struct EditCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { edited.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::set<int> edited;
};

} // namespace

TEST (UserPresetHosted, APresetChosenInTheWindowReachesTheHostAsEdits)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        << "no X display: run this test under scripts/with-xvfb.sh";

    const gribb::test::ScratchXdgHome dataHome ("XDG_DATA_HOME", "gribb-hosted-presets");
    ASSERT_TRUE (dataHome.folder.getChildFile ("Gribb Tazo/Presets").createDirectory().wasOk());
    ASSERT_TRUE (dataHome.folder.getChildFile ("Gribb Tazo/Presets/Shared.gribbpreset").replaceWithText (sharedPreset().loadFileAsString()));

    // The same code runs in the LV2 and the Standalone (whose window test loads a preset from the
    // same folder); JUCE's LV2 hosting shows that window in a way this test does not drive yet.
    const std::pair<const char*, juce::File> formats[] = {
        { "VST3", gribb::test::vst3Bundle() },
    };

    for (const auto& [format, bundle] : formats)
    {
        SCOPED_TRACE (format);
        gribb::render::PluginLoader loader;
        juce::String error;
        auto plugin = loader.load (bundle, 48000.0, 256, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (48000.0, 256);

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        juce::Component window ("host window");
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setTopLeftPosition (100, 100);
        window.setVisible (true);
        // The plug-in's window drawn: it takes the click then.
        EXPECT_TRUE (gribb::test::pumpUntil ([&] { return editor->isShowing() && gribb::test::showsDrawing (editor->getScreenBounds()); },
                                             "the plug-in's window to be drawn"));

        EditCounter host;
        plugin->addListener (&host);
        const auto programBefore = plugin->getCurrentProgram();

        // A click on the selector (30, 30, 400, 36 at 620 x 560) opens the menu with the shown
        // program highlighted; twenty steps down pass the separator to the first preset.
        const auto windowId = juce::String ((juce::int64) (juce::pointer_sized_uint) window.getWindowHandle());
        ASSERT_TRUE (gribb::test::runXAndWaitForWindow ("xdotool mousemove --window " + windowId + " 200 48 click 1"))
            << "the click on the selector opened no menu";
        juce::StringArray keys;
        for (int i = 0; i < 20; ++i)
            keys.add ("Down");
        keys.add ("Return");
        ASSERT_TRUE (gribb::test::pressKeys (keys));
        gribb::test::pumpUntil ([&] { return host.edited.size() >= 22; }, "22 edits to reach the host", gribb::test::defaultDeadline,
                                [&] { return std::to_string (host.edited.size()) + " edits"; });
        // Any edit beyond the 22 comes from the same load, on the message loop or on the window's
        // timer (the program follower's, every 30 ms): both have run when a timer of that period
        // started now has fired twice.
        EXPECT_TRUE (gribb::test::pumpUntilTimerTicks (30, 2, "the window's timers after the load"));

        plugin->removeListener (&host);
        EXPECT_EQ ((int) host.edited.size(), 22) << "every parameter reaches the host as an edit";
        EXPECT_EQ (plugin->getCurrentProgram(), programBefore);

        const std::pair<const char*, float> expected[] = { { "Cutoff", 2200.0f }, { "Analog Drive", 18.0f }, { "Reactive Roast", 0.25f } };
        for (const auto& [name, value] : expected)
        {
            auto* parameter = gribb::test::parameterNamed (*plugin, name);
            ASSERT_NE (parameter, nullptr) << name;
            EXPECT_NEAR (parameter->getCurrentValueAsText().getFloatValue(), value, 0.01f * value) << name;
        }

        EXPECT_TRUE (gribb::test::pumpUntilQuiet ("nothing left to handle before the editor is deleted"));
        editor.reset();
        window.removeFromDesktop();
        EXPECT_TRUE (gribb::test::pumpUntilHandled ("the closed window's messages"));
        plugin->releaseResources();
    }
}
