// What the window does: macro maps, the program selector, the page switch and the chicken's frame
// choice.
#include <gtest/gtest.h>

#include "editor/GribbTazoAudioProcessorEditor.h"
#include "processor/GribbTazoAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScratchFolder.h"
#include "processor/UserPresets.h"

using gribb::test::plainValue;

namespace
{
/** Remembers every parameter change the host would be told about. */
struct HostNotifications : juce::AudioProcessorListener
{
    // Only the parameter index is kept. Duplicates stay, so one parameter written twice appears
    // twice.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
    // Processor-wide changes are ignored: only per-parameter notifications count as writes.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    juce::Array<int> changed;
};

// One knob position and the plain parameter values it must produce. crush picks the CRUSH knob,
// and false picks WARP.
struct MacroCase
{
    bool crush;
    float position;
    std::vector<std::pair<const char*, float>> expected;
};

// The middle rows lie halfway between the 0 and 1 rows for each target. bitDepth goes from 16 to
// 3, giving 9.5 at 0.5, and drive goes from 1 to 40, giving 20.5.
const MacroCase macroCases[] = {
    { true, 0.0f, { { "bitDepth", 16.0f }, { "drive", 1.0f }, { "hardClip", 0.0f } } },
    { true, 0.5f, { { "bitDepth", 9.5f }, { "drive", 20.5f }, { "hardClip", 0.425f } } },
    { true, 1.0f, { { "bitDepth", 3.0f }, { "drive", 40.0f }, { "hardClip", 0.85f } } },
    { false, 0.0f, { { "lfoRate", 0.5f }, { "lfoToFm", 0.0f }, { "fmIndex", 0.0f }, { "lfoToCutoff", 0.0f } } },
    { false, 0.5f, { { "lfoRate", 9.25f }, { "lfoToFm", 0.5f }, { "fmIndex", 7.0f }, { "lfoToCutoff", 0.4f } } },
    { false, 1.0f, { { "lfoRate", 18.0f }, { "lfoToFm", 1.0f }, { "fmIndex", 14.0f }, { "lfoToCutoff", 0.8f } } },
};
} // namespace

TEST (EditorBehaviour, MacroKnobsWriteTheirTargetsThroughTheHost)
{
    // Each case builds a fresh processor and editor, so one case's writes cannot satisfy the next.
    for (const auto& c : macroCases)
    {
        SCOPED_TRACE ((c.crush ? "CRUSH at " : "WARP at ") + juce::String (c.position));
        GribbTazoAudioProcessor processor;
        GribbTazoAudioProcessorEditor editor (processor);

        // Start every target away from the value the knob will write.
        for (const auto& [id, value] : c.expected)
            processor.parameters.getParameter (id)->setValueNotifyingHost (value > 0.5f ? 0.0f : 0.9f);

        // The listener is attached only after the starting values are set, so it sees only the
        // knob's writes.
        HostNotifications host;
        processor.addListener (&host);
        auto& knob = c.crush ? editor.getCrushKnob() : editor.getWarpKnob();
        // A move away and back, so that position 0 is a change of value as well.
        knob.setValue (0.25, juce::dontSendNotification);
        // The synchronous notification has the knob's writes finish before the listener is
        // removed.
        knob.setValue (c.position, juce::sendNotificationSync);
        processor.removeListener (&host);

        for (const auto& [id, value] : c.expected)
        {
            // The tolerance grows with the value and is never below 1e-4: drive at 40 allows
            // 0.004.
            EXPECT_NEAR (plainValue (processor, id), value, 1.0e-4f * juce::jmax (1.0f, value)) << id;
            const auto index = processor.parameters.getParameter (id)->getParameterIndex();
            // A matching value is not enough. The write must also reach the host as a notification
            // for that parameter's index.
            EXPECT_TRUE (host.changed.contains (index)) << id << " was not written through the host";
        }
    }
}

TEST (EditorBehaviour, EachMacroWritesOnlyItsOwnTargets)
{
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);

    // CRUSH at full must leave WARP's targets lfoRate and fmIndex at 2 and 0.
    editor.applyCrush (1.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "lfoRate"), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "fmIndex"), 0.0f);

    // WARP at full must keep CRUSH's bitDepth of 3. It must also leave cutoff, which neither
    // knob's table above names, at 12000.
    editor.applyWarp (1.0f);
    EXPECT_NEAR (plainValue (processor, "bitDepth"), 3.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (plainValue (processor, "cutoff"), 12000.0f);
}

TEST (EditorBehaviour, OpeningTheWindowWritesNoParameterAndShowsKnobsAtZero)
{
    GribbTazoAudioProcessor processor;
    processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.7f);
    processor.parameters.getParameter ("cutoff")->setValueNotifyingHost (0.3f);

    // A snapshot of every normalised value after the two edits, compared one by one at the end.
    juce::Array<float> before;
    for (auto* p : processor.getParameters())
        before.add (p->getValue());

    HostNotifications host;
    processor.addListener (&host);
    {
        // The editor is made through the processor's own factory, as a host would make it. It is
        // destroyed at the end of this block, before the listener is removed.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<GribbTazoAudioProcessorEditor*> (editor.get()), nullptr);
        auto& ours = static_cast<GribbTazoAudioProcessorEditor&> (*editor);
        // Both knobs show 0 although drive, a CRUSH target, was moved to 0.7 before the window
        // opened.
        EXPECT_EQ (ours.getCrushKnob().getValue(), 0.0);
        EXPECT_EQ (ours.getWarpKnob().getValue(), 0.0);
        // The technical page is shown as well, so its updates fall inside the watched time.
        ours.showTechnicalPage (true);
        // The page's async updates and the window's timers (every 30 ms) have had their chance
        // to write when a timer of that period, started now, has fired twice.
        EXPECT_TRUE (gribb::test::pumpUntilTimerTicks (30, 2, "the window's timers with the technical page shown"));
    }
    processor.removeListener (&host);

    // No notification at all, and every value bit-identical: EXPECT_EQ on floats, with no
    // tolerance.
    EXPECT_TRUE (host.changed.isEmpty());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (processor.getParameters()[i]->getValue(), before[i]) << i;
}

namespace
{
/** A processor that records the program changes the window asks for. */
struct RecordingProcessor : GribbTazoAudioProcessor
{
    // Both program entry points only record the index, so no program is ever applied and every
    // request can be checked. current is what the editor reads back.
    int getCurrentProgram() override { return current; }
    void setCurrentProgram (int index) override { requested.add (index); }
    void selectProgram (int index) override { requested.add (index); }

    int current = 0;
    juce::Array<int> requested;
};

// The number of entries the selector is expected to list.
int numListedPrograms() { return GribbTazoAudioProcessor::getProgramNames().size(); }
} // namespace

TEST (EditorBehaviour, ProgramSelectorListsTheProgramsAndShowsTheCurrentOne)
{
    const auto names = GribbTazoAudioProcessor::getProgramNames();
    RecordingProcessor processor;
    // Starting on the last program keeps the expected selection away from the first item.
    processor.current = names.size() - 1;
    GribbTazoAudioProcessorEditor editor (processor);
    auto& box = editor.getProgramBox();

    EXPECT_EQ (box.getNumItems(), numListedPrograms());
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        // Item IDs are one-based: item i has ID i + 1, since a ComboBox reserves ID 0 for no
        // selection.
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), names[i]);
    }

    // The last program, names.size() - 1, shows as ID names.size().
    EXPECT_EQ (box.getSelectedId(), names.size());
    EXPECT_TRUE (processor.requested.isEmpty()) << "opening the window must not change the program";

    // A later program change by the host shows within one tick of the window's timer.
    processor.current = 0;
    // Only current changes, with no call into the editor, so the box can follow only by reading
    // getCurrentProgram on its timer.
    EXPECT_TRUE (gribb::test::pumpUntil ([&] { return box.getSelectedId() == 1; }, "the selector to follow the host's program 1"));
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_TRUE (processor.requested.isEmpty()) << "following the host must not change the program";
}

TEST (EditorBehaviour, ChoosingAProgramSelectsIt)
{
    RecordingProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);
    auto& box = editor.getProgramBox();
    const auto last = box.getNumItems();
    ASSERT_GE (last, 1);

    // Item ID n is program n - 1: the last item, then (with the factory table) the third.
    box.setSelectedId (0, juce::dontSendNotification);
    // The box was cleared without notification, so selecting the last ID is a change and is
    // reported. With 12 items, the request is program 11.
    box.setSelectedId (last, juce::sendNotificationSync);
    juce::Array<int> expected { last - 1 };
    if (last >= 3)
    {
        // ID 3 asks for program 2. This step runs only when at least three items exist.
        box.setSelectedId (3, juce::sendNotificationSync);
        expected.add (2);
    }

    // The requests must match exactly and in order: none from the silent clear or from opening the
    // window.
    EXPECT_EQ (processor.requested, expected);
}

// ComboBox reports only a change of item; the selector reports every choice made in its menu, so
// choosing the program it already shows applies that program again, over edits made since.
TEST (EditorBehaviour, ChoosingTheShownProgramAppliesItAgain)
{
    // programBefore is the zero-based program first chosen through the menu, or -1 for none.
    // editsFirst moves cutoff so that applying the program again has an edit to undo.
    struct Case { const char* name; int programBefore; bool editsFirst; };
    const Case cases[] = {
        { "a new window shows program 1, never applied", -1, false },
        { "program 9 chosen in the window, then edited by hand", 8, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GribbTazoAudioProcessor processor;
        GribbTazoAudioProcessorEditor editor (processor);
        auto& box = editor.getProgramBox();

        // menuFinished takes the one-based item ID, as the menu returns it.
        if (c.programBefore >= 0)
            box.menuFinished (c.programBefore + 1);

        auto& cutoff = *processor.parameters.getParameter ("cutoff");
        if (c.editsFirst)
            cutoff.setValueNotifyingHost (0.1f);

        // The ID the box shows: item 1 in the first case and item 9 in the second.
        const int shown = box.getSelectedId();
        const int program = shown - 1;
        // The same ID is chosen again. A plain ComboBox would report nothing here, so this tests
        // the selector's own reporting.
        box.menuFinished (shown);

        EXPECT_EQ (box.getSelectedId(), shown);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        // Every value of that program must be in place again, so the hand edit to cutoff has been
        // overwritten.
        for (const auto& [id, value] : GribbTazoAudioProcessor::getProgramValues (program))
            EXPECT_NEAR (processor.parameters.getRawParameterValue (id)->load(), value,
                         1.0e-4f * std::max (1.0f, std::abs (value))) << id;
    }

    // A menu closed without a choice changes nothing.
    RecordingProcessor recording;
    GribbTazoAudioProcessorEditor editor (recording);
    // An ID of 0 is the menu closed without a choice.
    editor.getProgramBox().menuFinished (0);
    EXPECT_TRUE (recording.requested.isEmpty());
}

TEST (EditorBehaviour, PageButtonSwitchesToTheTechnicalPageAndBack)
{
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);
    // The toggle state of this button must mirror the page shown.
    auto& button = editor.getHoodButton();

    // These components belong only to the main page. They must be hidden exactly when the
    // technical page is shown.
    juce::Array<juce::Component*> mainPage { &editor.getChicken(), &editor.getCrushKnob(), &editor.getWarpKnob(),
                                             &editor.getCrushLabel(), &editor.getWarpLabel(), &editor.getTitleLabel() };

    auto expectPage = [&] (bool technical)
    {
        EXPECT_EQ (editor.isShowingTechnicalPage(), technical);
        EXPECT_EQ (button.getToggleState(), technical);
        EXPECT_EQ (editor.getTechnicalPanel().isVisible(), technical);
        for (auto* c : mainPage)
            EXPECT_EQ (c->isVisible(), ! technical);
        EXPECT_TRUE (button.isVisible());
        EXPECT_TRUE (editor.getProgramBox().isVisible());
        // Each page has its own fixed size and aspect ratio, 980 by 640 and 620 by 560. The size
        // limits are the same on both pages.
        EXPECT_EQ (editor.getWidth(), technical ? 980 : 620);
        EXPECT_EQ (editor.getHeight(), technical ? 640 : 560);
        EXPECT_DOUBLE_EQ (editor.getConstrainer()->getFixedAspectRatio(), technical ? 980.0 / 640.0 : 620.0 / 560.0);
        EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 480);
        EXPECT_EQ (editor.getConstrainer()->getMinimumHeight(), 430);
        EXPECT_EQ (editor.getConstrainer()->getMaximumWidth(), 1600);
        EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 1050);
    };

    expectPage (false);
    EXPECT_TRUE (editor.isResizable());

    // Two rounds show that switching back and forth leaves nothing behind. Each time, the 700 by
    // 632 size set before the switch gives way to the page's own size.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        editor.setSize (700, 632); // a size the user chose is not kept across a switch
        // The click is only posted, so the message loop must run before the page changes.
        button.triggerClick(); // handled on the message loop
        EXPECT_TRUE (gribb::test::pumpUntilHandled ("the page button's click"));
        expectPage (true);

        button.triggerClick();
        EXPECT_TRUE (gribb::test::pumpUntilHandled ("the page button's click"));
        expectPage (false);
        // Back on the main page, the chicken's bounds are those of the 620 by 560 layout, whatever
        // size was set before.
        EXPECT_EQ (editor.getChicken().getBounds(), juce::Rectangle<int> (38, 124, 544, 248));
    }
}

TEST (EditorBehaviour, PageButtonLiesInFrontOfTheTechnicalPanel)
{
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);
    editor.setVisible (true);
    editor.showTechnicalPage (true);

    // The order is back to front: the panel covers the main page's components, and the page button
    // lies above the panel.
    const juce::Array<juce::Component*> expectedOrder {
        &editor.getChicken(),    &editor.getTitleLabel(), &editor.getCrushKnob(),      &editor.getCrushLabel(),
        &editor.getWarpKnob(),   &editor.getWarpLabel(),  &editor.getProgramBox(),     &editor.getTechnicalPanel(),
        &editor.getHoodButton(),
    };
    // Back to front, leaving out the corner resizer that the editor adds for itself.
    juce::Array<juce::Component*> children;
    // The corner resizer is skipped, so the expected order does not depend on where the editor
    // adds it.
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            children.add (child);
    EXPECT_EQ (children, expectedOrder);

    const auto buttonCentre = editor.getHoodButton().getBounds().getCentre();
    // A hit test at the button's centre must find the button and not the panel beneath it.
    EXPECT_EQ (editor.getComponentAt (buttonCentre), &editor.getHoodButton());
}

namespace
{
/** Stands in for a component's cached image and counts the repaint requests that reach it. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // Both invalidate calls count one request and return false. paint draws nothing, so only the
    // count matters.
    bool invalidateAll() override { ++requests; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return false; }
    void releaseResources() override {}
    int requests = 0;
};
} // namespace

// With 30 frames, the frame is the level times 30, rounded down and held to 0..29. For example,
// 0.15 gives 4.5 and so frame 4, 1/30 is just frame 1, 1 and 7 stay at 29, and -1 and NaN give
// frame 0.
TEST (RoastingChickenTest, LevelToFrame)
{
    const std::pair<float, int> cases[] = {
        { -1.0f, 0 },  { 0.0f, 0 },           { 1.0f / 30.0f - 1.0e-4f, 0 }, { 1.0f / 30.0f, 1 }, { 0.15f, 4 },
        { 0.5f, 15 },  { 0.999f, 29 },        { 1.0f, 29 },                  { 7.0f, 29 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    GribbTazoAudioProcessor processor;
    RoastingChicken chicken (processor);
    EXPECT_TRUE (chicken.isTimerRunning());
    // The chicken reads roastLevel on a 33 ms timer, about 30 times a second.
    EXPECT_EQ (chicken.getTimerInterval(), 33);
    EXPECT_EQ (chicken.getCurrentFrame(), 0);

    for (auto [level, frame] : cases)
    {
        SCOPED_TRACE (level);
        processor.roastLevel.store (level);
        // timerCallback is called directly, so each step shows the stored level without waiting
        // for the timer.
        chicken.timerCallback();
        EXPECT_EQ (chicken.getCurrentFrame(), frame);
        // The static mapping must agree with the frame the component shows.
        EXPECT_EQ (RoastingChicken::frameForLevel (level, 30), frame);
    }
}

TEST (RoastingChickenTest, FollowsTheLevelOnItsOwnTimer)
{
    GribbTazoAudioProcessor processor;
    RoastingChicken chicken (processor);
    processor.roastLevel.store (0.5f);
    // The last argument describes the current frame when the wait runs out.
    EXPECT_TRUE (gribb::test::pumpUntil ([&] { return chicken.getCurrentFrame() == 15; }, "the chicken's frame 15", gribb::test::defaultDeadline,
                                         [&] { return "frame " + std::to_string (chicken.getCurrentFrame()); }));
    EXPECT_EQ (chicken.getCurrentFrame(), 15);
}

TEST (RoastingChickenTest, RepaintsOnlyWhenTheFrameChanges)
{
    GribbTazoAudioProcessor processor;
    RoastingChicken chicken (processor);
    // With the timer stopped, only the direct timerCallback calls below move the frame.
    chicken.stopTimer();
    chicken.setBounds (0, 0, 300, 300);
    chicken.setVisible (true);
    auto* counter = new RepaintCounter();
    chicken.setCachedComponentImage (counter); // the chicken owns it from here
    // Reset after installing, so any request made during setup is not counted.
    counter->requests = 0;

    struct Step
    {
        float level;
        int frame;
        int requests; // repaint requests so far
    };
    // 0.134 .. 0.166 lie in frame 4's band; 0.9 is frame 27; 0 goes back to frame 0.
    const Step steps[] = { { 0.0f, 0, 0 },   { 0.02f, 0, 0 },   { 0.134f, 4, 1 }, { 0.15f, 4, 1 },
                           { 0.166f, 4, 1 }, { 0.14f, 4, 1 },   { 0.9f, 27, 2 },  { 0.9f, 27, 2 },
                           { 0.0f, 0, 3 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.level);
        processor.roastLevel.store (step.level);
        chicken.timerCallback();
        EXPECT_EQ (chicken.getCurrentFrame(), step.frame);
        // Requests rise only on a change of frame (0 to 4, 4 to 27, 27 to 0), three in all,
        // however much the level moves within a frame.
        EXPECT_EQ (counter->requests, step.requests);
    }
}

namespace
{
/** A change made while the window is open by someone other than the window, and what the
    selector must show afterwards. */
struct OutsideChange
{
    const char* what;
    // Performs the change on the processor, given the folder that holds the saved user preset.
    std::function<void (GribbTazoAudioProcessor&, const juce::File& presetFolder)> make;
    // The text the program box must show after the change.
    std::function<juce::String (const juce::File& presetFolder)> shown;
};

// The saved state of a fresh processor set to this program, to be restored into another processor.
juce::MemoryBlock stateAtProgram (int program)
{
    GribbTazoAudioProcessor source;
    source.setCurrentProgram (program);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

juce::String programName (int index) { return GribbTazoAudioProcessor::getProgramNames()[index]; }

// Each change starts from program 7 in the test below, so each shown text differs from the
// starting one.
const OutsideChange outsideChanges[] = {
    { "a program chosen by the host",
      [] (auto& p, auto&) { p.setCurrentProgram (4); },
      [] (auto&) { return programName (4); } },
    { "a restored state",
      [] (auto& p, auto&) { const auto state = stateAtProgram (12); p.setStateInformation (state.getData(), (int) state.getSize()); },
      [] (auto&) { return programName (12); } },
    { "a user preset loaded elsewhere",
      [] (auto& p, const juce::File& folder) { p.setCurrentProgram (2); gribb::loadUserPresetFile (p, folder.getChildFile ("Bass/Round.gribbpreset")); },
      [] (auto&) { return juce::String ("Bass/Round"); } },
    { "a restored state after a user preset (an undo)",
      [] (auto& p, const juce::File& folder) {
          // The state comes from a separate processor at program 0, so restoring it must replace
          // the preset just loaded and show a factory name again.
          const auto state = stateAtProgram (0);
          gribb::loadUserPresetFile (p, folder.getChildFile ("Bass/Round.gribbpreset"));
          p.setStateInformation (state.getData(), (int) state.getSize()); },
      [] (auto&) { return programName (0); } },
};
} // namespace

TEST (EditorBehaviour, TheSelectorFollowsChangesMadeOutsideTheWindowWithinOneTick)
{
    // XDG_DATA_HOME points at a scratch folder for the test, and the user preset is saved beneath
    // it.
    const gribb::test::ScratchXdgHome dataHome ("XDG_DATA_HOME", "gribb-data-home");
    const auto folder = dataHome.folder.getChildFile ("Gribb Tazo/Presets");
    {
        GribbTazoAudioProcessor maker;
        maker.setCurrentProgram (9);
        // The preset holds program 9's values under the name Bass/Round. An empty result is taken
        // as success.
        ASSERT_TRUE (gribb::saveUserPreset (maker, folder, "Bass/Round").isEmpty());
    }

    for (const auto& change : outsideChanges)
    {
        SCOPED_TRACE (change.what);
        GribbTazoAudioProcessor processor;
        // Program 7 is the starting point that every change must move the box away from.
        processor.setCurrentProgram (7);
        GribbTazoAudioProcessorEditor editor (processor);
        ASSERT_EQ (editor.getProgramBox().getText(), programName (7));

        HostNotifications host;
        processor.addListener (&host);
        change.make (processor, folder);
        // Notifications from the change itself are cleared. Only those that follow from the window
        // count.
        host.changed.clear();
        // The window's timer ticks every 30 ms: the selector shows the change, and the ticks after
        // it (those of a timer of that period, started now, fired twice) wrote nothing.
        gribb::test::pumpUntil ([&] { return editor.getProgramBox().getText() == change.shown (folder); }, "the selector to show the change");
        EXPECT_TRUE (gribb::test::pumpUntilTimerTicks (30, 2, "the window's timer after the change"));
        processor.removeListener (&host);

        // The wait above is not asserted, so this check reports whether the box got there.
        EXPECT_EQ (editor.getProgramBox().getText(), change.shown (folder));
        // Showing the new program must write no parameter back to the host.
        EXPECT_TRUE (host.changed.isEmpty()) << "showing the program must write nothing";
    }
}
