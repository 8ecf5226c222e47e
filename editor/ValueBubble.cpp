/*
 * A BubbleComponent shared by the window, made the window's child only while it shows and removed
 * when it hides or is destroyed. showFor points it at a control over that control's area stretched
 * up by captionRoom, and hideFor hides it only for that same control. getContentSize and
 * paintContent size and draw the text in the bold font.
 */
#include "editor/ValueBubble.h"

ValueBubble::ValueBubble (juce::Component& parentWindow) : window (parentWindow)
{
    // It lets clicks and focus pass, so the controls under it keep their input.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAlwaysOnTop (true);
    setColour (backgroundColourId, juce::Colour (0xf0101218));
    setColour (outlineColourId, juce::Colour (0xff35d0ff));
    // BubbleComponent may then place it below the control when there is no room above.
    setAllowedPlacement (above | below);
}

ValueBubble::~ValueBubble()
{
    window.removeChildComponent (this);
}

void ValueBubble::showFor (juce::Component& newControl, const juce::String& newText)
{
    // A repeat call changes nothing, so it does not move or repaint the bubble.
    const bool same = control.getComponent() == &newControl && newText == text && isVisible();
    if (same)
        return;

    control = &newControl;
    text = newText;
    if (getParentComponent() != &window)
        window.addChildComponent (this);

    // Placed in the window's space around the control and the caption above it (the technical
    // page's knobs have theirs 14 units above), so that both stay readable.
    const auto area = window.getLocalArea (&newControl, newControl.getLocalBounds());
    // A control at y 50, 60 high, gives an area from y 34, 76 high; the bubble sits 2 px from it
    // with an 8 px arrow.
    setPosition (area.withTop (area.getY() - captionRoom), 2, 8);
    toFront (false);
    setVisible (true);
    repaint();
}

void ValueBubble::hideFor (const juce::Component& c)
{
    // A late hide from a control the bubble has left does not hide it from the newer one.
    if (control.getComponent() == &c)
    {
        setVisible (false);
        control = nullptr;
        window.removeChildComponent (this);
    }
}

void ValueBubble::getContentSize (int& width, int& height)
{
    // This adds 16 px of padding across and 8 px down.
    width = juce::roundToInt (juce::GlyphArrangement::getStringWidth (font, text)) + 16;
    height = juce::roundToInt (font.getHeight()) + 8;
}

void ValueBubble::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}
