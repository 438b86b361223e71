/*
 * Parses rich-text tags into styled runs, then breaks and aligns those runs in a box.
 * ParseRichText yields runs in reading order, and LayoutText splits them into atoms, measures
 * these through a TextMeasurer, gathers them into lines and emits placed runs. LinkAt searches
 * that result. The measurers work in interface units, with SDL_ttf when a font is available and an
 * estimate otherwise.
 */
#include "engine/ui/TextLayout.h"

#include <SDL_ttf.h>

#include <charconv>
#include <cmath>

#include "engine/platform/Window.h"

namespace eng {

namespace {
// Counts the bytes that aren't UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Expects the leading '#' followed by 6 or 8 digits. Alpha digits start at 15, so a six-digit
// colour is opaque: "#FF8000" gives 255, 128, 0 and alpha 255. out is written only on success.
bool ParseHexColor(std::string_view v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    int d[8] = {15, 15, 15, 15, 15, 15, 15, 15};
    for (size_t i = 1; i < v.size(); ++i)
        if ((d[i - 1] = HexDigit(v[i])) < 0) return false;
    out = Color((d[0] * 16 + d[1]) / 255.0f, (d[2] * 16 + d[3]) / 255.0f, (d[4] * 16 + d[5]) / 255.0f,
                (d[6] * 16 + d[7]) / 255.0f);
    return true;
}
// The whole string must be consumed, so "40px" is rejected. out may still have been written then,
// so callers must go by the result.
bool ParseNumber(std::string_view v, float& out) {
    if (v.empty()) return false;
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}
bool ParseInt(std::string_view v, int& out) {
    if (v.empty()) return false;
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}
}  // namespace

float FixedMeasurer::Advance(std::string_view utf8, float size, bool) { return float(CodePoints(utf8)) * size * mAdvance; }

float TtfMeasurer::Advance(std::string_view utf8, float size, bool bold) {
    Window* w = Window::Current();
    TTF_Font* f = w ? w->Font(std::max(1, int(std::lround(size))), bold) : nullptr;
    if (!f) return mFallback.Advance(utf8, size, bold);
    int px = 0, py = 0;
    std::string s(utf8);
    if (TTF_SizeUTF8(f, s.c_str(), &px, &py) != 0) return mFallback.Advance(utf8, size, bold);
    // The font exists only at whole pixel sizes, so the width is scaled back to the requested
    // size: 20.4 is measured at 20 and multiplied by 1.02.
    return float(px) * size / float(std::max(1, int(std::lround(size))));
}

float TtfMeasurer::LineHeight(float size) {
    Window* w = Window::Current();
    // The regular face is used for bold text too, so bold doesn't change the line height.
    TTF_Font* f = w ? w->Font(std::max(1, int(std::lround(size))), false) : nullptr;
    if (!f) return mFallback.LineHeight(size);
    return float(TTF_FontLineSkip(f)) * size / float(std::max(1, int(std::lround(size))));
}

bool NamedColor(std::string_view n, Color& out) {
    struct E {
        const char* name;
        uint32_t rgb;
    };
    static const E kColors[] = {
        {"red", 0xFF3B30},    {"green", 0x34C759},  {"blue", 0x2F7BFF},  {"yellow", 0xFFD60A}, {"orange", 0xFF9F0A},
        {"white", 0xFFFFFF},  {"black", 0x000000},  {"grey", 0x8E8E93},  {"gray", 0x8E8E93},   {"cyan", 0x32D7F0},
        {"magenta", 0xFF2DD1}, {"purple", 0xAF52DE}, {"lime", 0x9BE22D},  {"gold", 0xFFC93C},   {"brown", 0xA2845E},
    };
    for (auto& e : kColors)
        if (n == e.name) {
            out = Color::Hex(e.rgb);
            return true;
        }
    return false;
}

// Tags that are unknown, malformed or closed without being opened are kept as visible text.
// Colour, size and link have separate stacks, and a closing tag restores only its own property, so
// tags may overlap without nesting: closing a colour inside a later size tag leaves the size in
// force.
std::vector<TextRun> ParseRichText(std::string_view s, float baseSize, bool bold) {
    std::vector<TextRun> out;
    struct Style {
        bool hasColor;
        Color color;
        float size;
        bool bold;
    };
    std::vector<Style> colorStack, sizeStack;
    std::vector<std::string> linkStack;
    Style cur{false, Color(), baseSize, bold};
    auto link = [&]() { return linkStack.empty() ? std::string() : linkStack.back(); };
    // Bold needs only a depth: after "<b><b>x</b>" the text is still bold, and the last close
    // returns to the caller's bold setting.
    int boldDepth = 0;
    auto emit = [&](std::string_view text) {
        if (text.empty()) return;
        // Text joins the previous run when the style and link match. An icon ends the run, which
        // keeps the reading order.
        if (!out.empty() && out.back().sprite < 0 && out.back().hasColor == cur.hasColor &&
            out.back().color == cur.color && out.back().size == cur.size && out.back().bold == cur.bold &&
            out.back().link == link()) {
            out.back().text.append(text);
            return;
        }
        out.push_back(TextRun{std::string(text), cur.hasColor, cur.color, cur.size, cur.bold, -1, link()});
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            size_t j = s.find('<', i);
            if (j == std::string_view::npos) j = s.size();
            emit(s.substr(i, j - i));
            i = j;
            continue;
        }
        size_t close = s.find('>', i);
        size_t nextOpen = s.find('<', i + 1);
        // Another '<' before the next '>' means this one opens no tag: in "a < b <b>c" the first
        // is emitted alone and the second is parsed as a tag.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            emit(s.substr(i, 1));  // a lone '<'
            ++i;
            continue;
        }
        std::string_view tag = s.substr(i + 1, close - i - 1);
        bool ok = true;
        if (tag.rfind("color=", 0) == 0) {
            std::string_view v = tag.substr(6);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            Color c;
            if ((v.size() > 0 && v[0] == '#') ? ParseHexColor(v, c) : NamedColor(v, c)) {
                colorStack.push_back(cur);
                cur.hasColor = true;
                cur.color = c;
            } else ok = false;
        } else if (tag == "/color") {
            if (colorStack.empty()) ok = false;
            else {
                cur.hasColor = colorStack.back().hasColor;
                cur.color = colorStack.back().color;
                colorStack.pop_back();
            }
        } else if (tag.rfind("size=", 0) == 0) {
            float v = 0;
            if (ParseNumber(tag.substr(5), v) && v > 0) {
                sizeStack.push_back(cur);
                cur.size = v;
            } else ok = false;
        } else if (tag == "/size") {
            if (sizeStack.empty()) ok = false;
            else {
                cur.size = sizeStack.back().size;
                sizeStack.pop_back();
            }
        } else if (tag == "b") {
            ++boldDepth;
            cur.bold = true;
        } else if (tag == "/b") {
            if (boldDepth == 0) ok = false;
            else if (--boldDepth == 0) cur.bold = bold;
        } else if (tag.rfind("sprite=", 0) == 0) {
            int n = -1;
            if (ParseInt(tag.substr(7), n) && n >= 0)
                out.push_back(TextRun{"", cur.hasColor, cur.color, cur.size, cur.bold, n, link()});
            else ok = false;
        } else if (tag.rfind("link=", 0) == 0) {
            std::string_view v = tag.substr(5);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            linkStack.emplace_back(v);
        } else if (tag == "/link") {
            if (linkStack.empty()) ok = false;
            else linkStack.pop_back();
        } else ok = false;
        if (!ok) emit(s.substr(i, close - i + 1));
        i = close + 1;
    }
    return out;
}

namespace {
struct Atom {
    // Points into the caller's runs, which must stay in place throughout the layout.
    const TextRun* style;
    std::string text;  // empty for sprites and newlines
    enum Kind { Word, Space, Newline, Icon } kind;
    float w = 0;
};
}  // namespace

TextLayoutResult LayoutText(const std::vector<TextRun>& runs, TextMeasurer& m, float boxW, float boxH, TextAlign align,
                            bool wrap, float lineSpacing) {
    // Split into words, spaces, line breaks and icons.
    std::vector<Atom> atoms;
    float baseSize = runs.empty() ? 0 : runs.front().size;
    for (auto& r : runs) {
        if (r.sprite >= 0) {
            // The advance is 5% wider than the icon, half of it on each side: size 40 advances 42
            // and is drawn 1 unit in.
            atoms.push_back({&r, "", Atom::Icon, r.size * 1.05f});
            continue;
        }
        size_t i = 0;
        while (i < r.text.size()) {
            char c = r.text[i];
            if (c == '\n') {
                atoms.push_back({&r, "", Atom::Newline, 0});
                ++i;
            } else if (c == ' ' || c == '\t') {
                size_t j = i;
                while (j < r.text.size() && (r.text[j] == ' ' || r.text[j] == '\t')) ++j;
                atoms.push_back({&r, r.text.substr(i, j - i), Atom::Space, 0});
                i = j;
            } else {
                size_t j = i;
                while (j < r.text.size() && r.text[j] != ' ' && r.text[j] != '\t' && r.text[j] != '\n') ++j;
                atoms.push_back({&r, r.text.substr(i, j - i), Atom::Word, 0});
                i = j;
            }
        }
    }
    for (auto& a : atoms)
        if (a.kind == Atom::Word || a.kind == Atom::Space) a.w = m.Advance(a.text, a.style->size, a.style->bold);

    // Break into lines.
    struct Line {
        // These point into atoms, so that vector must not grow once line breaking starts.
        std::vector<const Atom*> atoms;
        float w = 0, h = 0;
    };
    std::vector<Line> lines(1);
    for (auto& a : atoms) {
        Line* l = &lines.back();
        if (a.kind == Atom::Newline) {
            lines.emplace_back();
            continue;
        }
        // This applies after an explicit line break as well; the very first line keeps its leading
        // spaces.
        if (a.kind == Atom::Space && l->atoms.empty() && lines.size() > 1 && wrap) continue;  // no leading space after a wrap
        // In a box 100 wide, a line of a 60 word and a 10 space can't take a 40 word, as 110
        // exceeds 100. The space is removed, leaving width 60 for alignment, and the word starts
        // the next line. A word wider than the box is accepted on an empty line and overflows,
        // which avoids an empty line before it.
        if (wrap && (a.kind == Atom::Word || a.kind == Atom::Icon) && !l->atoms.empty() && l->w + a.w > boxW + 0.01f) {
            while (!l->atoms.empty() && l->atoms.back()->kind == Atom::Space) {
                l->w -= l->atoms.back()->w;
                l->atoms.pop_back();
            }
            lines.emplace_back();
            l = &lines.back();
        }
        l->atoms.push_back(&a);
        l->w += a.w;
    }
    TextLayoutResult res;
    float total = 0;
    for (auto& l : lines) {
        // Starting from the first run's size gives empty lines a height and stops smaller text
        // from shrinking a line.
        l.h = m.LineHeight(baseSize);
        for (auto* a : l.atoms) l.h = std::max(l.h, m.LineHeight(a->style->size));
        l.h *= lineSpacing;
        total += l.h;
        res.width = std::max(res.width, l.w);
    }
    res.height = total;
    res.lines = int(lines.size());
    // The alignment number is read as a 3 by 3 grid: 5 gives column 2 and row 1, the right edge at
    // middle height.
    int ah = int(align) % 3, av = int(align) / 3;
    // Text taller than the box gets a negative start: a total of 140 in 100, centred, begins at
    // -20 and overflows equally at both ends.
    float y = av == 0 ? 0 : av == 1 ? (boxH - total) * 0.5f : boxH - total;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto& l = lines[li];
        float x = ah == 0 ? 0 : ah == 1 ? (boxW - l.w) * 0.5f : boxW - l.w;
        for (auto* a : l.atoms) {
            // Smaller runs rest on the bottom of the line: a height of 40 in a line of 60 starts
            // 20 down. An icon is then centred within its own line height.
            float lh = m.LineHeight(a->style->size) * lineSpacing;
            if (a->kind == Atom::Icon) {
                float s = a->style->size;
                res.runs.push_back({*a->style, x + s * 0.025f, y + l.h - lh + (lh - s) * 0.5f, s, s, int(li)});
            } else {
                // Runs of one style on one line are merged into one piece of text.
                PlacedRun* prev = res.runs.empty() ? nullptr : &res.runs.back();
                // Joining words and spaces again lets Text::Draw use one texture for the piece
                // instead of one per word. The position check makes sure the pieces touch.
                if (prev && prev->line == int(li) && prev->run.sprite < 0 && prev->run.hasColor == a->style->hasColor &&
                    prev->run.color == a->style->color && prev->run.size == a->style->size &&
                    prev->run.bold == a->style->bold && prev->run.link == a->style->link &&
                    std::fabs(prev->x + prev->w - x) < 0.01f) {
                    prev->run.text += a->text;
                    prev->w += a->w;
                } else {
                    TextRun r = *a->style;
                    r.text = a->text;
                    res.runs.push_back({r, x, y + l.h - lh, a->w, lh, int(li)});
                }
            }
            x += a->w;
        }
        y += l.h;
    }
    return res;
}

// The point must be in layout coordinates, y downwards from the box's top-left. Edges are
// inclusive, so on a shared edge the earlier run wins.
std::string LinkAt(const TextLayoutResult& layout, Vec2 point) {
    for (const PlacedRun& pr : layout.runs)
        if (!pr.run.link.empty() && point.x >= pr.x && point.x <= pr.x + pr.w && point.y >= pr.y &&
            point.y <= pr.y + pr.h)
            return pr.run.link;
    return {};
}

}  // namespace eng
