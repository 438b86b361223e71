/*
 * Paints badge sprites for the packs of the catalogue and registers them under the picture names
 * the pack records carry, so that callers find them by name. PackSprite calls EnsurePackArt, which
 * walks the catalogue once per Runtime and hands unregistered names to Badge. Badge settles
 * colour, emblem and source pictures at once, but leaves the painting to a callback that runs
 * later, on a worker thread. That callback draws the frame, then Emblems puts stars, shapes or
 * copied menu pictures on top.
 */
#include "menus/PackArt.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/PaintAhead.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Sprite.h"
#include "menus/MenuArt.h"
#include "services/IAPManager.h"

namespace menus {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::SdfCanvas;

struct PackArtMade {
    bool made = false;
};

// What a badge shows in its middle. Fighters and NoAds are drawn from shapes; the others are put
// together from the menu pictures named by EmblemPictures.
enum class Emblem { Fighters, Gold, Diamond, Boosters, NoAds, DoubleGold, DoubleDiamond, Gift };

// The name "1st" decides before any reward is looked at. After that a fighter reward anywhere in
// the list wins, and only then does the first reward choose. Gold followed by a character gives
// Fighters, gold followed by diamond gives Gold, and an empty list or an unlisted first name gives
// Gift.
Emblem EmblemOf(const services::PackageInfo& pack) {
    if (pack.PackageName == "1st") return Emblem::Gift;
    bool fighters = false;
    for (const auto& r : pack.Rewards) {
        if (r->Name == "character" || r->Name == "universalpack" || r->Name == "singlefighter") fighters = true;
    }
    if (fighters) return Emblem::Fighters;
    const std::string first = pack.Rewards.empty() ? "" : pack.Rewards.front()->Name;
    if (first == "gold") return Emblem::Gold;
    if (first == "diamond") return Emblem::Diamond;
    if (first == "boosterpack") return Emblem::Boosters;
    if (first == "removeads") return Emblem::NoAds;
    if (first == "doublegold") return Emblem::DoubleGold;
    if (first == "doublediamond") return Emblem::DoubleDiamond;
    return Emblem::Gift;
}

// Another picture composited centred at c (pixels), `size` pixels across, sampled bilinearly.
void Blit(SdfCanvas& cv, const eng::ui::PixelsCopy& s, Vec2 c, float size) {
    // Skips a picture with no pixels, or one whose buffer is shorter than the sampler would read.
    // Emblems relies on this when it passes its empty picture.
    if (s.w <= 0 || s.rgba.size() < size_t(s.w) * size_t(s.h) * 4) return;
    const auto& px = s.rgba;
    // Source pixels per canvas pixel: a picture 256 wide drawn at size 128 gives 2. The height
    // follows from the source's proportions.
    const float scale = float(s.w) / size;
    const float hw = size / 2, hh = size / 2 * s.h / s.w;
    auto at = [&](int x, int y) -> Color {
        // Outside the source counts as clear, so samples at the border fade out instead of reading
        // beyond the buffer.
        if (x < 0 || y < 0 || x >= s.w || y >= s.h) return Color::Clear();
        const uint8_t* p = &px[(size_t(y) * size_t(s.w) + size_t(x)) * 4];
        const float a = p[3] / 255.0f;
        return Color(p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a);  // premultiplied
    };
    // The clamps visit only the part of the picture's box that lies on the canvas, which keeps the
    // index into cv.c in range.
    for (int y = std::max(0, int(c.y - hh)); y < std::min(cv.h, int(c.y + hh) + 1); ++y)
        for (int x = std::max(0, int(c.x - hw)); x < std::min(cv.w, int(c.x + hw) + 1); ++x) {
            // The halves line up pixel centres: the canvas point c maps to s.w / 2 - 0.5, midway
            // between the two middle columns of an even width.
            float u = (x + 0.5f - c.x) * scale + s.w / 2.0f - 0.5f;
            float v = (y + 0.5f - c.y) * scale + s.h / 2.0f - 0.5f;
            int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            float fx = u - x0, fy = v - y0;
            Color top = Color::Lerp(at(x0, y0), at(x0 + 1, y0), fx);
            Color bottom = Color::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
            Color col = Color::Lerp(top, bottom, fy);
            if (col.a <= 0) continue;
            // Source-over blending with premultiplied colour: a sample of alpha 0.25 keeps 0.75 of
            // what is already there.
            float* o = &cv.c[(size_t(y) * cv.w + x) * 4];
            o[0] = col.r + o[0] * (1 - col.a);
            o[1] = col.g + o[1] * (1 - col.a);
            o[2] = col.b + o[2] * (1 - col.a);
            o[3] = col.a + o[3] * (1 - col.a);
        }
}

// Ten points, alternately outer and inner, 36 degrees apart. Starting at -90 degrees puts the
// first tip straight up, since y grows downwards; turn is in radians.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, float turn = 0) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = -1.5707963f + turn + i * 3.14159265f / 5;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

// Paints back to front. The first star is a little larger than the body, so what stays visible of
// it forms the dark rim.
void Star(SdfCanvas& cv, Vec2 c, float r, Color light, Color deep) {
    auto outline = StarPoints(c, r * 1.08f, r * 0.5f);
    auto body = StarPoints(c, r, r * 0.44f);
    cv.Fill([&](float x, float y) { return eng::ui::Polygon(x, y, outline); }, Color::Hex(0x5A2600));
    // The shading callback gets y as a fraction of the canvas, so it is scaled by cv.h first. With
    // c.y 100 and r 50, row 50 gives 0 (light) and row 150 gives 1 (deep).
    cv.Layer([&](float x, float y) { return eng::ui::Polygon(x, y, body); },
             [&](float, float y, float) { return eng::ui::Mix(light, deep, (y * cv.h - (c.y - r)) / (2 * r)); });
    // A highlight on the upper arms.
    auto glint = StarPoints({c.x - r * 0.08f, c.y - r * 0.1f}, r * 0.45f, r * 0.2f);
    cv.Fill([&](float x, float y) { return eng::ui::Polygon(x, y, glint); }, Color(1, 1, 1, 0.35f));
}

// The menu pictures an emblem shows, in the order Emblems reads them.
std::vector<std::string> EmblemPictures(Emblem e, int32_t amount) {
    // The limits are exclusive: 5000 gold still takes reward_gold_2 and 5001 takes reward_gold_3.
    // The amount is that of the pack's first reward.
    switch (e) {
        // A small bag or pile for the smaller packs, a chest for the larger.
        case Emblem::Gold: return {amount > 5000 ? "reward_gold_3" : "reward_gold_2"};
        case Emblem::Diamond: return {amount > 100 ? "reward_diamond_3" : "reward_diamond_2"};
        case Emblem::Boosters: return {"booster_hp", "booster_ki", "booster_dmg"};
        case Emblem::DoubleGold: return {"reward_gold_0"};
        case Emblem::DoubleDiamond: return {"reward_diamond_0"};
        case Emblem::Gift: return {"gift_box"};
        default: return {};
    }
}

// `pictures` holds the pixels of EmblemPictures(e, ...).
void Emblems(SdfCanvas& cv, Emblem e, Vec2 c, float size, const std::vector<eng::ui::PixelsCopy>& pictures) {
    auto picture = [&](size_t i) -> const eng::ui::PixelsCopy& {
        static const eng::ui::PixelsCopy kNone;
        return i < pictures.size() ? pictures[i] : kNone;
    };
    switch (e) {
        // The side stars go first so that the larger middle one overlaps them.
        case Emblem::Fighters:
            Star(cv, {c.x - size * 0.3f, c.y + size * 0.12f}, size * 0.2f, Color::Hex(0xFFF1A8), Color::Hex(0xE08A12));
            Star(cv, {c.x + size * 0.3f, c.y + size * 0.12f}, size * 0.2f, Color::Hex(0xFFF1A8), Color::Hex(0xE08A12));
            Star(cv, c, size * 0.34f, Color::Hex(0xFFF6C8), Color::Hex(0xF0A818));
            break;
        case Emblem::Gold:
        case Emblem::Diamond: Blit(cv, picture(0), c, size * 0.95f); break;
        case Emblem::Boosters:
            Blit(cv, picture(0), {c.x - size * 0.26f, c.y + size * 0.1f}, size * 0.5f);
            Blit(cv, picture(1), {c.x + size * 0.26f, c.y + size * 0.1f}, size * 0.5f);
            Blit(cv, picture(2), {c.x, c.y - size * 0.08f}, size * 0.6f);
            break;
        case Emblem::DoubleGold:
        case Emblem::DoubleDiamond:
            Blit(cv, picture(0), {c.x - size * 0.18f, c.y}, size * 0.6f);
            Blit(cv, picture(0), {c.x + size * 0.18f, c.y + size * 0.06f}, size * 0.6f);
            break;
        case Emblem::Gift: Blit(cv, picture(0), c, size * 0.85f); break;
        case Emblem::NoAds: {
            const float r = size * 0.36f;
            // A screen with a play sign, struck through.
            cv.Fill([&](float x, float y) { return eng::ui::RoundBox(x, y, c.x, c.y, r * 1.05f, r * 0.75f, r * 0.18f); },
                    Color::Hex(0x10142A));
            cv.Fill([&](float x, float y) { return eng::ui::RoundBox(x, y, c.x, c.y, r * 0.92f, r * 0.62f, r * 0.12f); },
                    Color::Hex(0xE8ECF8));
            std::vector<Vec2> play = {{c.x - r * 0.25f, c.y - r * 0.35f}, {c.x + r * 0.38f, c.y}, {c.x - r * 0.25f, c.y + r * 0.35f}};
            cv.Fill([&](float x, float y) { return eng::ui::Polygon(x, y, play); }, Color::Hex(0x3A7BD5));
            // The absolute distance to the circle's edge, less r * 0.1, leaves a ring r * 0.2
            // thick.
            cv.Fill([&](float x, float y) { return std::fabs(eng::ui::Circle(x, y, c.x, c.y, r * 1.12f)) - r * 0.1f; },
                    Color::Hex(0xE53935));
            cv.Fill([&](float x, float y) {
                        // The slash from upper left to lower right, inside the ring.
                        float dx = x - c.x, dy = y - c.y;
                        // Turns the offset by 45 degrees: along runs down the slash and across is
                        // the distance from its middle line, which is 0 where dx equals dy.
                        float along = (dx + dy) * 0.7071f, across = (dx - dy) * 0.7071f;
                        return std::max(std::fabs(across) - r * 0.1f, std::fabs(along) - r * 1.1f);
                    },
                    Color::Hex(0xE53935));
            break;
        }
    }
}

// The badge: a rounded square in the pack's colour with a gold rim and soft rays. Painted the
// first time it is drawn, so a run that never shows the packs (headless) paints none; painted
// ahead, on a worker thread (the emblem's pictures are handed over as copies).
std::unique_ptr<eng::Sprite> Badge(const services::PackageInfo& pack, int w, int h) {
    // What depends on pack is worked out here, because draw holds only copies and runs later than
    // this call.
    const Color base = PackColor(pack);
    const Emblem emblem = EmblemOf(pack);
    const int32_t amount = pack.Rewards.empty() ? 0 : pack.Rewards.front()->Amount;
    std::vector<eng::Sprite*> reads;
    // The order must stay that of EmblemPictures, since Emblems picks the copies by index.
    for (const std::string& name : EmblemPictures(emblem, amount)) reads.push_back(MenuSprite(name));
    auto draw = [w, h, base, emblem](SdfCanvas& cv, const std::vector<eng::ui::PixelsCopy>& pictures) {
        const Color light = Color::Lerp(base, Color::White(), 0.35f);
        const Color deep = Color::Lerp(base, Color::Black(), 0.45f);
        // Measured from the shorter side, so the 480 x 256 banner gets the same corner radius
        // (30.7) and emblem size (199.7) as the 256 square.
        const float r = std::min(w, h) * 0.12f;
        const float cx = w / 2.0f, cy = h / 2.0f;
        cv.Fill([&](float x, float y) { return eng::ui::RoundBox(x, y, cx, cy + 4, w / 2.0f - 4, h / 2.0f - 6, r); },
                Color(0, 0, 0.05f, 0.45f));
        // This box reaches 8 pixels further on each side than the face painted next, and that
        // difference is the rim.
        cv.Fill([&](float x, float y) { return eng::ui::RoundBox(x, y, cx, cy, w / 2.0f - 6, h / 2.0f - 8, r); },
                Color::Hex(0xF6C445));
        cv.Layer([&](float x, float y) { return eng::ui::RoundBox(x, y, cx, cy, w / 2.0f - 14, h / 2.0f - 16, r * 0.8f); },
                 [&](float u, float v, float) {
                     // Scaling the vertical part by h / w measures both axes in widths, which
                     // keeps the glow round on the wide banner.
                     float d = std::hypot(u - 0.5f, (v - 0.42f) * h / w);
                     return eng::ui::Mix(light, deep, d * 1.6f);
                 });
        // Rays from behind the emblem.
        cv.Layer([&](float x, float y) { return eng::ui::RoundBox(x, y, cx, cy, w / 2.0f - 14, h / 2.0f - 16, r * 0.8f); },
                 [&](float u, float v, float) {
                     float a = std::atan2((v - 0.45f) * h, (u - 0.5f) * w);
                     // cos(a * 8) peaks eight times around the circle. The clamp has to come
                     // before the even power, which would turn the negative parts into eight more
                     // rays.
                     float ray = std::pow(std::max(0.0f, std::cos(a * 8)), 6.0f);
                     float fade = std::max(0.0f, 1 - std::hypot(u - 0.5f, (v - 0.45f) * h / w) * 1.8f);
                     return Color(1, 1, 0.85f, 0.22f * ray * fade);
                 });
        const float size = std::min(w, h) * 0.78f;
        Emblems(cv, emblem, {cx, cy + std::min(w, h) * 0.02f}, size, pictures);
    };
    return eng::ui::LaterOffThread(w, h, std::move(draw), 0, std::move(reads));
}

}  // namespace

eng::Color PackColor(const services::PackageInfo& pack) {
    if (auto* custom = dynamic_cast<const services::PackageInfoCustom*>(&pack)) return custom->colorBG;
    return Color::White();
}

// For these rewards Amount holds a fighter id, not a quantity. Duplicates are kept.
std::vector<int32_t> PackFighters(const services::PackageInfo& pack) {
    std::vector<int32_t> ids;
    for (const auto& r : pack.Rewards)
        if (r->Name == "character" || r->Name == "universalpack") ids.push_back(r->Amount);
    return ids;
}

void EnsurePackArt() {
    auto& made = eng::Runtime::Current().Slot<PackArtMade>();
    if (made.made) return;
    services::IAPManager* iap = services::IAPManager::I();
    // Returning before the flag is set lets a later call try again.
    if (!iap || !iap->PackageConfig()) return;  // drawn once the catalogue is there
    made.made = true;
    // The menu pictures come first because Badge looks them up through MenuSprite.
    EnsureMenuArt();
    for (const services::PackagePtr& pack : iap->PackageConfig()->CurrentData()) {
        // A name already registered is left alone, so packs that share a name use the badge of the
        // first one.
        if (!pack->Icon.empty() && !eng::Sprite::Find(pack->Icon)) eng::Sprite::Register(pack->Icon, Badge(*pack, 256, 256));
        for (size_t i = 0; i < pack->CustomIcon.size(); ++i) {
            const std::string& name = pack->CustomIcon[i];
            if (name.empty() || eng::Sprite::Find(name)) continue;
            eng::Sprite::Register(name, i == 0 ? Badge(*pack, 480, 256) : Badge(*pack, 256, 256));
        }
    }
}

eng::Sprite* PackSprite(const std::string& name) {
    EnsurePackArt();
    return name.empty() ? nullptr : eng::Sprite::Find(name);
}

}  // namespace menus
