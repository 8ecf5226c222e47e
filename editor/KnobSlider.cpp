/*
 * Turns a slider into a plug-in knob that tracks drags, the wheel and keys itself. Every change
 * runs inside a ScopedDragNotification, so each one is a single change gesture. The pointer's
 * travel is measured from an anchor point and converted through the slider's proportion, so skewed
 * ranges move evenly. The dragging and keyed flags, together with a 100 ms timer that checks where
 * the pointer is, decide how long the shared value bubble stays visible.
 */
#include "editor/KnobSlider.h"

#include "editor/ValueBubble.h"

KnobSlider::KnobSlider()
{
    // Without keyboard focus, keyPressed would never receive the arrow, page, Home, End and Return
    // keys.
    setWantsKeyboardFocus (true);
    setScrollWheelEnabled (true);
}

KnobSlider::~KnobSlider()
{
    // The bubble is shared by the window, so it is told to let go of this knob before the knob is
    // destroyed.
    if (bubble != nullptr)
        bubble->hideFor (*this);
}

void KnobSlider::setDefaultValue (double value)
{
    setDoubleClickReturnValue (true, value);
}

void KnobSlider::resetToDefault()
{
    // A reset is not a step, so lastGestureWasStep() reports false for it.
    stepping = false;
    // The gesture scope wraps the synchronous setValue, so listeners see the new value between
    // onDragStart and onDragEnd.
    const ScopedDragNotification gesture (*this);
    setValue (getDefaultValue(), juce::sendNotificationSync);
}

void KnobSlider::stepBy (double delta)
{
    // An empty or reversed range has no travel to step through.
    if (! isEnabled() || getMaximum() <= getMinimum())
        return;

    stepping = true;
    const auto from = getValue();
    // The step is applied to the proportion and clamped to 0..1, so a skewed range moves evenly.
    // For example, from proportion 0.5 with delta 0.01 the knob goes to whatever value sits at
    // 0.51. Home's -1.0 always lands at the minimum.
    const auto to = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, valueToProportionOfLength (from) + delta));
    {
        // The braces close the gesture before the bubble is shown.
        const ScopedDragNotification gesture (*this);
        setValue (to, juce::sendNotificationSync);

        // A step smaller than the interval (where the range is skewed) still moves one interval.
        if (juce::approximatelyEqual (getValue(), from) && getInterval() > 0.0)
            setValue (from + (delta < 0.0 ? -getInterval() : getInterval()), juce::sendNotificationSync);
    }
    // The bubble also appears for key and wheel steps when the pointer is elsewhere.
    showBubble();
}

void KnobSlider::mouseDown (const juce::MouseEvent& e)
{
    // A right click or a disabled knob goes to the base class, which opens the menu; no drag is
    // started.
    if (e.mods.isPopupMenu() || ! isEnabled())
    {
        // The menu shows instead of the bubble.
        if (bubble != nullptr && e.mods.isPopupMenu())
            bubble->hideFor (*this);
        return LearnableSlider::mouseDown (e);
    }

    // An Alt- or Ctrl-click resets the knob and returns before the base class sees the press, so
    // no drag follows.
    if (e.mods.isAltDown() || e.mods.isCtrlDown())
    {
        resetToDefault();
        showBubble();
        return;
    }

    stepping = false;
    dragging = true;
    anchor = e.position;
    // Both the proportion at the anchor and the running proportion start from the current value,
    // so the first drag event moves relative to where the knob already is.
    anchorProportion = proportion = valueToProportionOfLength (getValue());
    anchorFine = e.mods.isShiftDown();
    // The slider opens the drag's change gesture here; its own drag handling is not used.
    LearnableSlider::mouseDown (e);
    showBubble();
}

void KnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    // dragging is false when the press went to the menu or reset paths, so those drags are left to
    // the base class.
    if (! dragging)
        return LearnableSlider::mouseDrag (e);

    // Pressing or letting go of Shift starts the distance again from where the knob is, so the
    // knob never jumps.
    const bool fine = e.mods.isShiftDown();
    if (fine != anchorFine)
    {
        anchor = e.position;
        anchorProportion = proportion;
        anchorFine = fine;
    }

    // Rightward x and upward y both count as positive, so moving right 10 and up 10 adds 20 units.
    const auto distance = (double) ((e.position.x - anchor.x) + (anchor.y - e.position.y));
    // The units are divided by the drag sensitivity. With a sensitivity of 250, a 25-unit move
    // adds 0.1 to the proportion, or 0.01 with Shift held.
    proportion = juce::jlimit (0.0, 1.0, anchorProportion + distance / (double) getMouseDragSensitivity() * (fine ? fineFactor : 1.0));
    setValue (proportionOfLengthToValue (proportion), juce::sendNotificationSync);
}

void KnobSlider::mouseUp (const juce::MouseEvent& e)
{
    // The base class runs first so it closes the drag's gesture; only then is dragging cleared, so
    // the bubble can hide.
    LearnableSlider::mouseUp (e);
    dragging = false;
    hideBubbleUnlessInUse();
}

void KnobSlider::mouseEnter (const juce::MouseEvent& e)
{
    LearnableSlider::mouseEnter (e);
    showBubble();
}

void KnobSlider::mouseExit (const juce::MouseEvent& e)
{
    LearnableSlider::mouseExit (e);
    // Leaving with the pointer ends the bubble's hold from the keyboard.
    keyed = false;
    hideBubbleUnlessInUse();
}

void KnobSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel events are ignored while a button is held, so they cannot mix with a drag.
    if (! isEnabled() || e.mods.isAnyMouseButtonDown())
        return;

    // X11 may deliver one wheel event twice.
    if (e.eventTime == lastWheelTime)
        return;
    lastWheelTime = e.eventTime;

    // The axis that moved more wins. Horizontal movement has its sign flipped, and a reversed
    // wheel flips the result again.
    const auto amount = (std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY)
                        * (wheel.isReversed ? -1.0f : 1.0f);
    // A zero amount would still open and close an empty gesture, so it returns first.
    if (juce::exactlyEqual (amount, 0.0f))
        return;

    // One X11 notch gives 50/256, which divides to 1, so stepBy gets 0.01, or 0.001 with Shift.
    stepBy ((double) (amount / wheelNotch) * wheelStep * (e.mods.isShiftDown() ? fineFactor : 1.0));
}

bool KnobSlider::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves Command and Alt combinations for other key handlers.
    if (mods.isCommandDown() || mods.isAltDown() || ! isEnabled())
        return false;

    const auto fine = mods.isShiftDown() ? fineFactor : 1.0;
    const auto code = key.getKeyCode();
    double delta = 0.0;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        delta = keyStep * fine;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        delta = -keyStep * fine;
    else if (code == juce::KeyPress::pageUpKey)
        delta = pageStep * fine;
    else if (code == juce::KeyPress::pageDownKey)
        delta = -pageStep * fine;
    else if (code == juce::KeyPress::returnKey && ! mods.isShiftDown() && getTextBoxPosition() != NoTextBox)
    {
        showTextBox();
        return true;
    }
    else if (code == juce::KeyPress::homeKey)
        delta = -1.0;
    else if (code == juce::KeyPress::endKey)
        delta = 1.0;
    else
        return false;

    // keyed keeps the bubble up after a key step, even with the pointer elsewhere, until focus or
    // the pointer leaves.
    keyed = true;
    stepBy (delta);
    return true;
}

void KnobSlider::focusLost (FocusChangeType cause)
{
    LearnableSlider::focusLost (cause);
    keyed = false;
    hideBubbleUnlessInUse();
}

void KnobSlider::valueChanged()
{
    LearnableSlider::valueChanged();
    // The text is refreshed only while the bubble shows this knob, so value changes from
    // automation do not pull the bubble over.
    if (bubble != nullptr && bubble->getControl() == this && describe != nullptr)
        bubble->showFor (*this, describe());
}

void KnobSlider::lookAndFeelChanged()
{
    LearnableSlider::lookAndFeelChanged();
    // The slider makes its value box again here, so the settings have to be applied again.
    setUpValueBox();
}

void KnobSlider::enablementChanged()
{
    LearnableSlider::enablementChanged();
    setUpValueBox();
}

void KnobSlider::setUpValueBox()
{
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->setWantsKeyboardFocus (false);
            // The typing field fills the box with its text where the box draws it: JUCE's field
            // keeps a border and a top indent that push the digits below a low box's bottom.
            box->onEditorShow = [box]
            {
                if (auto* field = box->getCurrentTextEditor())
                {
                    field->setBorder ({});
                    field->setIndents (field->getLeftIndent(), 0);
                }
            };
        }
}

void KnobSlider::showBubble()
{
    if (bubble != nullptr && describe != nullptr && isShowing())
    {
        bubble->showFor (*this, describe());
        // The timer keeps checking every 100 ms whether the bubble can go.
        startTimer (100);
    }
}

void KnobSlider::hideBubbleUnlessInUse()
{
    // The pointer's actual position is read, rather than relying on enter and exit events.
    const bool pointerOver = isShowing() && getLocalBounds().contains (getMouseXYRelative());
    if (bubble != nullptr && ! dragging && ! keyed && ! pointerOver)
        bubble->hideFor (*this);
}

void KnobSlider::timerCallback()
{
    hideBubbleUnlessInUse();
    // The timer stops once the bubble has gone or shows another control.
    if (bubble == nullptr || bubble->getControl() != this)
        stopTimer();
}
