#pragma once
// Rich text: parsing of the markup tags and line layout through a measurer.
// Tags: <color=name>, <color=#RRGGBB>, <color=#RRGGBBAA>, </color>, <size=N>, </size>, <b>, </b>,
// <sprite=N> (an inline icon: 4 is the gold icon, 5 the diamond icon), <link=ID> and </link> (the
// text between carries the link identifier ID, quotes optional). A tag that is unknown or
// malformed, or a closing tag with nothing open, is kept as plain text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Measures text in interface units.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float Advance(std::string_view utf8, float size, bool bold) = 0;
    virtual float LineHeight(float size) = 0;
};

// Every code point advances by size x advance; lines are size x lineHeight tall.
class FixedMeasurer : public TextMeasurer {
public:
    explicit FixedMeasurer(float advance = 0.5f, float lineHeight = 1.2f) : mAdvance(advance), mLine(lineHeight) {}
    float Advance(std::string_view utf8, float size, bool bold) override;
    float LineHeight(float size) override { return size * mLine; }

private:
    float mAdvance, mLine;
};

// SDL_ttf with the window's DejaVu Sans; falls back to a fixed advance without a window.
class TtfMeasurer : public TextMeasurer {
public:
    float Advance(std::string_view utf8, float size, bool bold) override;
    float LineHeight(float size) override;

private:
    FixedMeasurer mFallback{0.55f, 1.2f};
};

struct TextRun {
    std::string text;
    bool hasColor = false;
    Color color;
    float size = 0;
    bool bold = false;
    int sprite = -1;  // >= 0: an inline icon instead of text
    std::string link;  // identifier of the link the run belongs to; empty: none
};

// A named colour of the markup ("orange", "red", ...); false when unknown.
bool NamedColor(std::string_view name, Color& out);
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, bool bold);

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct PlacedRun {
    TextRun run;
    float x = 0, y = 0, w = 0, h = 0;  // from the box's top-left corner, y downwards
    int line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedRun> runs;
    float width = 0, height = 0;  // of the laid-out text
    int lines = 0;
};

// The link identifier of the run under a point given from the box's top-left corner, y downwards;
// empty when no linked run is there.
std::string LinkAt(const TextLayoutResult& layout, Vec2 point);

TextLayoutResult LayoutText(const std::vector<TextRun>& runs, TextMeasurer& m, float boxW, float boxH, TextAlign align,
                            bool wrap, float lineSpacing = 1.0f);

}  // namespace eng
