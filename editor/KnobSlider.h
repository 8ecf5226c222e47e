#pragma once

#include <functional>

#include "editor/MidiLearnable.h"

class ValueBubble;

/** A knob of the window, answering the hands as plug-in knobs do:
      - a drag up or right turns it up, 250 units of travel for the whole range; with Shift held
        a tenth as far (Shift may be pressed or let go during the drag);
      - the wheel turns it by a hundredth of its travel a notch, with Shift a thousandth;
      - a double click, an Alt-click or a Ctrl-click sets it to its default;
      - with the keyboard focus: the arrow keys move it by a hundredth, Page Up and Page Down by a
        tenth, Shift a tenth of those; Home and End take it to its ends; Return opens its value
        box for typing, where it has one (the box is no stop of the Tab key of its own);
      - while hovered, dragged or moved with the keys, the window's bubble shows `describe()`.
    A right click opens its menu (MidiLearnable). Every change made here is one change gesture
    (onDragStart / onDragEnd), as a drag is; `lastGestureWasStep` tells a wheel or key step. */
class KnobSlider : public LearnableSlider,
                   private juce::Timer
{
public:
    KnobSlider();
    ~KnobSlider() override;

    /** The bubble's text: the knob's name and value with its unit. */
    std::function<juce::String()> describe;
    /** The window's bubble (none: no bubble). */
    void setBubble (ValueBubble* newBubble) noexcept { bubble = newBubble; }

    /** Sets the value a double, Alt- or Ctrl-click returns to. */
    void setDefaultValue (double value);
    double getDefaultValue() const { return getDoubleClickReturnValue(); }
    /** Sets the knob to its default, as one gesture. */
    void resetToDefault();
    /** Moves the knob by a fraction of its travel (negative: down), as one gesture, by at least
        one step of its interval, within its range. */
    void stepBy (double proportion);

    /** True while the latest gesture came from the wheel or a key. */
    bool lastGestureWasStep() const noexcept { return stepping; }

    static constexpr double fineFactor = 0.1;
    static constexpr double wheelStep = 0.01, keyStep = 0.01, pageStep = 0.1;
    /** How much wheel one notch of a mouse wheel gives on Linux (JUCE's X11 events). */
    static constexpr float wheelNotch = 50.0f / 256.0f;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;
    void valueChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;

private:
    void showBubble();
    /** The value box (a Label the slider makes anew with each look): no Tab stop of its own, and
        a typing field that shows whole digits in a box of any height the font fits. */
    void setUpValueBox();
    void hideBubbleUnlessInUse();
    /** While the bubble shows for this knob: it goes once the pointer has left, also where a
        pointer's exit was not reported (the pointer is asked where it is). */
    void timerCallback() override;

    ValueBubble* bubble = nullptr;
    bool dragging = false, keyed = false, stepping = false;
    juce::Point<float> anchor;
    double anchorProportion = 0.0, proportion = 0.0;
    bool anchorFine = false;
    juce::Time lastWheelTime;
};
