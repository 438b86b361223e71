// The balance matrix drawn as a heat map: one cell per pair (row: the fighter, column: its
// opponent), red where the row fighter loses, pale at even, green where it wins; the rows carry
// the fighter's name and overall win rate, the columns the opponents' names written upwards.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "BalanceRun.h"
#include "engine/platform/Window.h"

namespace balance {

namespace {

// Paints a balance matrix onto a surface in memory and saves it as a PNG. WriteHeatMap sizes the
// surface from the number of fighters, then draws in layers: background, title, labels and cells,
// grid lines, legend. Cells and legend both take their colours from RateColour, so the ramp shown
// is the one used. Text ignores a null font, so a missing font costs the labels but not the
// picture.
constexpr int kCell = 30;
constexpr int kLeft = 150;  // row labels
constexpr int kTop = 90;    // column labels
constexpr int kRight = 20;
constexpr int kBottom = 50;  // the legend

struct Rgb {
    uint8_t r, g, b;
};

// Each channel runs from a at t = 0 to b at t = 1. The difference is taken in int, so falling
// channels work; t must stay within 0 to 1 or the cast could wrap.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto l = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b)};
}

// 0: loses every fight, 0.5: even, 1: wins every fight.
Rgb RateColour(double rate) {
    const Rgb lose{200, 40, 55}, even{242, 240, 228}, win{38, 150, 90};
    rate = std::clamp(rate, 0.0, 1.0);
    // Each half of the range is stretched to a full blend. A rate of 0.25 gives t = 0.5 between
    // lose and even: (221, 140, 142).
    return rate < 0.5 ? Mix(lose, even, rate * 2) : Mix(even, win, (rate - 0.5) * 2);
}

void Fill(SDL_Surface* s, int x, int y, int w, int h, Rgb c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

// Blits text with its left edge at x, centred on y; `upwards` turns it a quarter to the left.
void Text(SDL_Surface* dst, TTF_Font* font, const std::string& text, int x, int y, Rgb c, bool upwards = false,
          bool centred = false) {
    if (!font || text.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!t) return;
    // Fixes the layout at four bytes per pixel, which the uint32_t copy and the pitch / 4 below
    // rely on.
    SDL_Surface* src = SDL_ConvertSurfaceFormat(t, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(t);
    if (!src) return;
    if (upwards) {
        SDL_Surface* turned = SDL_CreateRGBSurfaceWithFormat(0, src->h, src->w, 32, SDL_PIXELFORMAT_ARGB8888);
        if (turned) {
            // Column xx becomes row w - 1 - xx, so the first letter ends up at the bottom. In a
            // text 40 wide, pixel (0, 3) lands at (3, 39).
            for (int yy = 0; yy < src->h; ++yy)
                for (int xx = 0; xx < src->w; ++xx) {
                    const auto* from = static_cast<const uint32_t*>(src->pixels) + yy * (src->pitch / 4) + xx;
                    auto* to = static_cast<uint32_t*>(turned->pixels) + (src->w - 1 - xx) * (turned->pitch / 4) + yy;
                    *to = *from;
                }
            SDL_FreeSurface(src);
            src = turned;
        }
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    // A turned src already has its width and height swapped. Upwards text is centred on x with its
    // bottom edge at y; centred text has its middle at x.
    SDL_Rect at{upwards ? x - src->w / 2 : (centred ? x - src->w / 2 : x), upwards ? y - src->h : y - src->h / 2,
                src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &at);
    SDL_FreeSurface(src);
}

}  // namespace

bool WriteHeatMap(const Matrix& m, const std::string& pngPath, std::string& error) {
    const int n = int(m.fighters.size());
    const int width = kLeft + n * kCell + kRight, height = kTop + n * kCell + kBottom;
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!img) {
        error = SDL_GetError();
        return false;
    }
    // True only if this call started SDL_ttf, so a caller already using it does not lose it to the
    // TTF_Quit below.
    const bool fontsStarted = TTF_WasInit() == 0 && TTF_Init() == 0;
    TTF_Font* font = TTF_OpenFont(eng::Window::FontPath(false).c_str(), 12);
    TTF_Font* small = TTF_OpenFont(eng::Window::FontPath(false).c_str(), 10);
    TTF_Font* bold = TTF_OpenFont(eng::Window::FontPath(true).c_str(), 13);

    const Rgb ink{34, 32, 46}, grid{255, 255, 255}, self{120, 118, 130};
    Fill(img, 0, 0, width, height, {250, 249, 245});
    Text(img, bold, fmt::format("Win rates at power level {}, AI row {}, {} fights per ordered pair (row fighter against column fighter)",
                                m.level, m.aiRow, m.fightsPerPair), 10, 16, ink);
    for (int a = 0; a < n; ++a) {
        const double overall = m.WinRate(size_t(a));
        const Rgb label = overall < 0.4 || overall > 0.6 ? Rgb{190, 30, 45} : ink;
        Text(img, font, fmt::format("{}  {:.0f}%", m.fighters[size_t(a)].name, overall * 100), 8,
             kTop + a * kCell + kCell / 2, label);
        Text(img, font, m.fighters[size_t(a)].name, kLeft + a * kCell + kCell / 2 + 6, kTop - 6, ink, true);
        for (int b = 0; b < n; ++b) {
            const int x = kLeft + b * kCell, y = kTop + a * kCell;
            if (a == b) {
                Fill(img, x, y, kCell, kCell, self);
                continue;
            }
            const double rate = m.PairRate(size_t(a), size_t(b));
            Fill(img, x, y, kCell, kCell, RateColour(rate));
            const Rgb number = rate < 0.2 || rate > 0.8 ? Rgb{255, 255, 255} : ink;
            Text(img, small, fmt::format("{:.0f}", rate * 100), x + kCell / 2, y + kCell / 2, number, false, true);
        }
    }
    // Drawn after the cells so that the lines lie on top; n + 1 of them close the last row and
    // column.
    for (int i = 0; i <= n; ++i) {
        Fill(img, kLeft + i * kCell, kTop, 1, n * kCell, grid);
        Fill(img, kLeft, kTop + i * kCell, n * kCell, 1, grid);
    }
    // The legend: the colour ramp from 0% to 100%.
    const int ly = kTop + n * kCell + 18, lw = std::min(300, n * kCell);
    // Dividing by lw - 1 makes the last column exactly 1. One fighter gives lw = 30, and with none
    // the loop does not run, so the divisor is not zero.
    for (int i = 0; i < lw; ++i) Fill(img, kLeft + i, ly, 1, 12, RateColour(double(i) / (lw - 1)));
    Text(img, small, "0%", kLeft - 22, ly + 6, ink);
    Text(img, small, "100%", kLeft + lw + 6, ly + 6, ink);
    Text(img, small, "overall rates outside 40-60% in red", kLeft + lw + 50, ly + 6, ink);

    const bool ok = IMG_SavePNG(img, pngPath.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    // Fonts have to be closed before TTF_Quit; a failed save passes through here too.
    for (TTF_Font* f : {font, small, bold})
        if (f) TTF_CloseFont(f);
    if (fontsStarted) TTF_Quit();
    SDL_FreeSurface(img);
    return ok;
}

}  // namespace balance
