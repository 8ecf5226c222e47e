#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The bubble that shows a knob's name and value ("Cutoff  6.00 kHz") while the knob is hovered,
    dragged or moved with the keys. One bubble serves the whole window: while it shows it is a
    child of the window, so that it takes the window's zoom and lies above both pages; it never
    takes a click or a key, and it leaves the window's children as they were when it hides. */
class ValueBubble : public juce::BubbleComponent
{
public:
    explicit ValueBubble (juce::Component& window);
    ~ValueBubble() override;

    /** Shows the text pointing at the control (over it, or under it where the window's top is
        near), or changes the text where it points at the control already. */
    void showFor (juce::Component& control, const juce::String& text);
    /** Hides the bubble if it points at the control. */
    void hideFor (const juce::Component& control);

    const juce::Component* getControl() const noexcept { return control.getComponent(); }
    const juce::String& getText() const noexcept { return text; }

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

private:
    static constexpr int captionRoom = 16;
    juce::Component& window;
    juce::Component::SafePointer<juce::Component> control;
    juce::String text;
    juce::Font font { juce::FontOptions (15.0f, juce::Font::bold) };
};
