// The fighter's touch input record, its effect spawner, the side marker and the charge colours.
#include <gtest/gtest.h>

#include "FighterTestSupport.h"
#include "engine/render/ParticleEmitter.h"
#include "fighter/AllStates.h"
#include "fighter/ChargeColorControl.h"
#include "fighter/CharacterIndicator.h"
#include "fighter/FighterEffectSpam.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the fighters, the input and the side
// records of one test don't carry over into the next.
class FighterParts : public ::testing::Test {
protected:
    fightertest::Fight fight;
};

}  // namespace

// Sets the shared input device, steps frames and reads the player's record after each step. The
// record is rewritten by the frame, so a change on the device shows in it only after a step.
TEST_F(FighterParts, TouchInputFeedsOnlyThePlayerSidesCurrentFighter) {
    fight.SpawnBoth(-60, 60);
    auto& in = fight.Input();
    auto* rec = fight.player->inputCtr.get();
    in.SetAxis("Horizontal", 0.1f);
    in.SetAxis("Vertical", 0.1f);
    in.SetButton("BLOCK", true);
    in.SetButton("ULTIMATE", true);
    fight.te->Frame();
    // The stick is normalised: (0.1, 0.1) has length 0.1414, and 0.1 / 0.1414 gives 0.7071 on each
    // axis.
    EXPECT_NEAR(rec->moveX, 0.70710677f, 1e-5);  // a direction, never a magnitude
    EXPECT_NEAR(rec->moveY, 0.70710677f, 1e-5);
    EXPECT_TRUE(rec->blockPress);
    EXPECT_TRUE(rec->blockHold);
    EXPECT_TRUE(rec->ultimate);
    fight.te->Frame();
    // BLOCK is still down in this second frame: blockPress marks only the frame of the press,
    // blockHold lasts as long as the button.
    EXPECT_FALSE(rec->blockPress);
    EXPECT_TRUE(rec->blockHold);

    // Another fighter becomes the side's current one: the record clears every frame, but
    // ultimate keeps the value of the last frame the fighter was current.
    fight.player->ultimateSkillState->data.kiCost = 1e9f;  // keep the fighter where it is
    // Released for one frame and pressed again, so ultimate is set in the last frame before the
    // change whether it follows the press or the hold.
    in.SetButton("ULTIMATE", false);
    fight.te->Frame();
    in.SetButton("ULTIMATE", true);
    fight.te->Frame();
    ASSERT_TRUE(rec->ultimate);
    // The player is entry 0 of its side; the opponent becomes entry 1, and the index then makes it
    // the current one.
    fight.bm->PlayerInfo.CharacterList.emplace_back(fight.npc);
    fight.bm->PlayerInfo.CurrentCharacterIndex = 1;
    fight.te->Frames(2);
    // The stick and BLOCK are still held on the device, so these zeros come from the clearing and
    // not from a lack of input.
    EXPECT_EQ(rec->moveX, 0);
    EXPECT_FALSE(rec->blockHold);
    EXPECT_TRUE(rec->ultimate);
    // The computer's record is never written.
    const auto* npcRec = fight.npc->inputCtr.get();
    EXPECT_EQ(npcRec->moveX, 0);
    EXPECT_FALSE(npcRec->blockHold);
    EXPECT_FALSE(npcRec->ultimate);
}

TEST_F(FighterParts, TheSpawnerScalesGatesWallHitsAndClearsDashTrails) {
    eng::Assets::RegisterTemplate("Effects/TestFx", [](eng::SceneObject& root) {
        root.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    });
    fight.SpawnBoth();
    auto* spam = fight.player->effectSpam.Get();
    ASSERT_NE(spam, nullptr);
    ASSERT_NE(spam->Body(), nullptr);
    EXPECT_EQ(spam->Body()->Object().Name(), "BODY");

    eng::Transform* t = spam->SpawnPrefab("Effects/TestFx");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Parent(), nullptr);
    // The template's own scale is multiplied by 20: 0.5 * 20 = 10.
    EXPECT_FLOAT_EQ(t->LocalScale().x, 10);
    EXPECT_EQ(spam->SpawnPrefab("Effects/Missing"), nullptr);
    spam->smokeFXPrefab.prefab = "Effects/TestFx";
    EXPECT_FLOAT_EQ(spam->SpawnSmokeFX()->LocalScale().x, 0.5f);  // the smoke keeps its scale

    spam->wallHitFX.prefab = "Effects/TestFx";
    // No frame runs between these two calls, so the second falls within the gate and returns null;
    // callers must expect that. After 0.55 seconds the gate is open again.
    EXPECT_NE(spam->SpawnWallHitFX({0, 0, 0}, {1, 0}, fight.player), nullptr);
    EXPECT_EQ(spam->SpawnWallHitFX({0, 0, 0}, {1, 0}, fight.player), nullptr);
    fight.te->RunFor(0.55);
    EXPECT_NE(spam->SpawnWallHitFX({0, 0, 0}, {-1, 0}, fight.player), nullptr);

    spam->dashForwardFXPrefab.prefab = "Effects/TestFx";
    spam->ShowDash(true, true);
    spam->ShowDash(true, true);
    // A second trail doesn't replace the first; they add up until something removes them.
    EXPECT_EQ(spam->DashTrailCount(), 2u);
    spam->ShowAura(false, true, {}, {});  // ending a charge also removes the trails
    EXPECT_EQ(spam->DashTrailCount(), 0u);
}

TEST_F(FighterParts, TheMarkerFollowsTheShadowAndHidesWhenTheFighterGoes) {
    fight.SpawnBoth(-40, 40);
    eng::SceneObject* marker = eng::SceneObject::Create("Indicator");
    auto* ind = marker->Add<fighter::CharacterIndicator>();
    ind->offset = {0, 30, 0};
    ind->Follow(&fight.npc->Owner());
    fight.te->Frame();
    eng::Vec3 p = marker->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 40);
    EXPECT_FLOAT_EQ(p.y, fight.npc->GetTransform().Position().y + 30);
    // The marker is an object of its own and outlives the fighter it follows, so it has to notice
    // the loss and switch itself off.
    eng::Destroy(&fight.npc->Owner());
    fight.te->Frames(2);
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(FighterParts, ChargeColoursTintOnlyTheEffectsThatAreSet) {
    eng::SceneObject* o = eng::SceneObject::Create("Charge");
    auto* e3 = o->Add<eng::ParticleEmitter>();
    e3->colorOverLifetime.colorKeys = {{0, eng::Color(1, 1, 1)}, {0.7f, eng::Color(0, 0, 0)}};
    auto* c = o->Add<fighter::ChargeColorControl>();
    c->Effect3 = e3;
    c->SetColor(eng::Color(1, 0, 0), eng::Color(0, 0, 1));
    // The last key began black, so its blue can only come from the second colour. The key is
    // recoloured in place: its time stays 0.7.
    EXPECT_FLOAT_EQ(e3->colorOverLifetime.colorKeys.back().second.b, 1);
    EXPECT_FLOAT_EQ(e3->colorOverLifetime.colorKeys.back().first, 0.7f);
    EXPECT_FLOAT_EQ(e3->colorOverLifetime.colorKeys.front().second.r, 1);
    EXPECT_FALSE(e3->GetMaterial().HasColor("_EmisColor"));
}
