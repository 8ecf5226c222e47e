// Bounds of every placed control of the technical panel, at its default size and at sizes too
// short or too narrow for it.
#include <gtest/gtest.h>

#include "processor/GribbTazoAudioProcessor.h"
#include "editor/technical/TechnicalPanel.h"
#include "support/BoundsCheck.h"

using gribb::test::expectBounds;
using Rect = juce::Rectangle<int>;

namespace
{
// Knob indices of the panel, in set-up order.
enum { PW, Ratio, Index, A, D, S, R, Unison, Cutoff, Reso, Drive, Clip, Bits, SRRed, Rate, ToCut, ToFm, Gain };

// One row of knobs sharing a label top, a cell width and heights. cellX gives each knob's left
// edge in the same order as knobs, and each slider sits directly under its label.
struct KnobRow
{
    std::vector<int> knobs;
    std::vector<int> cellX;
    int labelY, width, labelHeight, sliderHeight;
};

// Expected bounds of every placed control for one panel size. Each Rect is x, y, width and height.
struct TechnicalCase
{
    const char* name;
    int width, height;
    Rect header, oscCaption, filterCaption, driveCaption, degradationCaption, lfoCaption, oscBox, lfoBox;
    Rect voiceModeBox, glideBar, lfoSyncBox; // the sound's settings, in the envelope's and the LFO's box column
    std::vector<KnobRow> rows;
};

// The content width is the panel width less two 16 px margins: 980 gives 948, 658 gives 626 and
// 130 gives 98. The drive and degradation captions split it into halves, so the second starts at
// 16 + 474 = 490, 16 + 313 = 329 and 16 + 49 = 65. In the narrow case the 110 px boxes are centred
// on the 98 px content, 16 + (98 - 110) / 2 = 10.
const TechnicalCase technicalCases[] = {
    { "default 980 x 640", 980, 640,
      { 16, 16, 948, 30 }, { 16, 52, 948, 18 }, { 16, 262, 948, 18 }, { 16, 376, 474, 18 }, { 490, 376, 474, 18 },
      { 16, 490, 948, 18 }, { 21, 105, 110, 26 }, { 21, 526, 110, 26 },
      { 21, 184, 110, 26 }, { 21, 218, 110, 26 }, { 21, 560, 110, 26 },
      { { { PW, Ratio, Index, Unison }, { 140, 347, 554, 761 }, 74, 199, 14, 74 },
        { { A, D, S, R }, { 140, 347, 554, 761 }, 170, 199, 14, 74 },
        { { Cutoff, Reso }, { 20, 494 }, 284, 466, 14, 74 },
        { { Drive, Clip, Bits, SRRed }, { 20, 257, 494, 731 }, 398, 229, 14, 74 },
        { { Rate, ToCut, ToFm, Gain }, { 140, 347, 554, 761 }, 512, 199, 14, 74 } } },

    // Too short: the shaping row keeps 20 px, the LFO caption and row get nothing, and the LFO's
    // boxes keep their size, centred on its empty row.
    { "short 658 x 430", 658, 430,
      { 16, 16, 626, 30 }, { 16, 52, 626, 18 }, { 16, 262, 626, 18 }, { 16, 376, 313, 18 }, { 329, 376, 313, 18 },
      { 16, 414, 626, 0 }, { 21, 105, 110, 26 }, { 21, 384, 110, 26 },
      { 21, 184, 110, 26 }, { 21, 218, 110, 26 }, { 21, 418, 110, 26 },
      { { { PW, Ratio, Index, Unison }, { 140, 266, 392, 518 }, 74, 118, 14, 74 },
        { { A, D, S, R }, { 140, 266, 392, 518 }, 170, 118, 14, 74 },
        { { Cutoff, Reso }, { 20, 333 }, 284, 305, 14, 74 },
        { { Drive, Clip }, { 20, 176 }, 398, 148, 12, 0 },
        { { Bits, SRRed }, { 333, 489 }, 398, 148, 12, 0 },
        { { Rate, ToCut, ToFm, Gain }, { 140, 266, 392, 518 }, 418, 118, 0, 0 } } },

    // Content width 98: the boxes keep 110 px and start left of the margin; the rest of the
    // oscillator, envelope and LFO rows has no width.
    { "narrow 130 x 640", 130, 640,
      { 16, 16, 98, 30 }, { 16, 52, 98, 18 }, { 16, 262, 98, 18 }, { 16, 376, 49, 18 }, { 65, 376, 49, 18 },
      { 16, 490, 98, 18 }, { 10, 105, 110, 26 }, { 10, 526, 110, 26 },
      { 10, 184, 110, 26 }, { 10, 218, 110, 26 }, { 10, 560, 110, 26 },
      { { { PW, Ratio, Index, Unison }, { 118, 118, 118, 118 }, 74, 0, 14, 74 },
        { { A, D, S, R }, { 118, 118, 118, 118 }, 170, 0, 14, 74 },
        { { Cutoff, Reso }, { 20, 69 }, 284, 41, 14, 74 },
        { { Drive, Clip }, { 20, 44 }, 398, 16, 14, 74 },
        { { Bits, SRRed }, { 69, 93 }, 398, 16, 14, 74 },
        { { Rate, ToCut, ToFm, Gain }, { 118, 118, 118, 118 }, 512, 0, 14, 74 } } },
};
} // namespace

// Each case builds a fresh panel on one shared processor. setSize runs the layout before any
// bounds are read.
TEST (EditorLayout, TechnicalPanelBoundsTables)
{
    GribbTazoAudioProcessor processor;

    for (const auto& c : technicalCases)
    {
        SCOPED_TRACE (c.name);
        TechnicalPanel panel (processor);
        panel.setSize (c.width, c.height);

        expectBounds (panel.getHeaderLabel(), { "header", c.header });
        expectBounds (panel.getSectionLabel (0), { "OSCILLATOR", c.oscCaption });
        expectBounds (panel.getSectionLabel (1), { "ZDF FILTER", c.filterCaption });
        expectBounds (panel.getSectionLabel (2), { "DRIVE / CLIP", c.driveCaption });
        expectBounds (panel.getSectionLabel (3), { "DEGRADATION", c.degradationCaption });
        expectBounds (panel.getSectionLabel (4), { "LFO MATRIX", c.lfoCaption });
        expectBounds (*panel.boxFor (gribb::oscType), { "oscillator-type box", c.oscBox });
        expectBounds (*panel.boxFor (gribb::lfoShape), { "LFO-shape box", c.lfoBox });
        auto& settings = panel.getSoundSettingsControls();
        expectBounds (settings.voiceModeBox, { "voice-mode box", c.voiceModeBox });
        expectBounds (settings.glideBar, { "glide bar", c.glideBar });
        expectBounds (settings.lfoSyncBox, { "LFO-lock box", c.lfoSyncBox });

        for (const auto& row : c.rows)
        {
            for (size_t i = 0; i < row.knobs.size(); ++i)
            {
                auto& knob = panel.getKnob (row.knobs[i]);
                const auto name = knob.label.getText().toStdString();
                // The label comes first and the slider sits below it in the same cell. At the
                // default size Rate's slider starts at 512 + 14 = 526 and is 74 px high.
                expectBounds (knob.label, { name.c_str(), { row.cellX[i], row.labelY, row.width, row.labelHeight } });
                expectBounds (knob.slider, { name.c_str(), { row.cellX[i], row.labelY + row.labelHeight, row.width,
                                                             row.sliderHeight } });
            }
        }
    }
}

TEST (EditorLayout, TechnicalPanelChildrenDoNotOverlapAtFullHeight)
{
    GribbTazoAudioProcessor processor;
    TechnicalPanel panel (processor);
    panel.setSize (980, 640);

    // Each unordered pair of children is checked once, because j starts above i. With 47 children
    // that is 47 × 46 / 2 = 1081 pairs.
    for (int i = 0; i < panel.getNumChildComponents(); ++i)
        for (int j = i + 1; j < panel.getNumChildComponents(); ++j)
        {
            const auto a = panel.getChildComponent (i)->getBounds();
            const auto b = panel.getChildComponent (j)->getBounds();
            // juce::Rectangle::intersects is false for rectangles that only touch at an edge, so
            // neighbouring cells may share a border.
            EXPECT_FALSE (a.intersects (b)) << a.toString() << " overlaps " << b.toString();
        }
}
