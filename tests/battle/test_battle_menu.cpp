// The battle screen: delayed bars, the energy text, the hit counters' two-second window, the
// ultimate portrait's cool-down, the back key, and the closing sequences' result popups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../fighter/FighterTestSupport.h"
#include "battle/BattleCamera.h"
#include "battle/BattleMenu.h"
#include "core/Enums.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/AllStates.h"
#include "framework/CanvasManager.h"

using namespace eng;
using battle::BattleMenu;

namespace {

struct ResultScreen : framework::BaseUIMenu {};

// A fight with the battle screen opened from its template and stand-in result popups.
struct ScreenFight : fightertest::Fight {
    BattleMenu* menu = nullptr;
    explicit ScreenFight(bool resultPopups = true) {
        framework::CanvasManager::Create();
        BattleMenu::RegisterTemplate();
        if (resultPopups)
            for (const char* id : {"Popup/WinStoryPopup", "Popup/WinPopup", "Popup/LosePopup", "Popup/PausePopup"})
                ui::RegisterScreen(id, [](ui::Node root) { root.Add<ResultScreen>()->_UILayer = framework::eUILayer::Popup; });
        menu = dynamic_cast<BattleMenu*>(framework::CanvasManager::Push(BattleMenu::Identifier));
        te->Frame();
    }
    // Runs whole frames until `seconds` of game time have passed.
    void Run(double seconds) {
        double end = Time::GameTime() + seconds - 1e-6;
        while (Time::GameTime() < end) te->Frame();
    }
    bool Shown(const char* id) { return framework::CanvasManager::IsSpecificUIShown(id) != nullptr; }
};

SceneObject* At(BattleMenu* m, const char* path) { return ui::Node::Wrap(m->Owner()).Find(path).Object(); }

}  // namespace

TEST(BattleMenuTest, TheScreenOpensFromItsTemplateWithEveryPart) {
    ScreenFight f;
    ASSERT_NE(f.menu, nullptr);
    EXPECT_EQ(BattleMenu::I(), f.menu);
    for (const char* path : {"P1/HP", "P1/HPDelay", "P1/KI", "P1/KIDelay", "P1/Name", "P1/KiText", "P1/Frame/Avatar",
                             "P2/HP", "P2/KiText", "HitCount0/NUMBER_01", "HitCount0/NUMBER_02", "HitCount0/Word", "HitCount1", "X2EdgeLeft", "X2EdgeRight", "X2Icon", "Pause", "X2", "FX/VFX Fight 3",
                             "FX/VFX_K_O_UI", "FX/VFX_YouWin_UI", "FX/VFX_YouLose_UI", "Controls"})
        EXPECT_NE(ui::Node::Wrap(f.menu->Owner()).Find(path).Object(), nullptr) << path;
    EXPECT_NE(TouchControls::Get().Panel(), nullptr);
    EXPECT_FALSE(f.menu->PauseButtonShown);
    EXPECT_EQ(BattleMenu::FighterName(-1), "");
    EXPECT_EQ(BattleMenu::FighterName(99999), "");
}

TEST(BattleMenuTest, DelayedHitPointBarHoldsThenDrainsPerFrame) {
    ScreenFight f;
    BattleMenu* m = f.menu;
    m->SetHPP1(0.6f);
    EXPECT_FLOAT_EQ(m->P1.currentHP, 0.6f);
    EXPECT_FLOAT_EQ(m->P1.delayHP, 1);
    // A hit 0.5 s later keeps the delayed bar where it was.
    f.Run(0.5);
    m->SetHPP1(0.5f);
    EXPECT_FLOAT_EQ(m->P1.delayHP, 1);
    f.Run(0.75);
    EXPECT_FLOAT_EQ(m->P1.delayHP, 1);
    // Past the 0.8 s delay: 0.005 a frame down to the bar.
    f.Run(0.1);
    EXPECT_LT(m->P1.delayHP, 1);
    EXPECT_GT(m->P1.delayHP, 0.97f);
    f.te->Frames(200);
    EXPECT_FLOAT_EQ(m->P1.delayHP, 0.5f);
    // A hit 1 s after the last first sets the delayed bar to the bar's value before the hit.
    f.Run(1.0);
    m->SetHPP1(0.3f);
    EXPECT_FLOAT_EQ(m->P1.delayHP, 0.5f);
    // The screen draws both bars.
    f.te->Frame();
    EXPECT_FLOAT_EQ(At(m, "P1/HP")->Get<Image>()->fillAmount, 0.3f);
    EXPECT_FLOAT_EQ(At(m, "P1/HPDelay")->Get<Image>()->fillAmount, 0.5f);
}

TEST(BattleMenuTest, LowHealthAlertOnTheFirstDropAndAgainAfterRecovering) {
    ScreenFight f;
    BattleMenu* m = f.menu;
    m->SetHPP2(0.1f);  // one hit from full to 10 %
    EXPECT_EQ(m->P2.alertCount, 1);
    m->SetHPP2(0.05f);
    EXPECT_EQ(m->P2.alertCount, 1);
    m->SetHPP2(0.5f);
    EXPECT_TRUE(m->P2.isPlayHPAlert);
    m->SetHPP2(0.15f);
    EXPECT_EQ(m->P2.alertCount, 2);
}

TEST(BattleMenuTest, EnergyTextAndBars) {
    ScreenFight f;
    BattleMenu* m = f.menu;
    // Every bar starts full when the screen is enabled, before a side reports its energy.
    for (const battle::BattleSideView* s : {&m->P1, &m->P2}) {
        EXPECT_FLOAT_EQ(s->currentKI, 1);
        EXPECT_FLOAT_EQ(s->delayKI, 1);
        EXPECT_FLOAT_EQ(s->currentHP, 1);
        EXPECT_FLOAT_EQ(s->delayHP, 1);
    }
    struct Case {
        float ki, max;
        const char* text;
        float bar;
        bool full;
    } cases[] = {{37.9f, 100, "37%", 0.379f, false}, {100, 100, "100%", 1, true}, {0, 100, "0%", 0, false},
                 {50, 0, "50%", 0, false}, {10, -5, "10%", 0, false}};
    for (const Case& c : cases) {
        m->SetKIP1(c.ki, c.max);
        EXPECT_EQ(m->P1.kiText, c.text) << c.ki;
        EXPECT_FALSE(std::isnan(m->P1.currentKI)) << c.ki << "/" << c.max;
        EXPECT_NEAR(m->P1.currentKI, c.bar, 1e-5) << c.ki << "/" << c.max;
        EXPECT_EQ(m->P1.fullKI, c.full) << c.ki;
    }
    f.te->Frames(200);  // the delayed bar drains to the empty bar
    EXPECT_FLOAT_EQ(m->P1.delayKI, 0);
    // A gain shows at once on both bars; a loss drains the delayed bar after 0.4 s.
    m->SetKIP1(80, 100);
    EXPECT_FLOAT_EQ(m->P1.delayKI, 0.8f);
    m->SetKIP1(30, 100);
    EXPECT_FLOAT_EQ(m->P1.delayKI, 0.8f);
    f.Run(0.35);
    EXPECT_FLOAT_EQ(m->P1.delayKI, 0.8f);
    f.Run(0.1);
    EXPECT_LT(m->P1.delayKI, 0.8f);
    f.te->Frames(100);
    EXPECT_FLOAT_EQ(m->P1.delayKI, 0.3f);
    m->SetKIP1(100, 100);
    f.te->Frame();
    EXPECT_EQ(At(m, "P1/KiText")->Get<Text>()->GetText(), "100%");
    EXPECT_TRUE(At(m, "P1/FullKI")->ActiveSelf());
}

TEST(BattleMenuTest, HitCounterCountsWithinTwoSecondsAndHides) {
    ScreenFight f;
    auto& c = f.menu->HitCounts[0];
    f.menu->OnHitCount(true);
    EXPECT_EQ(c.count, 1);
    EXPECT_TRUE(c.Visible());
    f.Run(1.9);
    auto number = [&](const char* n) { return At(f.menu, (std::string("HitCount0/") + n).c_str()); };
    auto word = [&] { return At(f.menu, "HitCount0/Word")->Get<Image>()->sprite.Get(); };
    f.te->Frame();
    EXPECT_EQ(number("NUMBER_01")->Get<Text>()->GetText(), "1");
    EXPECT_TRUE(number("NUMBER_01")->ActiveSelf());
    EXPECT_FALSE(number("NUMBER_02")->ActiveSelf());
    ASSERT_NE(word(), nullptr);
    EXPECT_EQ(word(), core::GlobalInfo::I()->Hits[0].Get()) << "HIT";
    f.menu->OnHitCount(true);
    EXPECT_EQ(c.count, 2);
    f.te->Frame();
    // The old count rolls away on the first label as the new one lands on the second.
    EXPECT_EQ(number("NUMBER_01")->Get<Text>()->GetText(), "1");
    EXPECT_EQ(number("NUMBER_02")->Get<Text>()->GetText(), "2");
    EXPECT_TRUE(number("NUMBER_02")->ActiveSelf());
    EXPECT_EQ(word(), core::GlobalInfo::I()->Hits[1].Get()) << "HITS";
    f.Run(0.3);
    EXPECT_FALSE(number("NUMBER_01")->ActiveSelf());
    EXPECT_TRUE(number("NUMBER_02")->ActiveSelf());
    EXPECT_EQ(f.menu->HitCounts[1].count, 0);
    f.Run(1.55);  // 1.9 s after the last hit
    EXPECT_TRUE(c.Visible());
    f.Run(0.2);
    EXPECT_EQ(c.count, 0);
    EXPECT_FALSE(c.Visible());
    // A hit 2.1 s after the last starts again at 1.
    f.menu->OnHitCount(false);
    f.Run(2.1);
    f.menu->OnHitCount(false);
    EXPECT_EQ(f.menu->HitCounts[1].count, 1);
}

// Neither ultimate button may strand the player's fighter: with a full pool, a press (from
// standing or while charging) leaves the fighter free to walk and attack within a second, or,
// once the ultimate state is playable, within a second after the move's own length. While the
// state is not playable its button is greyed; the assist button always is (no partner).
TEST(BattleMenuTest, TheUltimateButtonsCannotStrandTheFighter) {
    struct Case {
        const char* name;
        const char* button;
        bool whileCharging;
    };
    const Case cases[] = {
        {"ultimate standing", "ULTIMATE", false},
        {"assist standing", "ASSIST-ULTIMATE", false},
        {"ultimate while charging", "ULTIMATE", true},
        {"ki while charging", "KI", true},
    };
    const bool playable = fighter::CharacterUltimateSkillState::Playable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFight f;
        EXPECT_EQ(BattleMenu::ControlUnavailable("ULTIMATE"), !playable);
        EXPECT_TRUE(BattleMenu::ControlUnavailable("ASSIST-ULTIMATE"));
        EXPECT_FALSE(BattleMenu::ControlUnavailable("ATK"));
        f.SpawnBoth(-40, 40);
        auto* p = f.player;
        fighter::BattleInformation* side = p->BattleInfo;
        side->TotalKI = side->TotalMaxKi;
        const int limit = 45 + (playable ? int(std::ceil(p->ultimateSkillState->data.endTime * 45)) : 0);
        InputState& in = f.Input();
        if (c.whileCharging) {
            // A player charges after the last combo step; the step is not what is tested here.
            p->ChangeState(p->chargeEnergyState.get());
            in.SetButton("CHARGE", true);
            f.te->Frames(5);
            ASSERT_EQ(p->stateID(), fighter::StateID::ChargeEnergyStateID);
        }
        in.SetButton(c.button, true);
        f.te->Frame();
        in.SetButton(c.button, false);
        in.SetButton("CHARGE", false);
        if (!playable) {
            EXPECT_NE(p->stateID(), fighter::StateID::UltimateSkillStateID);
        }
        // Walk right until the fighter has moved, then attack.
        const float x0 = p->GetTransform().Position().x;
        int frames = 1;
        for (; frames < limit && p->GetTransform().Position().x < x0 + 1; ++frames) {
            in.SetAxis("Horizontal", 1);
            f.te->Frame();
        }
        in.SetAxis("Horizontal", 0);
        EXPECT_GT(p->GetTransform().Position().x, x0 + 1);
        for (; frames < limit && p->stateID() != fighter::StateID::AtkComboStateID; ++frames) {
            in.SetButton("ATK", frames % 2 == 0);
            f.te->Frame();
        }
        in.SetButton("ATK", false);
        EXPECT_EQ(p->stateID(), fighter::StateID::AtkComboStateID);
        EXPECT_LT(frames, limit);
    }
}

TEST(BattleMenuTest, TheDamageNoticeShowsItsDecorationsAndPopsTheX2Icon) {
    ScreenFight f;
    BattleMenu* m = f.menu;
    ASSERT_EQ(m->EffectX2Dame.size(), 2u);
    Transform& icon = At(m, "X2Icon")->GetTransform();
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 0) << "hidden until the notice";
    for (auto& d : m->EffectX2Dame) EXPECT_FALSE(d->ActiveSelf());
    m->Startx2DamageNotice();
    for (auto& d : m->EffectX2Dame) EXPECT_TRUE(d->ActiveSelf());
    f.Run(0.4);
    EXPECT_GT(icon.LocalScale().x, 0.9f) << "the icon popped out";
    f.Run(3);
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 0) << "and went again";
    // Opening the screen again starts without decorations; after the fight's end none show.
    m->Init({});
    for (auto& d : m->EffectX2Dame) EXPECT_FALSE(d->ActiveSelf());
    m->Startx2DamageNotice();
    m->ActEndFight(true);
    for (auto& d : m->EffectX2Dame) EXPECT_FALSE(d->ActiveSelf());
    m->Startx2DamageNotice();
    for (auto& d : m->EffectX2Dame) EXPECT_FALSE(d->ActiveSelf());
}

TEST(BattleMenuTest, UltimatePortraitCoolsDownForFiveSecondsOfGameTime) {
    ScreenFight f;
    BattleMenu* m = f.menu;
    EXPECT_TRUE(m->IsAssistReadyP1());
    m->NotifyAssistP1(0);
    EXPECT_FALSE(m->IsAssistReadyP1());
    EXPECT_TRUE(m->IsAssistReadyP2());
    f.te->Frame();
    EXPECT_TRUE(At(m, "P1/Assist")->ActiveSelf());
    f.Run(2);
    Time::SetScale(0);  // paused: the cool-down holds
    f.te->Frames(400);
    EXPECT_FALSE(m->IsAssistReadyP1());
    Time::SetScale(1);
    f.Run(2.9);
    EXPECT_FALSE(m->IsAssistReadyP1());
    f.Run(0.2);
    EXPECT_TRUE(m->IsAssistReadyP1());
    EXPECT_FALSE(m->P1.assistShown);
}

TEST(BattleMenuTest, BackKeyPausesOnlyWithThePauseButtonShownAndNoTutorial) {
    ScreenFight f;
    BattleMenu* m = f.menu;
    m->HandleSafeChoice();  // the intro: button hidden
    EXPECT_EQ(m->PauseCount(), 0);
    m->ShowPauseButton(true);
    EXPECT_TRUE(At(m, "Pause")->ActiveSelf());
    bool tutorial = true;
    m->isTutorialRunning = [&] { return tutorial; };
    m->HandleSafeChoice();
    EXPECT_EQ(m->PauseCount(), 0);
    tutorial = false;
    m->HandleSafeChoice();
    EXPECT_EQ(m->PauseCount(), 1);
    EXPECT_TRUE(f.Shown("Popup/PausePopup"));
    // After the knock-out the button is gone again.
    m->ActEndFight(true);
    EXPECT_FALSE(At(m, "Pause")->ActiveSelf());
    m->HandleSafeChoice();
    EXPECT_EQ(m->PauseCount(), 1);
}

TEST(BattleMenuTest, ThePauseButtonPausesBothSidesAndAMissingPauseScreenLetsThemGo) {
    for (bool withScreen : {true, false}) {
        SCOPED_TRACE(withScreen);
        ScreenFight f(withScreen);
        f.SpawnBoth();
        f.menu->ShowPauseButton(true);
        f.menu->OnPauseClicked();
        EXPECT_EQ(f.menu->PauseCount(), 1);
        EXPECT_EQ(f.Shown("Popup/PausePopup"), withScreen);
        for (auto* side : {&f.bm->PlayerInfo, &f.bm->NPCInfo})
            EXPECT_EQ(side->CurrentCharacter()->IsPaused(), withScreen);
    }
}

TEST(BattleMenuTest, IntroCallsBackHalfASecondBeforeTheFightClipEnds) {
    ScreenFight f;
    const float len = f.menu->EffectClipLength(BattleMenu::FightClip);
    ASSERT_GT(len, 0.5f);
    EXPECT_EQ(f.menu->EffectClipLength("no such clip"), 0);
    bool released = false;
    f.menu->ExcuteReadyFX([&] { released = true; });
    EXPECT_EQ(f.menu->ShownEffect(), BattleMenu::FightClip);
    f.Run(len - 0.5 - 0.05);
    EXPECT_FALSE(released);
    f.Run(0.1);
    EXPECT_TRUE(released);
    EXPECT_EQ(f.menu->ShownEffect(), "");
}

TEST(BattleMenuTest, ClosingSequencesOpenTheResultPopupOfTheMode) {
    using core::GameMode;
    struct Case {
        GameMode mode;
        bool playerWins, continueLeft;
        int beaten;
        const char* popup;
    } cases[] = {
        {GameMode::STORY, true, true, 0, "Popup/WinStoryPopup"},
        {GameMode::VERSUS, true, true, 0, "Popup/WinPopup"},
        {GameMode::TOURNAMENT, true, true, 0, "Popup/WinPopup"},
        {GameMode::TRAINING, true, true, 0, "Popup/WinPopup"},
        {GameMode::SURVIVAL, true, true, 0, "Popup/WinPopup"},
        {GameMode::STORY, false, true, 0, "Popup/LosePopup"},
        {GameMode::SURVIVAL, false, true, 3, "Popup/LosePopup"},
        {GameMode::SURVIVAL, false, false, 0, "Popup/LosePopup"},
        {GameMode::SURVIVAL, false, false, 2, "Popup/WinPopup"},
    };
    for (const Case& c : cases) {
        ScreenFight f;
        f.SpawnBoth();
        auto* cam = SceneObject::Create("cam")->Add<battle::BattleCamera>();
        (void)battle::BattleCamera::I();
        core::GameData::I().SetCurrentGameMode(c.mode);
        f.bm->defeatNumber = c.beaten;
        f.menu->canReborn = [&c] { return c.continueLeft; };
        f.menu->Startx2DamageNotice();
        EXPECT_TRUE(f.menu->X2NoticeShown());
        f.menu->ActEndFight(c.playerWins);
        EXPECT_FALSE(f.menu->X2NoticeShown());
        f.menu->Startx2DamageNotice();
        EXPECT_FALSE(f.menu->X2NoticeShown());
        EXPECT_EQ(f.menu->ShownEffect(), BattleMenu::KOClip);
        EXPECT_TRUE(c.playerWins ? cam->IsShowOnlyP2() : cam->IsShowOnlyP1());
        // The knock-out lasts at least 2 s, its sound at half the clip.
        f.Run(f.menu->EffectClipLength(BattleMenu::KOClip) / 2 + 0.05);
        EXPECT_EQ(f.menu->KOSoundCount(), 1);
        f.Run(2 - f.menu->EffectClipLength(BattleMenu::KOClip) / 2 - 0.1);
        EXPECT_EQ(f.menu->ShownEffect(), BattleMenu::KOClip);
        EXPECT_EQ(f.menu->OpenedPopup(), "");
        f.Run(6);
        EXPECT_EQ(f.menu->OpenedPopup(), c.popup) << int(c.mode) << " " << c.playerWins;
        EXPECT_TRUE(f.Shown(c.popup)) << c.popup;
        if (c.playerWins) {
            EXPECT_TRUE(cam->IsShowOnlyP1());
        } else if (std::string(c.popup) == "Popup/WinPopup") {
            EXPECT_TRUE(cam->IsShowOnlyP2());  // the defeat effect frames the winner
        }
    }
}

TEST(BattleMenuTest, AnAbsentResultTemplateIsANoOp) {
    ScreenFight f(false);
    core::GameData::I().SetCurrentGameMode(core::GameMode::VERSUS);
    f.menu->ActEndFight(false);
    f.Run(4);
    EXPECT_EQ(f.menu->OpenedPopup(), "Popup/LosePopup");
    EXPECT_FALSE(f.Shown("Popup/LosePopup"));
}

// A button that would do nothing for the player's fighter is greyed, and follows the fighter: a
// power level without a ki shot or an ultimate greys those buttons, the next level with them
// brings them back; with one fighter a side, the teleport and assist buttons stay greyed.
TEST(BattleMenuTest, ButtonsWithoutAMoveForTheFighterAreGreyed) {
    ScreenFight f;
    f.player = f.Spawn<fighter::PlayerControl>("Characters/PLAYER", -40, true, {"tovi_0", "tovi_1"});
    f.npc = f.Spawn<fighter::NpcControl>("Characters/NPC", 40, false, {"mara_0"});
    ASSERT_TRUE(f.player && f.npc);
    fighter::CharacterInfo* base = f.player->currentPowerData();
    base->normalMoveData.projectile.prefab = {};
    base->ultimateMoveData.projectiles.clear();
    f.te->Frame();
    struct Case {
        const char* button;
        bool atBase, afterPowerUp;
    };
    const bool playable = fighter::CharacterUltimateSkillState::Playable;
    const Case cases[] = {{"ATK", true, true},          {"BLOCK", true, true},          {"CHARGE", true, true},
                          {"KI", false, true},          {"ULTIMATE", false, playable},  {"TELEPORT", false, false},
                          {"ASSIST-ULTIMATE", false, false}};
    for (const Case& c : cases) EXPECT_EQ(BattleMenu::ControlUnavailable(c.button), !c.atBase) << c.button;
    ASSERT_TRUE(f.player->PowerUpLevel());
    f.te->Frame();
    for (const Case& c : cases) EXPECT_EQ(BattleMenu::ControlUnavailable(c.button), !c.afterPowerUp) << c.button;
    // A restored button has its own colour again, not the grey one.
    auto* ki = TouchControls::Get().FindControl("KI-Button")->Object().Get<eng::Image>();
    EXPECT_GT(ki->color.b, 0.8f);
}
