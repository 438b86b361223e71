// Fighter portraits drawn from the fighters' own rigs, on the battle screen (the roster
// callback's avatar, the ultimate portrait's slide) and the versus splash; and the start-of-play
// analytics the splash sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/ProfileWorld.h"
#include "../fighter/FighterTestSupport.h"
#include "battle/BattleManager.h"
#include "battle/BattleMenu.h"
#include "battle/TestArena.h"
#include "core/ConfigDataManager.h"
#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/AnimationIndex.h"
#include "fighter/CharacterInfo.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "modes/PreBattleMenu.h"
#include "modes/StoryModeMenu.h"
#include "engine/ui/UIAnimator.h"
#include "services/GameTracking.h"

using battle::BattleMenu;
using fighter::FighterPortrait;

namespace {

// The shipped tables and the battle screen, with a fight's two fighters (ids 0 and 19).
struct PortraitWorld {
    // The raw pointers below refer to objects the constructor creates inside this world, so they
    // are only good while it lives, and nothing here deletes them.
    profile_test::World world;
    battle::BattleManager* bm = nullptr;
    BattleMenu* menu = nullptr;
    fighter::PlayerControl* player = nullptr;
    fighter::NpcControl* npc = nullptr;

    // The order matters. The tables are loaded before the fighters are looked up by id, one frame
    // runs before the arena is built, and the manager exists before SpawnFighter is handed it. The
    // last frame lets the new objects update once before a test touches them.
    PortraitWorld() {
        world.LoadTables();
        Frame();
        battle::TestArena::Build();
        bm = eng::SceneObject::Create("BattleManager")->Add<battle::BattleManager>();
        // The cast gives null when Push returns nothing or another kind of canvas. Most tests here
        // use the menu without checking it, so a failure at this point shows up as a crash in
        // them.
        menu = dynamic_cast<BattleMenu*>(framework::CanvasManager::Push(BattleMenu::Identifier));
        player = fightertest::SpawnFighter<fighter::PlayerControl>(bm, "Characters/PLAYER", -40, true, {"tovi_0"}, 0);
        npc = fightertest::SpawnFighter<fighter::NpcControl>(bm, "Characters/NPC", 40, false, {"zorath_0"}, 19);
        Frame();
    }
    void Frame() { (*world.te)->Frame(); }
    // Steps whole frames until the given amount of game time has passed, so it can overshoot by
    // part of a frame. The microsecond taken off the end keeps rounding in the summed frame times
    // from costing one extra frame. The loop only ends while game time advances, so the clock must
    // not be stopped.
    void Run(double seconds) {
        const double end = eng::Time::GameTime() + seconds - 1e-6;
        while (eng::Time::GameTime() < end) Frame();
    }
    // Paths start at the battle menu's own object, as in "P2/Frame/Portrait". Tests that use the
    // result directly depend on the node being there.
    eng::SceneObject* At(const std::string& path) const { return eng::ui::Node::Wrap(menu->Owner()).Find(path).Object(); }
    // Null means either that the node is missing or that it carries no portrait.
    FighterPortrait* Portrait(const std::string& path) const {
        eng::SceneObject* o = At(path);
        return o ? o->Get<FighterPortrait>() : nullptr;
    }
};

// Reads the expected skin from the fighter's data rather than from a portrait, so a test can
// compare the two. The id must be in the table and have at least one level, as neither is checked;
// level data that fails to load gives an empty string.
std::string FirstLevelSkin(int id) {
    const core::ConfigFighterRecord* r = core::ConfigDataManager::configFighter()->GetRecord(id);
    auto info = fighter::CharacterInfo::Load(r->GetLevelData().front());
    return info ? info->skinConfigs : "";
}

}  // namespace

// One portrait component is pointed at each fighter in turn, so the test also covers changing from
// one look to the next, not just the first set-up.
TEST(FighterPortraitTest, EveryFighterHasItsOwnLookAndTwoCrops) {
    PortraitWorld w;
    auto* holder = eng::ui::Node::Wrap(w.menu->Owner()).Child("Probe").Size({200, 200}).Object();
    auto* p = holder->Add<FighterPortrait>();
    for (const auto& record : core::ConfigDataManager::configFighter()->records) {
        ASSERT_TRUE(p->SetFighter(record.id, FighterPortrait::Framing::Full)) << record.id;
        EXPECT_EQ(p->SkinName(), FirstLevelSkin(record.id)) << record.name;
        // Held as a copy, because the next SetFighter call reframes this same component.
        const eng::Rect full = p->Crop();
        ASSERT_TRUE(p->SetFighter(record.id, FighterPortrait::Framing::Head));
        const eng::Rect head = p->Crop();
        // The head shot is a smaller square near the top of the body.
        EXPECT_NEAR(head.w, head.h, 1e-3) << record.name;
        // These bounds scale with the body. For a full crop from y = 0 to 30, the head crop must
        // be under 18 high with its centre above 18; if it is 10 high, its top may reach 32, a
        // fifth of its own height above the body's crop.
        EXPECT_LT(head.h, full.h * 0.6f) << record.name;
        EXPECT_GT(head.Center().y, full.y + full.h * 0.6f) << record.name;
        EXPECT_LE(head.y + head.h, full.y + full.h + head.h * 0.2f) << record.name;
    }
    // Unknown fighters show nothing.
    for (int bad : {-1, 99999}) {
        // The component still shows the last fighter of the table when the first bad id arrives,
        // so this also proves that a failed call clears the old look and puts the id back to -1.
        EXPECT_FALSE(p->SetFighter(bad, FighterPortrait::Framing::Head)) << bad;
        EXPECT_FALSE(p->HasLook());
        EXPECT_EQ(p->FighterId(), -1);
    }
    EXPECT_EQ(FighterPortrait::FramingOf("Avatars/tovi_full"), FighterPortrait::Framing::Full);
    EXPECT_EQ(FighterPortrait::FramingOf("Avatars/tovi"), FighterPortrait::Framing::Head);
}

// The menu is handed the whole roster plus an index and must pick the fighter itself. Name, label
// and avatar are all checked, since each could fall out of step with the others.
TEST(FighterPortraitTest, TheRosterCallbackDrawsTheIndexedFighter) {
    PortraitWorld w;
    ASSERT_NE(w.menu, nullptr);
    ASSERT_NE(w.npc, nullptr);
    // The third entry is an empty reference on purpose: index 2 is inside the list but has no
    // fighter behind it.
    const std::vector<eng::Ref<fighter::BaseCharacter>> roster = {eng::Ref<fighter::BaseCharacter>(w.player),
                                                                  eng::Ref<fighter::BaseCharacter>(w.npc), {}};
    w.menu->ChangeCharacterP2(roster, 1);
    w.Frame();
    EXPECT_EQ(w.menu->P2.name, "Zorath");
    EXPECT_EQ(w.At("P2/Name")->Get<eng::Text>()->GetText(), "Zorath");
    FighterPortrait* avatar = w.Portrait("P2/Frame/Portrait");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->FighterId(), 19);
    EXPECT_TRUE(avatar->HasLook());
    EXPECT_EQ(avatar->GetFraming(), FighterPortrait::Framing::Head);
    EXPECT_TRUE(avatar->mirror);  // the right-hand side faces left
    // The text label that shares the frame has to be blank once a portrait is drawn there.
    EXPECT_EQ(w.At("P2/Frame/Initial")->Get<eng::Text>()->GetText(), "");
    // Outside the roster, or an empty slot: nothing changes and nothing breaks.
    for (int index : {-1, 3, 99, 2}) {
        // -1 lies before the list, 3 is exactly its size, 99 is far past it, and 2 is the empty
        // slot. After each one the name and the avatar must still be those set by the valid call
        // above.
        w.menu->ChangeCharacterP2(roster, index);
        w.Frame();
        EXPECT_EQ(w.menu->P2.name, "Zorath") << index;
        EXPECT_EQ(avatar->FighterId(), 19) << index;
    }
    // With an empty roster even index 0 is out of range. Nothing is checked afterwards; the call
    // only has to return.
    w.menu->ChangeCharacterP1({}, 0);
    // A knocked-out fighter's avatar turns dark.
    w.npc->HP(0);
    // The flag is read after a fresh roster callback and a frame, so this does not show that a
    // change of HP alone would darken the avatar.
    w.menu->ChangeCharacterP2(roster, 1);
    w.Frame();
    EXPECT_TRUE(avatar->knockedOut);
}

// Both sides run one after the other in the same world, each timed from its own notification. The
// waits are built from the menu's constants, so the test follows when those durations are changed.
TEST(FighterPortraitTest, TheUltimatePortraitSlidesInHoldsAndSlidesOut) {
    PortraitWorld w;
    struct Side {
        bool left;
        const char* panel;
    } sides[] = {{true, "P1/Assist"}, {false, "P2/Assist"}};
    for (const Side& s : sides) {
        s.left ? w.menu->NotifyAssistP1(0) : w.menu->NotifyAssistP2(19);
        w.Frame();
        eng::SceneObject* panel = w.At(s.panel);
        ASSERT_TRUE(panel->ActiveSelf()) << s.panel;
        FighterPortrait* full = w.Portrait(std::string(s.panel) + "/Avatar");
        ASSERT_NE(full, nullptr);
        // The ids passed to the two notify calls are those of the fighters PortraitWorld spawned,
        // 0 on the left and 19 on the right.
        EXPECT_EQ(full->FighterId(), s.left ? 0 : 19);
        EXPECT_EQ(full->GetFraming(), FighterPortrait::Framing::Full);
        auto* rt = eng::RectTransform::Of(*panel);
        // Starts outside its own edge of the screen...
        const float x0 = rt->AnchoredPosition().x;
        EXPECT_TRUE(s.left ? x0 < -100 : x0 > 100) << x0;
        // ...is in place once the slide-in and hold are over half way...
        w.Run(BattleMenu::AssistSlideIn + BattleMenu::AssistHold * 0.5f);
        EXPECT_NEAR(rt->AnchoredPosition().x, 0, 1);
        EXPECT_TRUE(panel->ActiveSelf());
        // ...and leaves the way it came, then hides; the cool-down goes on.
        w.Run(BattleMenu::AssistHold * 0.5f + BattleMenu::AssistSlideOut * 0.5f);
        // The waits so far add up to the slide-in, the whole hold and half the slide-out. The
        // panel is only partly gone, hence a smaller bound than at the start.
        const float out = rt->AnchoredPosition().x;
        EXPECT_TRUE(s.left ? out < -20 : out > 20) << out;
        w.Run(BattleMenu::AssistSlideOut);
        EXPECT_FALSE(panel->ActiveSelf());
        // A hidden panel does not mean the assist can be used again, so readiness is checked
        // separately.
        EXPECT_FALSE(s.left ? w.menu->IsAssistReadyP1() : w.menu->IsAssistReadyP2());
    }
}

TEST(FighterPortraitTest, NoticesAnimateAndTheirSoundsAndTheKnockOutSoundPlay) {
    PortraitWorld w;
    // The flag picks the side: true shows the notice under P1, false the one under P2.
    w.menu->UpdateAnimPlusKI(true);
    w.menu->UpdateAnimNotEnougtKI(false);
    w.Frame();
    eng::SceneObject* plus = w.At("P1/KIPlus");
    eng::SceneObject* warn = w.At("P2/KIWarn");
    ASSERT_TRUE(plus->ActiveSelf());
    ASSERT_TRUE(warn->ActiveSelf());
    auto* a = plus->Get<eng::UIAnimator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsPlaying(fighter::AnimationIndex::AnimPlusKI));
    // A value above zero proves the clip has moved on, not merely been assigned.
    EXPECT_GT(a->NormalizedTime(), 0);
    EXPECT_TRUE(warn->Get<eng::UIAnimator>()->IsPlaying(fighter::AnimationIndex::AnimNotEnougtKi));
    // A second gain while the first still shows restarts it and keeps it up for its whole clip.
    w.Run(0.5);
    // The restart comes about 0.5 s in. The notice must still show at about 1.0 s and be gone by
    // about 1.5 s, so the test holds for a clip between half a second and one second long, counted
    // from the restart.
    w.menu->UpdateAnimPlusKI(true);
    w.Run(0.5);
    EXPECT_TRUE(plus->ActiveSelf());
    w.Run(0.5);
    EXPECT_FALSE(plus->ActiveSelf());
    EXPECT_FALSE(warn->ActiveSelf());
    // The full-energy glow pulses; the damage x2 notice slams in.
    w.menu->SetKIP1(100, 100);
    w.Frame();
    auto* glow = w.At("P1/FullKI")->Get<eng::UIAnimator>();
    EXPECT_TRUE(glow->IsPlaying(fighter::AnimationIndex::AnimFullKi));
    w.menu->Startx2DamageNotice();
    w.Frame();
    EXPECT_TRUE(w.At("X2")->ActiveSelf());
    EXPECT_TRUE(w.At("X2")->Get<eng::UIAnimator>()->IsPlaying(fighter::AnimationIndex::AnimX2DMG));
    // The pause button clicks; the knock-out plays its sound.
    w.menu->ShowPauseButton(true);
    w.menu->OnPauseClicked();
    EXPECT_EQ(w.menu->ClickSoundCount(), 1);
    // The pause popup stops the clock; its back key resumes.
    if (auto* pause = framework::CanvasManager::IsSpecificUIShown("Popup/PausePopup")) pause->HandleSafeChoice();
    // The clock has to be running again here, because the Run call below waits on game time.
    EXPECT_EQ(eng::Time::Scale(), 1);
    w.menu->ActEndFight(true);
    w.Run(2);
    // Exactly one after two seconds: the sound must not start again on later frames of the
    // knock-out.
    EXPECT_EQ(w.menu->KOSoundCount(), 1);
}

TEST(FighterPortraitTest, TheVersusSplashShowsBothFightersFullBody) {
    PortraitWorld w;
    // Both ids are set before the push, so they are in place whenever the splash reads them.
    core::GameManager::I()->P1FighterID = {0};
    core::GameManager::I()->P2FighterID = {19};
    auto* splash = dynamic_cast<modes::PreBattleMenu*>(framework::CanvasManager::Push(modes::PreBattleMenu::Identifier));
    ASSERT_NE(splash, nullptr);
    w.Frame();
    struct Case {
        FighterPortrait* image;
        int id;
        bool mirror;
    } cases[] = {{splash->P1Image.Get(), 0, false}, {splash->P2Image.Get(), 19, true}};
    for (const Case& c : cases) {
        ASSERT_NE(c.image, nullptr);
        EXPECT_EQ(c.image->FighterId(), c.id);
        EXPECT_EQ(c.image->GetFraming(), FighterPortrait::Framing::Full);
        EXPECT_EQ(c.image->mirror, c.mirror);
        EXPECT_TRUE(c.image->GetTransform().Parent()->Object().ActiveSelf());  // its frame shows
        auto* rt = eng::RectTransform::Of(c.image->Owner());
        // The expected size comes from the same constants the code uses, so changing the portrait
        // scale needs no change here.
        const eng::Vec2 size = FighterPortrait::NominalSize(FighterPortrait::Framing::Full) * modes::PreBattleMenu::kPortraitScale;
        EXPECT_NEAR(rt->SizeDelta().x, size.x, 1e-3);
        EXPECT_NEAR(rt->SizeDelta().y, size.y, 1e-3);
    }
    EXPECT_EQ(splash->NPCNameText->GetText(), "Zorath");
}

namespace {

// Writes every event it gets, full or limited, into one shared list, so their order shows.
struct OrderLog : services::IAnalytic {
    // Shared by the two loggers and the test. The tracker owns the loggers, while the test keeps
    // its own handle to read the events.
    std::shared_ptr<std::vector<services::RecordingAnalytics::Event>> log;
    bool limited;
    OrderLog(std::shared_ptr<std::vector<services::RecordingAnalytics::Event>> l, bool lim) : log(std::move(l)), limited(lim) {}
    // Reports success from the start, so the logger needs no Init call before it is used.
    bool InitSuccess() const override { return true; }
    void SetInitSuccess(bool) override {}
    void Init(const std::vector<std::string>&) override {}
    using IAnalytic::TrackEvent;
    // The prefix tells the channels apart in the one list: "af_play_battle" sent to the limited
    // logger is stored as "limited:af_play_battle". The using line above keeps the base class's
    // other overloads visible, which this override would otherwise hide.
    void TrackEvent(const std::string& name, const services::TrackingParams& p) override {
        log->push_back({(limited ? "limited:" : "") + name, p});
    }
    void ApplicationOnPause(bool) override {}
};

}  // namespace

TEST(TrackPlayModeTest, SelectContentThenStartPlayThenTheLimitedEvent) {
    profile_test::World world;
    world.LoadTables();
    (*world.te)->Frame();
    auto* tracking = services::GameTracking::I();
    ASSERT_NE(tracking, nullptr);
    auto log = std::make_shared<std::vector<services::RecordingAnalytics::Event>>();
    // Only the full list is emptied, so the logger is its sole receiver; the limited one is
    // appended to whatever is already there.
    tracking->Analytics.clear();
    tracking->Analytics.push_back(std::make_unique<OrderLog>(log, false));
    tracking->LimitedAnalytics.push_back(std::make_unique<OrderLog>(log, true));
    core::GameData::I().SetStoryModeProgress(7);

    core::StoryModeMission mission;
    mission.MissionID = 5;
    // The mission stays set for both cases. STORY must report its id, 5, as the stage, while
    // VERSUS must report -1 in spite of it.
    modes::StoryModeMenu::SetNextMission(mission);
    struct Case {
        core::GameMode mode;
        const char* modeName;
        int stage;
    } cases[] = {{core::GameMode::STORY, "STORY", 5}, {core::GameMode::VERSUS, "VERSUS", -1}};
    for (const Case& c : cases) {
        log->clear();
        core::GameData::I().SetCurrentGameMode(c.mode);
        // Difficulty is stored per mode, so it is set for the same mode that was just made
        // current.
        core::GameData::I().SetDifficulty(c.mode, core::GameDifficult::HARD);
        core::GameManager::I()->P1FighterID = {3};
        services::GameTracking::TrackPlayMode();
        // An assert, since the lines below index three entries.
        ASSERT_EQ(log->size(), 3u) << c.modeName;
        EXPECT_EQ((*log)[0].name, "select_content");
        EXPECT_EQ((*log)[0].parameters["content_type"], "fighter");
        // The same fighter id goes out as text in this event and as a number in START_PLAY.
        EXPECT_EQ((*log)[0].parameters["item_id"], "3");
        EXPECT_EQ((*log)[1].name, "START_PLAY");
        const auto& p = (*log)[1].parameters;
        EXPECT_EQ(p["StartPlay_mode"], c.modeName);
        EXPECT_EQ(p["StartPlay_difficultly"], "HARD");
        EXPECT_EQ(p["StartPlay_stage"], c.stage) << c.modeName;
        EXPECT_EQ(p["StartPlay_character0"], 3);
        EXPECT_EQ(p["StartPlay_max_stage"], 7);
        EXPECT_EQ((*log)[2].name, "limited:af_play_battle");
    }
}
