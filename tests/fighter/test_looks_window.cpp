// Two fighters in a window (run under xvfb-run): vela at her top power level beside zorath
// charging in his aura, then both fire a ki shot, each drawn in its own fighter's colours. Set
// KICLASH_FIGHTER_SHOTS to a folder to keep the screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "../battle/WindowDuel.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AllStates.h"
#include "skills/KiBlast.h"

namespace {

// The average colour of the screenshot's pixels in a small square around a point.
eng::Color Around(SDL_Surface* s, eng::Vec2 p, int r) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    for (int y = int(p.y) - r; y <= int(p.y) + r; ++y)
        for (int x = int(p.x) - r; x <= int(p.x) + r; ++x) {
            if (x < 0 || y < 0 || x >= rgb->w || y >= rgb->h) continue;
            const uint8_t* px = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 4;
            for (int c = 0; c < 3; ++c) sum[c] += px[c] / 255.0;
            ++n;
        }
    SDL_FreeSurface(rgb);
    return n ? eng::Color(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1) : eng::Color::Clear();
}

// How well the light a glow adds over the background matches a colour (cosine of the two, 1 best).
float Match(eng::Color added, eng::Color c) {
    const float dot = added.r * c.r + added.g * c.g + added.b * c.b;
    const float la = std::sqrt(added.r * added.r + added.g * added.g + added.b * added.b);
    const float lc = std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b);
    return la > 0 && lc > 0 ? dot / (la * lc) : 0;
}

}  // namespace

TEST(LooksWindow, APoweredUpFighterGlowsAndEveryShotFliesInItsOwnColours) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_FIGHTER_SHOTS", "kiclash-looks");
    eng::EngineConfig cfg = testing_support::WindowConfig("Looks on the test arena");
    const std::string charge = dir + "/looks_charge.png", shots = dir + "/looks_shots.png";
    constexpr uint64_t kChargeFrame = 60, kShotFrame = 100;
    cfg.screenshots = {{kChargeFrame, charge}, {kShotFrame, shots}};
    eng::Vec2 shotAt[2];
    eng::Color ki[2];
    {
        battletest::WindowDuel d(
            cfg,
            {.player = {"vela_0", "vela_1", "vela_2"}, .npc = {"zorath_0"}, .npcId = 19, .playerX = -30, .npcX = 30});
        if (d.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(d);
        eng::Engine& engine = d.engine;
        auto* cam = d.camObj->Get<eng::Camera2D>();
        auto* vela = d.player;
        auto* zorath = d.npc;
        d.StartBoth();
        ASSERT_TRUE(vela->PowerUpLevel());
        ASSERT_TRUE(vela->PowerUpLevel());
        engine.Frame();
        // The top level wears its own skin.
        const auto rigs = vela->Owner().GetAllInChildren<eng::Rig>(false);
        ASSERT_FALSE(rigs.empty());
        EXPECT_EQ(rigs.front()->GetSkeleton()->Skin()->name, "vela_power2");

        // The opponent charges in its red aura beside her gold glow.
        zorath->inputCtr->charge = true;
        zorath->ChangeState(zorath->chargeEnergyState.get());
        while (eng::Time::FrameCount() < kChargeFrame) engine.Frame();
        EXPECT_EQ(zorath->stateID(), fighter::StateID::ChargeEnergyStateID);
        zorath->inputCtr->charge = false;
        zorath->ChangeState(zorath->idleState.get());
        engine.Frames(5);

        // Both shoot at once; the shots are held where they left the hand for the screenshot.
        fighter::BaseCharacter* f[2] = {vela, zorath};
        for (auto* c : f) {
            c->KI(c->maxKI());
            c->ChangeState(c->normalSkillState.get());
        }
        // Each shot is held where it left the hand (one may leave a frame before the other): the
        // first found is put out of the search while looking for the second.
        skills::KiBlast* shot[2] = {nullptr, nullptr};
        for (int frames = 0; frames < 20 && !shot[1]; ++frames) {
            engine.Frame();
            shot[0] = eng::FindFirstActive<skills::KiBlast>();
            if (!shot[0]) continue;
            shot[0]->moveSpeed = 0;
            shot[0]->Owner().SetActive(false);
            shot[1] = eng::FindFirstActive<skills::KiBlast>();
            shot[0]->Owner().SetActive(true);
            if (shot[1]) shot[1]->moveSpeed = 0;
        }
        ASSERT_TRUE(shot[0] && shot[1]);
        if (shot[0]->owner.Get() != f[0]) std::swap(shot[0], shot[1]);
        ASSERT_EQ(shot[0]->owner.Get(), f[0]);
        ASSERT_EQ(shot[1]->owner.Get(), f[1]);
        for (int i = 0; i < 2; ++i) ki[i] = f[i]->currentPowerData()->kiColor;
        ASSERT_LT(eng::Time::FrameCount(), kShotFrame);
        while (eng::Time::FrameCount() < kShotFrame) engine.Frame();
        for (int i = 0; i < 2; ++i) {
            ASSERT_FALSE(shot[i]->Ended()) << i;
            const eng::Vec3 p = shot[i]->GetTransform().Position();
            shotAt[i] = cam->WorldToScreen({p.x, p.y});
        }
    }
    for (const auto& path : {charge, shots}) ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // Above each shot's white core its glow shows: the light it adds to the sky there is nearer
    // its own fighter's ki colour than the other fighter's.
    SDL_Surface* img = IMG_Load(shots.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    for (int i = 0; i < 2; ++i) {
        const float y = shotAt[i].y - 40;
        const eng::Color glow = Around(img, {shotAt[i].x, y}, 3), sky = Around(img, {8, y}, 3);
        const eng::Color added(glow.r - sky.r, glow.g - sky.g, glow.b - sky.b, 1);
        EXPECT_GT(Match(added, ki[i]), Match(added, ki[1 - i])) << "shot " << i << " at " << shotAt[i].x << ","
                                                                 << shotAt[i].y;
    }
    SDL_FreeSurface(img);
}
