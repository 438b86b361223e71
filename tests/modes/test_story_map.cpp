// The story map headless: the look at several progress points in both set-ups, the mission
// clicks, the reward rule, the replay icons and the pack offer after a doubled story reward.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../menus/MenusWorld.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "menus/MessagePopup.h"
#include "modes/StoryModeMenu.h"
#include "modes/StoryModeMissionItem.h"
#include "services/GameAds.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"

using core::GameData;
using core::RewardType;
using framework::CanvasManager;
using modes::StoryModeMenu;
using modes::StoryModeMissionItem;

namespace {

// Always has a video; reports it watched a moment later.
class FakeAds : public services::GameAds {
public:
    // The answer to every availability question, whatever the arguments; IsRewardAvailable returns
    // it unchanged.
    bool available = true;
    // The item of each requested video in the order asked. The advert test compares the whole
    // list, so a second, unwanted request fails it too.
    std::vector<std::string> items;
    bool IsRewardAvailable(const std::string&, const std::string&, bool) override { return available; }
    bool ShowRewardVideo(std::function<void(bool)> callback, const std::string&, const std::string& item,
                         const std::string&, bool) override {
        items.push_back(item);
        // The answer arrives after ShowRewardVideo has returned, not from inside it, so a test
        // must let at least 0.1 s pass before it looks at the result. The callback is captured by
        // value because the parameter is gone by then.
        eng::Tween::DelayedCall(0.1f, [callback] { callback(true); }).SetUpdate(true);
        return true;
    }
};

// A fresh world for the map tests. The world member is built before the constructor body runs and
// destroyed after it ends, so the screens and the fake adverts are registered in a live world.
// Call Open to get a map; the constructor opens none.
struct MapWorld {
    menus_test::World world;
    // Not owned here: the component belongs to the scene object the constructor creates.
    FakeAds* ads = nullptr;
    MapWorld() {
        // These popups are replaced by recorders that keep the parameters of each opening, which
        // the tests read back with Recorded.
        for (const char* id : {"Popup/AdsMessagePopup", "Popup/FighterMessagePopup", "Popup/IAPPackPopup",
                               "Popup/IAPPackPopupOld"})
            menus_test::RegisterRecordingScreen(id);
        profile_test::RegisterRecordingScreen("ChooseFighter", framework::eUILayer::Menu);
        // Put in the scene before the constructor asks for AdsManager; the advert test relies on
        // requests for a video ending up in this object.
        ads = eng::SceneObject::Create("FakeAds")->Add<FakeAds>();
        services::AdsManager::I();
        Profile().SetData("");
    }
    GameData& Profile() { return GameData::I(); }
    // Sets the progress (every passed mission with two stars) and opens the map of the set-up.
    StoryModeMenu* Open(int progress, bool second = false) {
        // Both switches are needed: the set-up test at the end shows that ChangeStoryMap alone
        // leaves the running game on its old map.
        services::GameRemoteConfig::I()->ChangeStoryMap = second;
        services::GameRemoteConfig::I()->ChangeStoryMapThisRun = second;
        Profile().SetConfigStory(true);
        Profile().SetStoryModeProgress(progress);
        // Missions count from 0, so progress 7 ranks missions 0 to 6 and leaves mission 7 open and
        // unranked.
        for (int m = 0; m < progress; ++m) Profile().SetStoryMissionRank(m, 2);
        // The identifier is asked for here, after the switches are set, and so names the map of
        // the chosen set-up. The map also has to find the progress and ranks in place when it
        // opens.
        auto* map = CanvasManager::Push<StoryModeMenu>(core::GlobalInfo::UIMenuStoryMode());
        world.Frames(2);
        return map;
    }
};

// True if the object is on and so are its parents; a null reference counts as not active, so a
// node without the part passes a "not shown" check.
template <class T>
bool Active(const eng::Ref<T>& r) {
    // The choice is made at compile time because a scene object answers for itself, while a
    // component has to be asked through its owner.
    if constexpr (std::is_same_v<T, eng::SceneObject>) return r && r->ActiveInHierarchy();
    else return r && r->Owner().ActiveInHierarchy();
}

// Judges a whole group by its first image, which must be exactly white. A group without images
// counts as not white.
int WhiteDotGroups(const StoryModeMenu& map) {
    int white = 0;
    for (const auto& group : map.DotObjs) {
        auto dots = group->GetAllInChildren<eng::Image>(true);
        if (!dots.empty() && dots[0]->color == eng::Color::White()) ++white;
    }
    return white;
}

int MapPicturesShown(const StoryModeMenu& map) {
    int shown = 0;
    // Reads the picture's own switch, not its parents', unlike Active.
    for (const auto& picture : map.UnlockedMapImage) shown += picture->ActiveSelf() ? 1 : 0;
    return shown;
}

TEST(StoryMap, TheLookFollowsTheProgressInBothSetUps) {
    struct Case {
        int progress;
        bool second;
        // Index into PosMap, the stops the map can scroll to.
        int scrollTarget;
        // How many region pictures are on; one is shown even before the first win.
        int pictures;
    };
    // A new player, one in the middle and one who has won everything. The set-ups share missions
    // and pictures but not scroll stops: at progress 37 the first scrolls to stop 5 and the second
    // to stop 3.
    for (const Case c : {Case{0, false, 0, 1}, Case{13, false, 2, 3}, Case{13, true, 1, 3}, Case{37, false, 5, 7},
                         Case{37, true, 3, 7}}) {
        SCOPED_TRACE("progress " + std::to_string(c.progress) + (c.second ? " second set-up" : " first set-up"));
        MapWorld w;
        StoryModeMenu* map = w.Open(c.progress, c.second);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->UIIdentifier(), c.second ? "StoryModeMenu02" : "StoryModeMenu");
        EXPECT_EQ(map->secondSetup, c.second);
        const int missions = StoryModeMenu::MissionCount();
        // The tables in these tests use 37 as a literal, both for "everything won" and for the
        // coming-soon node, which follows missions 0 to 36. A changed mission count stops the test
        // here.
        ASSERT_EQ(missions, 37);
        EXPECT_EQ(core::GlobalInfo::MissionCommingSoon, missions);
        // Nodes: open up to the progress, locked beyond; the coming-soon node has no mission.
        ASSERT_GE(map->StoryMission.size(), size_t(missions + 1));
        // Runs one past the last mission on purpose, to take in the coming-soon node.
        for (int i = 0; i <= missions; ++i) {
            const StoryModeMissionItem* node = map->StoryMission[size_t(i)].Get();
            ASSERT_NE(node, nullptr);
            // Handled first because this node has no mission, so the lock and star checks below do
            // not apply to it.
            if (i == missions) {
                EXPECT_FALSE(node->Data.has_value());
                EXPECT_TRUE(Active(node->CommingSoonText));
                continue;
            }
            // The node at the progress itself is open: at 13, nodes 0 to 13 are open and 14 is the
            // first locked one.
            EXPECT_EQ(node->IsLockedLook(), i > c.progress) << i;
            // The star holder also shows on the next mission, which has no rank yet.
            EXPECT_EQ(Active(node->StarImageHolder), i <= c.progress) << i;
        }
        // Nodes beyond the coming-soon one are spares and must be switched off.
        for (size_t i = size_t(missions + 1); i < map->StoryMission.size(); ++i)
            EXPECT_FALSE(map->StoryMission[i]->Owner().ActiveSelf());
        // The pin on the next mission, the path white up to it, the regions reached shown.
        auto* pin = eng::RectTransform::Of(*map->CurrentMissionIndicatorObj);
        // With everything won the index is 37, so the pin stands on the coming-soon node.
        auto* next = eng::RectTransform::Of(map->StoryMission[size_t(std::min(c.progress, missions))]->Owner());
        EXPECT_NEAR((pin->WorldPosition() - next->WorldPosition()).Length(), 0, 0.5f);
        // The groups lie between missions, so 37 missions have 36 of them: progress 13 gives 13
        // white groups, progress 37 gives 36.
        EXPECT_EQ(WhiteDotGroups(*map), std::min(c.progress, missions - 1));
        EXPECT_EQ(MapPicturesShown(*map), c.pictures);
        EXPECT_EQ(map->ScrollTargetIndex(c.progress), c.scrollTarget);
        // Checks that the map really went to the stop, not just that it computed the right index.
        // A stop's anchor x is the scroll position it stands for.
        EXPECT_NEAR(map->scrollRect->HorizontalNormalizedPosition(), map->PosMap[size_t(c.scrollTarget)]->AnchorMax().x, 1e-3);
    }
}

// Headless, opening the map and the tutorial's pictures paints none of them; each paints at its size
// when first needed.
TEST(StoryMap, HeadlessPaintsNoPictureAndEachPaintsWhenNeeded) {
    MapWorld w;
    StoryModeMenu* map = w.Open(13);
    ASSERT_NE(map, nullptr);
    // A set, because several images may share one sprite.
    std::set<eng::Sprite*> sprites;
    for (eng::Image* image : map->Owner().GetAllInChildren<eng::Image>(true))
        if (eng::Sprite* s = image->sprite.Get()) sprites.insert(s);
    // The tutorial's pictures are looked up by name, as the walk over the map's images is not
    // relied on to find them.
    for (const char* name : {"tutorial_hand", "tutorial_frame", "tutorial_bubble"}) sprites.insert(eng::Sprite::Find(name));
    // Keeps the check below from passing on an empty or nearly empty set.
    ASSERT_GT(sprites.size(), 12u);
    menus_test::ExpectPaintedOnlyWhenNeeded(sprites);
    EXPECT_EQ(eng::Sprite::Find("tutorial_frame")->border[0], 36);
}

TEST(StoryMap, ANodeShowsItsStarsRewardIconAndBossState) {
    MapWorld w;
    // Mission 5 is a boss whose reward is fighter 9; mission 0 a boss paying diamonds.
    StoryModeMenu* map = w.Open(7);
    StoryModeMissionItem* boss = map->StoryMission[5].Get();
    // These assertions pin the story data the test is built on: changed data stops it here instead
    // of giving a puzzling failure further down.
    ASSERT_TRUE(boss->Data->IsBoss);
    ASSERT_EQ(boss->Data->Reward.Type(), RewardType::CHARACTER);
    const int32_t fighter = boss->Data->Reward.OriginAmount();
    ASSERT_FALSE(w.Profile().IsUnlockedFighter(fighter));
    // Two stars: two bright, one grey.
    EXPECT_FALSE(boss->ProgressStarImage[1]->grey);
    EXPECT_TRUE(boss->ProgressStarImage[2]->grey);
    // Passed, fighter still locked: the face shows with the unclaimed notice.
    EXPECT_TRUE(Active(boss->BossAvatar));
    // For a fighter reward the reward amount is the fighter's id, and that is whose face is shown.
    EXPECT_EQ(boss->BossAvatar->FighterId(), fighter);
    EXPECT_TRUE(Active(boss->UnclaimedNotice));
    EXPECT_FALSE(Active(boss->BossOwned));
    // Owned: the check shows and the notice goes.
    w.Profile().UnlockFighter(fighter, core::FighterUnlockReason::REWARD, "story");
    // The argument is the progress. Passing the same 7 keeps node 5 passed, so the new ownership
    // is the one thing that changes its look.
    boss->UpdateStatus(7);
    EXPECT_TRUE(Active(boss->BossOwned));
    EXPECT_FALSE(Active(boss->UnclaimedNotice));
    // A boss paying diamonds shows its own opponent.
    StoryModeMissionItem* first = map->StoryMission[0].Get();
    ASSERT_TRUE(first->Data->IsBoss);
    // With no fighter to win, the face comes from the mission's opponents instead of its reward.
    EXPECT_EQ(first->BossAvatar->FighterId(), first->Data->CharacterIds[0]);
    // Ordinary nodes carry no boss decoration; a locked node stays greyed.
    EXPECT_FALSE(Active(map->StoryMission[3]->BossHolder));
    EXPECT_FALSE(Active(map->StoryMission[3]->UnclaimedNotice));
    EXPECT_TRUE(map->StoryMission[20]->IsLockedLook());
    // Node 20 lies beyond progress 7, so refreshing it must not open it.
    map->StoryMission[20]->UpdateStatus(7);
    EXPECT_TRUE(map->StoryMission[20]->IsLockedLook());

    struct Icon {
        int32_t amount;
        int index;
    };
    // The pairs 10 and 11, and 40 and 41, pin two limits exactly. The step from icon 1 to icon 2
    // is pinned only to somewhere between 15 and 21.
    for (const Icon c : {Icon{10, 0}, Icon{11, 1}, Icon{15, 1}, Icon{21, 2}, Icon{40, 2}, Icon{41, 3}})
        EXPECT_EQ(StoryModeMissionItem::DiamondIconIndex(c.amount), c.index) << c.amount;
}

TEST(StoryMap, MissionClicksByKindOfNode) {
    // What a press leads to: the fighter choice, the offer to unlock by video, the fighter's card,
    // or no new screen among those checked.
    enum class Opens { Choose, AdsOffer, FighterCard, Nothing };
    struct Case {
        const char* name;
        int progress;
        int node;
        Opens opens;
        // Whether the press makes the node's mission the current one.
        bool setsMission;
    };
    // Node 5 appears twice to show that progress decides: at 7 it is passed and its fighter is
    // offered for a video, at 3 it is still locked and shows the card.
    for (const Case c : {Case{"open mission", 3, 3, Opens::Choose, true},
                         Case{"replayed mission", 3, 1, Opens::Choose, true},
                         Case{"passed boss, fighter locked", 7, 5, Opens::AdsOffer, false},
                         Case{"locked boss", 3, 5, Opens::FighterCard, false},
                         Case{"locked ordinary mission", 3, 4, Opens::Nothing, false},
                         Case{"coming soon", 37, 37, Opens::Nothing, false}}) {
        SCOPED_TRACE(c.name);
        MapWorld w;
        StoryModeMenu* map = w.Open(c.progress);
        // A known starting mission, so that a press which must not select anything can be
        // recognised by the id still being 0.
        GameData::SetCurrentStoryMission(core::GlobalInfo::I()->GetConfigStoryMode()->Data[0]);
        map->StoryMission[size_t(c.node)]->ClickButton->Press();
        w.world.Frames(2);
        // The coming-soon node's button is its own (not a mission click).
        EXPECT_EQ(StoryModeMenu::cacheMapIndex(), c.node == 37 ? 0 : c.node);
        // The map index and the current mission are separate: pressing locked node 4 moves the
        // index to 4 but leaves mission 0 current.
        const auto& current = StoryModeMenu::CurrentMission();
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(current->MissionID, c.setsMission ? c.node : 0);
        EXPECT_EQ(CanvasManager::IsSpecificUIShown("ChooseFighter") != nullptr, c.opens == Opens::Choose);
        // The fighter choice takes the map's place; after the other presses the map is still
        // shown.
        EXPECT_EQ(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuStoryMode()) != nullptr, c.opens != Opens::Choose);
        if (c.opens == Opens::Choose) {
            EXPECT_EQ(w.Profile().CurrentGameMode(), core::GameMode::STORY);
        }
        // The recorder may be null or have no openings; both mean the popup was not shown.
        auto* offer = menus_test::Recorded("Popup/AdsMessagePopup");
        EXPECT_EQ(offer && !offer->opens.empty(), c.opens == Opens::AdsOffer);
        auto* card = menus_test::Recorded("Popup/FighterMessagePopup");
        EXPECT_EQ(card && !card->opens.empty(), c.opens == Opens::FighterCard);
        if (c.opens == Opens::AdsOffer) {
            EXPECT_EQ(framework::UIParam<std::string>(offer->opens[0], 0), "UNLOCK FIGHTER");
            // Yes: the video, then the fighter is the player's and its node refreshed.
            framework::UIParam<std::function<void()>>(offer->opens[0], 3)();
            // Long enough for the fake video, which reports back after 0.1 s.
            w.world.Seconds(0.5);
            const int32_t fighter = map->StoryMission[5]->Data->Reward.OriginAmount();
            EXPECT_EQ(w.ads->items, std::vector<std::string>{"hero_" + std::to_string(fighter)});
            EXPECT_TRUE(w.Profile().IsUnlockedFighter(fighter));
            EXPECT_TRUE(Active(map->StoryMission[5]->BossOwned));
        }
        if (c.opens == Opens::FighterCard) {
            // Looks for a part of the message; the rest of its wording is left free.
            EXPECT_NE(framework::UIParam<std::string>(card->opens[0], 1).find("to COLLECT hero in your team."), std::string::npos);
        }
    }
}

TEST(StoryMap, NextPlaysTheNextMissionAndBackReturnsToTheMainMenu) {
    MapWorld w;
    StoryModeMenu* map = w.Open(4);
    // With four missions won, 0 to 3, the next one is mission 4.
    map->NextButton->Press();
    w.world.Frames(2);
    ASSERT_TRUE(StoryModeMenu::CurrentMission().has_value());
    EXPECT_EQ(StoryModeMenu::CurrentMission()->MissionID, 4);
    EXPECT_NE(CanvasManager::IsSpecificUIShown("ChooseFighter"), nullptr);

    // Opened again because the fighter choice replaced the first map; the old pointer must not be
    // used any more.
    map = w.Open(4);
    // Ignored while coins fly.
    core::GlobalInfo::isActiveBackButton = false;
    map->HandleSafeChoice();
    w.world.Frames(2);
    EXPECT_NE(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuStoryMode()), nullptr);
    // The flag is global, so it must be set back both for the second try below and for the tests
    // that run after this one.
    core::GlobalInfo::isActiveBackButton = true;
    map->HandleSafeChoice();
    w.world.Frames(2);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuStoryMode()), nullptr);
    EXPECT_NE(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuMain), nullptr);

    // Every mission won: Next selects the coming-soon node and nothing else happens.
    w.Profile().SetActiveCommingSoonPopup(true);
    map = w.Open(37);
    // The coming-soon node has no mission to select, so the mission current before the press must
    // still be current after it, although the map index moves to 37.
    const int32_t before = StoryModeMenu::CurrentMission()->MissionID;
    map->NextButton->Press();
    w.world.Frames(2);
    EXPECT_EQ(StoryModeMenu::cacheMapIndex(), 37);
    EXPECT_EQ(StoryModeMenu::CurrentMission()->MissionID, before);
    EXPECT_NE(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuStoryMode()), nullptr);
    // Its own button explains, and Go leads to the main menu.
    map->StoryMission[37]->ClickButton->Press();
    w.world.Frames(2);
    // The cast gives null when the popup is not shown or is of another type, and the assertion
    // catches both.
    auto* message = dynamic_cast<menus::MessagePopup*>(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupMessage));
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(message->ButtonGo && message->ButtonGo->Owner().ActiveInHierarchy());
    message->ButtonGo->Press();
    w.world.Frames(2);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuStoryMode()), nullptr);
    EXPECT_NE(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuMain), nullptr);
}

TEST(StoryMap, TheMissionRewardRule) {
    MapWorld w;
    const auto& story = core::GlobalInfo::I()->GetConfigStoryMode()->Data;
    // Mission 5 pays fighter 9 until it is owned; mission 6 gold; a replay its alternative.
    struct Case {
        const char* name;
        int progress;
        int mission;
        bool ownFighter;
        RewardType type;
        int32_t amount;
    };
    // The fighter's id, used both to unlock it and as the expected amount of a fighter reward.
    const int32_t boss = story[5].Reward.OriginAmount();
    // Progress equal to the mission means a first win, a higher progress a replay. For the owned
    // fighter's first win the search goes back from mission 5 and finds its diamonds at mission 0.
    for (const Case c : {Case{"fighter not owned", 5, 5, false, RewardType::CHARACTER, boss},
                         Case{"fighter not owned, replay", 9, 5, false, RewardType::CHARACTER, boss},
                         Case{"replay of a gold mission", 9, 6, false, story[6].AlternativeReward.Type(), story[6].AlternativeReward.OriginAmount()},
                         Case{"first win of a gold mission", 6, 6, false, RewardType::GOLD, story[6].Reward.OriginAmount()},
                         Case{"fighter owned, first win: the nearest earlier diamonds", 5, 5, true, RewardType::DIAMOND, story[0].Reward.OriginAmount()},
                         Case{"fighter owned, replay", 9, 5, true, story[5].AlternativeReward.Type(), story[5].AlternativeReward.OriginAmount()}}) {
        SCOPED_TRACE(c.name);
        w.Profile().SetData("");
        w.Profile().SetConfigStory(true);
        w.Profile().SetStoryModeProgress(c.progress);
        if (c.ownFighter) w.Profile().UnlockFighter(boss, core::FighterUnlockReason::REWARD, "story");
        // The argument decides, whatever the current mission is.
        GameData::SetCurrentStoryMission(story[20]);
        // No map is open in this test: the rule works from the mission passed in and the profile.
        const core::RewardData r = StoryModeMenu::GetMissionReward(story[size_t(c.mission)]);
        EXPECT_EQ(r.Type(), c.type);
        EXPECT_EQ(r.OriginAmount(), c.amount);
    }
}

TEST(StoryMap, APackIsOfferedOnceAfterADoubledStoryReward) {
    struct Case {
        const char* name;
        int counter;
        std::vector<std::string> owned;
        bool starterTime;
        std::string offered;
        // The counter after opening. It moves to 3 when the first offer falls back to the
        // universal pack, and otherwise stays as it was.
        int counterAfter;
    };
    for (const Case& c : {Case{"first offer: the starter pack", 1, {}, true, "starterpack", 1},
                         Case{"starter owned: universal, counter jumps", 1, {"starterpack"}, true, "universalpack", 3},
                         Case{"starter offer over", 1, {}, false, "universalpack", 3},
                         Case{"second: guardian after the starter", 2, {"starterpack"}, true, "guardianpack", 2},
                         Case{"second without the starter", 2, {}, true, "universalpack", 2},
                         Case{"all owned", 2, {"starterpack", "guardianpack", "universalpack"}, true, "", 2}}) {
        SCOPED_TRACE(c.name);
        MapWorld w;
        services::GameIAP* iap = services::GameIAP::I();
        // The ownership list belongs to a shared service, so it is cleared before the case marks
        // its own packs.
        for (const char* pack : {"starterpack", "guardianpack", "universalpack"}) iap->IAPPackOwnedList[pack] = false;
        for (const std::string& pack : c.owned) iap->IAPPackOwnedList[pack] = true;
        // Puts the end of the starter offer either in the future or just in the past.
        w.Profile().SetSpecialOfferTime(framework::Utility::GetCurrentTime() + (c.starterTime ? 3600000 : -1000));
        w.Profile().CompleteTutorial(2, false);
        // Counter and flag are static and outlive the world, so both are set for each case, and
        // before Open, because opening the map is what reads them.
        StoryModeMenu::TimeToShowPack() = c.counter;
        StoryModeMenu::IsShowPack() = true;
        StoryModeMenu* map = w.Open(8);
        EXPECT_EQ(StoryModeMenu::TimeToShowPack(), c.counterAfter);
        // The counter has already settled; the popup itself is given a few more frames to appear.
        w.world.Frames(3);
        auto* popup = menus_test::Recorded(core::GlobalInfo::UIPopupIAPPack());
        if (c.offered.empty()) {
            EXPECT_TRUE(!popup || popup->opens.empty());
            continue;
        }
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->opens.size(), 1u);
        EXPECT_EQ(framework::UIParam<std::string>(popup->opens[0], 0), c.offered);
        // The second parameter names the map that made the offer.
        EXPECT_EQ(framework::UIParam<std::string>(popup->opens[0], 1), map->UIIdentifier());
    }
    // No doubled reward since: nothing.
    MapWorld w;
    StoryModeMenu::TimeToShowPack() = 3;
    // With the flag off the counter does not matter, and opening the map must offer nothing.
    StoryModeMenu::IsShowPack() = false;
    w.Open(8);
    w.world.Frames(3);
    auto* popup = menus_test::Recorded(core::GlobalInfo::UIPopupIAPPack());
    EXPECT_TRUE(!popup || popup->opens.empty());
}

}  // namespace

#include "../services/RemoteTestSupport.h"

namespace {

// A fetched story set-up is kept for the next run; the map and its missions stay as they started.
TEST(StoryMap, TheStorySetUpIsLatchedAtStartUp) {
    auto fetcher = std::make_shared<remote_test::ScriptedFetcher>();
    // The reply is queued before the world exists, so it is ready when the first fetch asks for
    // it.
    fetcher->Push(remote_test::Success({{services::GameRemoteConfig::STORY_MENU_NEW, "true"}}));
    remote_test::RemoteWorld w(fetcher);
    ASSERT_TRUE(w.remote->SetData(""));
    core::GlobalInfo* info = core::GlobalInfo::I();
    // Without a completed fetch the checks for the old map below would pass while proving nothing.
    ASSERT_TRUE(w.WaitFetched());
    EXPECT_TRUE(w.remote->ChangeStoryMap);
    EXPECT_EQ(core::GlobalInfo::UIMenuStoryMode(), "StoryModeMenu");
    // Compares addresses: the missions must come from the same config object as at the start, in
    // step with the map's identifier.
    EXPECT_EQ(info->GetConfigStoryMode(), info->_ConfigStoryMode.Get());
    // The next run starts from the saved switch.
    ASSERT_TRUE(w.remote->SetData(w.remote->GetData().dump()));
    EXPECT_EQ(core::GlobalInfo::UIMenuStoryMode(), "StoryModeMenu02");
    EXPECT_EQ(info->GetConfigStoryMode(), info->_ConfigStoryMode02.Get());
}

}  // namespace
