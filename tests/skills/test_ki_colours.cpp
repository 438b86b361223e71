// Every shot, hit flash and aura a fighter puts into the arena shines in that fighter's own ki
// colours, read back headless from the spawned objects.
#include <gtest/gtest.h>

#include <string>

#include "../fighter/FighterTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "fighter/AllStates.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/KiBlast.h"

using fighter::BaseCharacter;

namespace {

// The colour of the first sprite or emitter on an object named `part` in the tree.
bool PartColour(eng::SceneObject& o, const char* part, eng::Color& out) {
    if (o.Name() == part) {
        if (auto* s = o.Get<eng::SpriteRenderer>()) return out = s->color, true;
        if (auto* p = o.Get<eng::ParticleEmitter>()) return out = p->startColor, true;
    }
    for (eng::Transform* t : o.GetTransform().Children())
        if (PartColour(t->Object(), part, out)) return true;
    return false;
}

void ExpectSameHue(eng::Color got, eng::Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
}

bool SameHue(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

class KiColours : public ::testing::Test {
protected:
    fightertest::Fight fight;
    // Two fighters of plainly different ki: gold and green.
    void SetUp() override { fight.SpawnBoth(-40, 40, "tovi_0", "mara_0"); }
};

TEST_F(KiColours, EveryKiEffectTakesItsFightersTwoColours) {
    BaseCharacter* fighters[] = {fight.player, fight.npc};
    ASSERT_FALSE(SameHue(fighters[0]->currentPowerData()->kiColor, fighters[1]->currentPowerData()->kiColor));
    // The normal shot, its hit flash and muzzle flash, the charge and power-up auras, the
    // ultimate's wind-up: each has a part in either colour.
    const char* templates[] = {"Skills/KiBlast", "Effects/KiBlastHit", "Effects/KiMuzzle", "Effects/Aura",
                               "Effects/PowerUpAura", "Effects/UltimatePrepare"};
    for (const char* path : templates) {
        eng::Color first[2], second[2];
        for (int i = 0; i < 2; ++i) {
            eng::Transform* t = fighters[i]->effectSpam->SpawnPrefab(path);
            ASSERT_NE(t, nullptr) << path;
            ASSERT_TRUE(PartColour(t->Object(), "Ki1", first[i])) << path;
            ASSERT_TRUE(PartColour(t->Object(), "Ki2", second[i])) << path;
            const fighter::CharacterInfo* d = fighters[i]->currentPowerData();
            ExpectSameHue(first[i], d->kiColor, std::string(path) + " first colour");
            ExpectSameHue(second[i], d->kiColor2, std::string(path) + " second colour");
            eng::Destroy(&t->Object());
        }
        EXPECT_FALSE(SameHue(first[0], first[1])) << path << " looks the same for both fighters";
    }
}

TEST_F(KiColours, TheKiShotOfTheMoveFliesInItsShootersColour) {
    for (BaseCharacter* f : {static_cast<BaseCharacter*>(fight.player), static_cast<BaseCharacter*>(fight.npc)}) {
        f->KI(f->maxKI());
        f->ChangeState(f->normalSkillState.get());
        skills::KiBlast* shot = nullptr;
        for (int frames = 0; frames < 40 && !shot; ++frames) {
            fight.te->Frame();
            skills::KiBlast* s = eng::FindFirstActive<skills::KiBlast>();
            if (s && s->owner.Get() == f) shot = s;
        }
        ASSERT_NE(shot, nullptr);
        eng::Color glow;
        ASSERT_TRUE(PartColour(shot->Owner(), "Ki1", glow));
        ExpectSameHue(glow, f->currentPowerData()->kiColor, f->currentPowerData()->fighterName);
        eng::Destroy(&shot->Owner());
        fight.te->Frames(30);
    }
}

}  // namespace
