/*
 * Runs the result screen of a won story mission from opening to leaving the battle. Init counts
 * the win, works out the stars and the reward, records progress, then draws the avatars, the
 * buttons and the reward. The two plain buttons lead to OnClaim and the video button to
 * OnDoubleClaim. Both pass the gate in BeginClaim, pay through GameData and end in StoryMapStep,
 * which hands the exit request to the battle unload. Delayed work compares mOpening with the
 * number it started under, so nothing left from an earlier opening acts on a later one.
 */
#include "battle/WinStoryPopup.h"

#include <algorithm>
#include <string>

#include "battle/BattleManager.h"
#include "battle/BattleMenu.h"
#include "battle/LeaveBattle.h"
#include "battle/PopupWidgets.h"
#include "battle/WinPopup.h"
#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/ConfigStoryMode.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "services/AdsManager.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace battle {

using popup::Bind;
using popup::ActiveInHierarchy;
using popup::BindObject;
using popup::SetActive;

namespace {

struct WinCounters {
    int missionStar = 0;
    int winTime = 0;
};
// The counters live in a slot of the current runtime and not in a plain static, so the star count
// and the win count belong to one engine run.
WinCounters& Counters() { return eng::Runtime::Current().Slot<WinCounters>(); }

constexpr eng::Color kStarOn = eng::Color::Hex(0xffd34d);
constexpr eng::Color kStarOff = eng::Color::Hex(0x3a3f5c);
// ShowButtons and OnClaim both test this bound and must agree: mission 9 still gives its fighter
// for a plain claim, mission 10 does not.
constexpr int kVideoMission = 10;  // from this mission on a fighter reward needs the video

// The card colour of the fighter's price group.
eng::Color FighterColor(int32_t id) {
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const core::ConfigFighterRecord* r = table ? table->GetRecord(id) : nullptr;
    // An id without a record, or a missing table, gets the same colour that ShowAvatars uses for
    // an empty slot.
    return r ? r->BackgroundColor() : eng::Color::Hex(0x2a3266);
}

}  // namespace

// Returns the value stored by the last CalculateMissionStar and does not look at the fight again.
int WinStoryPopup::MissionStar() { return Counters().missionStar; }
int WinStoryPopup::WinTime() { return Counters().winTime; }
void WinStoryPopup::CountWin() { ++Counters().winTime; }

// Fallen fighters are left out of both sums, so a lost partner costs its own star but does not
// lower the hit point ratio. With one of two fighters down and the other at 50 of 100, the ratio
// is 0.5 and the result is 1 + 1 = 2 stars.
int WinStoryPopup::StarsFor(const fighter::BattleInformation& side) {
    int stars = 0;
    double hp = 0, maxHp = 0;
    for (const auto& f : side.CharacterList) {
        const fighter::BaseCharacter* c = f.Get();
        if (!c || c->isDead()) continue;
        ++stars;
        // Hit points below zero count as zero, so they cannot eat into what the other fighters
        // have left.
        hp += std::max(0, c->HP());
        maxHp += c->maxHP;
    }
    return Stars(stars, hp, maxHp);
}

// The two ratio tests add up, because a ratio of 0.66 also passes 0.33. One fighter at 70 of 100
// gives 1 + 2 = 3 stars, at 40 of 100 gives 2, at 20 of 100 gives 1. Two fighters at full health
// reach 4 and are cut to 3. With nobody standing the result is 0 whatever the hit points say.
int WinStoryPopup::Stars(int standing, double hp, double maxHp) {
    int stars = std::max(0, standing);
    if (stars > 0 && maxHp > 0) {
        const double r = hp / maxHp;
        if (r >= 0.66) ++stars;
        if (r >= 0.33) ++stars;
    }
    return std::min(stars, 3);
}

// Must run before MissionStar is read for the star images and for SaveProgress. Without a battle
// manager the win counts 0 stars.
void WinStoryPopup::CalculateMissionStar() {
    const BattleManager* bm = BattleManager::I();
    Counters().missionStar = bm ? StarsFor(bm->PlayerInfo) : 0;
}

// The bounds are inclusive: 100 gold is tier 1 and 101 gold is tier 2, while 251 gold reaches tier
// 3. Every type other than gold is measured on the diamond scale.
int WinStoryPopup::IconTier(core::RewardType type, int32_t amount) {
    const bool gold = type == core::RewardType::GOLD;
    const int32_t t1 = gold ? 50 : 20, t2 = gold ? 100 : 40, t3 = gold ? 250 : 60;
    return amount <= t1 ? 0 : amount <= t2 ? 1 : amount <= t3 ? 2 : 3;
}

void WinStoryPopup::OnAwake() {
    eng::SceneObject& o = Owner();
    for (size_t i = 0; i < StoryRankImage.size(); ++i)
        StoryRankImage[i] = Bind<eng::Image>(o, "Panel/Stars/Star" + std::to_string(i));
    ExitButton = Bind<eng::Button>(o, "Panel/Exit");
    ClaimButton = Bind<eng::Button>(o, "Panel/Claim");
    AdsButton = Bind<eng::Button>(o, "Panel/Ads");
    for (size_t i = 0; i < HeroImage.size(); ++i) {
        const std::string slot = "Panel/Avatar" + std::to_string(i);
        HeroBackground[i] = Bind<eng::Image>(o, slot);
        HeroImage[i] = Bind<fighter::FighterPortrait>(o, slot + "/Portrait");
        DeadIcon[i] = BindObject(o, slot + "/Dead");
    }
    RewardArea = BindObject(o, "Panel/Reward");
    X2 = BindObject(o, "Panel/Ads/X2");
    Get = Bind<eng::Text>(o, "Panel/Claim/Text");
    // The order of these names fixes the indexes that ShowReward uses: 0 gold, 1 diamonds, 2 a
    // fighter, 3 anything else.
    const char* kinds[] = {"Gold", "Diamond", "Fighter", "Custom"};
    for (size_t i = 0; i < RewardTypeObject.size(); ++i)
        RewardTypeObject[i] = BindObject(o, std::string("Panel/Reward/") + kinds[i]);
    RewardImage[0] = Bind<eng::Image>(o, "Panel/Reward/Gold/Icon");
    RewardImage[1] = Bind<eng::Image>(o, "Panel/Reward/Diamond/Icon");
    RewardFighter = Bind<fighter::FighterPortrait>(o, "Panel/Reward/Fighter/Portrait");
    RewardAmount = Bind<eng::Text>(o, "Panel/Ads/Amount");
    Amount = Bind<eng::Text>(o, "Panel/Reward/Amount");
    RewardName = Bind<eng::Text>(o, "Panel/Reward/Name");
    // The exit and the claim button share one handler, so the exit button that appears late is a
    // plain take too.
    if (auto* b = ExitButton.Get()) b->OnClick.Connect([this] { OnClaim(); });
    if (auto* b = ClaimButton.Get()) b->OnClick.Connect([this] { OnClaim(); });
    if (auto* b = AdsButton.Get()) b->OnClick.Connect([this] { OnDoubleClaim(); });
}

void WinStoryPopup::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    // A new number per opening makes routines and video callbacks of an earlier opening recognise
    // that they are out of date.
    ++mOpening;
    CountWin();
    mViewAdsReward = false;
    mClaimed = false;
    mShowTournamentUnlocked = false;
    // The stars come first because both the star images below and SaveProgress read the stored
    // count.
    CalculateMissionStar();
    ShowAvatars();
    for (size_t i = 0; i < StoryRankImage.size(); ++i)
        if (eng::Image* img = StoryRankImage[i].Get()) img->color = int(i) < MissionStar() ? kStarOn : kStarOff;

    const auto& mission = core::GameData::CurrentStoryMission();
    const core::GlobalInfo* info = core::GlobalInfo::I();
    const core::ConfigStoryMode* story = info ? info->GetConfigStoryMode() : nullptr;
    // A reward needs both the mission and the story table. If only the table is missing,
    // mMissionId is still set, so progress and stars are recorded although nothing is paid.
    // Without a mission the id is -1 and SaveProgress returns at once.
    mHasReward = mission.has_value() && story;
    mMissionId = mission ? mission->MissionID : -1;
    mReward = {};
    if (mHasReward) {
        core::GameData& profile = core::GameData::I();
        // The reward is worked out from the progress as it stood before this win. SaveProgress may
        // raise that progress, so it has to come after this call.
        mReward = core::MissionReward(*story, *mission, profile.GetStoryModeProgress(),
                                      [&profile](int32_t id) { return profile.IsUnlockedFighter(id); });
    } else {
        eng::Log::Error("[WinStoryPopup] A story win without a current mission pays nothing");
    }
    // The progress and the stars are the player's as soon as the win is shown.
    SaveProgress();

    const bool fighter = mReward.Type() == core::RewardType::CHARACTER;
    SetActive(X2.Get(), !fighter);
    if (auto* t = Get.Get()) t->SetText(fighter ? "CLAIM" : "GET");
    // A custom reward shows no buttons. It is granted here, the popup is popped and the battle is
    // left, and the return skips the after-win offer, the buttons and the reward display.
    if (mHasReward && mReward.Type() == core::RewardType::CUSTOM) {
        eng::Log::Error("Not support reward");
        // Granted through the claim's own handling; the screen leaves at once.
        BeginClaim();
        const core::RewardData reward = mReward;
        core::GameData::I().ClaimReward(reward.Type(), reward.CurrentAmount(), "story_normal", Identifier, false,
                                        nullptr);
        Pop();
        StoryMapStep();
        return;
    }
    eng::Ref<WinStoryPopup> self(this);
    const int opening = mOpening;
    if (core::GameManager* game = core::GameManager::IsInstanceValid() ? core::GameManager::I() : nullptr) {
        // The lambda captures nothing and takes the popup and the number as parameters. Parameters
        // are copied into the coroutine's frame, while captures would be gone with the temporary
        // lambda once the routine is suspended.
        game->StartRoutine([](eng::Ref<WinStoryPopup> s, int token) -> eng::Routine {
            co_await eng::WaitRealSeconds{0.0001};
            // The popup may have closed or opened again during the wait; the offer then belongs to
            // a screen that is no longer there.
            if (!s || s->mOpening != token) co_return;
            WinPopup::AfterWinOffer();
        }(self, opening));
    }
    SetActive(RewardArea.Get(), true);
    ShowButtons();
    ShowReward(mReward);
}

void WinStoryPopup::ShowAvatars() {
    const BattleManager* bm = BattleManager::I();
    for (size_t side = 0; side < HeroImage.size(); ++side) {
        const fighter::BattleInformation* info = bm ? (side == 0 ? &bm->PlayerInfo : &bm->NPCInfo) : nullptr;
        // Only the first fighter of each side gets an avatar. An empty list or a missing battle
        // manager leaves the slot cleared, with the neutral background.
        const fighter::BaseCharacter* f =
            info && !info->CharacterList.empty() ? info->CharacterList.front().Get() : nullptr;
        fighter::FighterPortrait* portrait = HeroImage[side].Get();
        const bool dead = f && f->isDead();
        if (portrait) {
            if (f) portrait->SetFighter(f->CharacterId, fighter::FighterPortrait::Framing::Full);
            else portrait->Clear();
            portrait->knockedOut = dead;
        }
        SetActive(DeadIcon[side].Get(), dead);
        if (eng::Image* bg = HeroBackground[side].Get()) {
            eng::Color c = f ? FighterColor(f->CharacterId) : eng::Color::Hex(0x2a3266);
            // A fallen fighter's card keeps its hue at 35 % brightness: a channel of 0.8 becomes
            // 0.28.
            bg->color = dead ? eng::Color{c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1} : c;
        }
    }
}

// Picks the buttons by reward type and mission. Gold and diamonds offer the video except when the
// match count is 1, where the plain claim shows directly. Other rewards show the plain claim below
// mission 10 and only the video button from there on. Wherever the video button stands alone, the
// countdown is started to bring in the exit button.
void WinStoryPopup::ShowButtons() {
    SetActive(ExitButton, false);
    const core::RewardType type = mReward.Type();
    bool countdown = false;
    if (type == core::RewardType::GOLD || type == core::RewardType::DIAMOND) {
        SetActive(AdsButton, core::GameData::I().GetMatchCount() != 1);
        // The claim button follows what the video button really ended up as, not the match count,
        // so it fills in when the video button is not active for some other reason.
        SetActive(ClaimButton, !ActiveInHierarchy(AdsButton));
        countdown = !ActiveInHierarchy(ClaimButton);
    } else if (mMissionId < kVideoMission) {
        SetActive(AdsButton, false);
        SetActive(ClaimButton, true);
    } else {
        SetActive(AdsButton, true);
        SetActive(ClaimButton, false);
        countdown = true;
    }
    for (auto* b : {ExitButton.Get(), ClaimButton.Get(), AdsButton.Get()})
        if (b) b->SetInteractable(true);
    // A lone take button sits in the middle; beside the video button it keeps to the right.
    const float x = ActiveInHierarchy(AdsButton) ? 240.f : 0.f;
    // The exit button is placed as well although it is hidden now, because the countdown later
    // shows it without moving it.
    for (auto* b : {ExitButton.Get(), ClaimButton.Get()})
        if (b)
            if (auto* rt = dynamic_cast<eng::RectTransform*>(&b->GetTransform())) rt->SetAnchoredPosition({x, rt->AnchoredPosition().y});
    if (countdown)
        if (core::GameManager* game = core::GameManager::IsInstanceValid() ? core::GameManager::I() : nullptr)
            game->StartRoutine(CRExitCountdown(eng::Ref<WinStoryPopup>(this)));
}

eng::Routine WinStoryPopup::CRExitCountdown(eng::Ref<WinStoryPopup> self) {
    const int token = self ? self->mOpening : 0;
    co_await eng::WaitRealSeconds{0.0001};
    // Init starts the routine with the after-win offer before this one and with the same short
    // delay, so a rating popup from that offer can be up by now. The 2 seconds start counting only
    // when it is closed.
    eng::WaitUntil rateClosed{[] { return !framework::CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIPopupRate); }};
    co_await rateClosed;
    // Real time: the way out appears even while the game's clock stands still.
    co_await eng::WaitRealSeconds{2};
    if (!self || self->mOpening != token || self->mClaimed) co_return;
    SetActive(self->ExitButton, true);
}

void WinStoryPopup::ShowReward(const core::RewardData& reward) {
    // The plain reward, then its doubled copy: the amount label shows the plain one, the video
    // button the doubled one, and the icon follows the doubled amount.
    core::RewardData doubled = reward.DuplicateData();
    const core::RewardType type = reward.Type();
    if (type != core::RewardType::CHARACTER && type != core::RewardType::CUSTOM)
        doubled.SetOriginAmount(reward.OriginAmount() * 2);
    // Everything is cleared before the early return below, so a win without a reward shows an
    // empty area and a reopened popup keeps nothing of the previous reward.
    for (auto& kind : RewardTypeObject) SetActive(kind.Get(), false);
    if (auto* t = RewardName.Get()) t->SetText("");
    if (auto* t = Amount.Get()) t->SetText("");
    if (auto* t = RewardAmount.Get()) t->SetText("");
    if (!mHasReward) return;
    switch (type) {
        case core::RewardType::GOLD:
        case core::RewardType::DIAMOND: {
            const bool gold = type == core::RewardType::GOLD;
            SetActive(RewardTypeObject[gold ? 0 : 1].Get(), true);
            if (eng::Image* img = RewardImage[gold ? 0 : 1].Get()) {
                // Bigger piles of coins or gems for bigger rewards.
                const float scale = 0.8f + 0.1f * float(IconTier(type, doubled.CurrentAmount()));
                // Tiers 0 to 3 give scales of 0.8 to 1.1. A doubled amount of 100 gold is tier 1
                // and scale 0.9; 300 gold is tier 3 and scale 1.1.
                img->GetTransform().SetLocalScale({scale, scale, 1});
            }
            if (auto* t = RewardAmount.Get())
                t->SetText(std::to_string(doubled.CurrentAmount()) + (gold ? " <sprite=4>" : " <sprite=5>"));
            if (auto* t = Amount.Get()) t->SetText(std::to_string(reward.CurrentAmount()));
            break;
        }
        case core::RewardType::CHARACTER:
            SetActive(RewardTypeObject[2].Get(), true);
            // For a fighter reward the amount field holds the fighter's id, which is why the
            // doubling above leaves this type out.
            if (auto* p = RewardFighter.Get()) p->SetFighter(reward.OriginAmount(), fighter::FighterPortrait::Framing::Full);
            if (auto* t = RewardName.Get()) t->SetText(BattleMenu::FighterName(reward.OriginAmount()));
            break;
        default:
            SetActive(RewardTypeObject[3].Get(), true);
            if (auto* t = RewardName.Get()) t->SetText(std::string(core::EnumName(type)) + " x" + std::to_string(reward.CurrentAmount()));
            break;
    }
}

// Progress holds the number of the next mission to play. Winning mission 5 with progress 5 raises
// it to 6 and marks the tournament for announcement; winning mission 3 again with progress 6 only
// writes the rank and posts the score.
void WinStoryPopup::SaveProgress() {
    if (mMissionId < 0) return;
    core::GameData& profile = core::GameData::I();
    const int32_t m = mMissionId;
    if (m >= profile.GetStoryModeProgress()) {
        profile.SetStoryModeProgress(m + 1);
        profile.SetActiveCommingSoonPopup(m + 1 >= core::GlobalInfo::MissionCommingSoon);
        if (m == kTournamentMission) mShowTournamentUnlocked = true;
        if (services::GameTracking* tracking = services::GameTracking::I()) tracking->CloudLevelUp("story", m + 1);
    }
    profile.SetStoryMissionRank(m, uint8_t(std::clamp(MissionStar(), 0, 3)));
    if (services::GameTracking* tracking = services::GameTracking::I()) tracking->CloudPostScore("story", m, MissionStar());
    // The save comes last so that it takes in both the progress and the rank set above.
    framework::SaveGameManager::I().Save(true, true, true);
}

// The gate in front of every payment. It returns false and changes nothing when this opening is
// already claimed, the scene is being unloaded or the back button flag is off; OnClaim and
// OnDoubleClaim stop on that. On success the buttons stay disabled until a new Init or a video
// that did not complete.
bool WinStoryPopup::BeginClaim() {
    if (mClaimed || IsUnloadScene() || !core::GlobalInfo::isActiveBackButton) return false;
    mClaimed = true;
    for (auto* b : {ExitButton.Get(), ClaimButton.Get(), AdsButton.Get()})
        if (b) b->SetInteractable(false);
    return true;
}

void WinStoryPopup::OnClaim() {
    if (!BeginClaim()) return;
    if (auto* audio = core::AudioManager::I()) audio->PlaySound(core::MenuSoundIndex::CLICK);
    eng::Ref<WinStoryPopup> self(this);
    // The step is handed to ClaimReward as a callback, so it holds a reference to the popup and
    // checks it before use.
    auto next = [self] {
        if (self) self->StoryMapStep();
    };
    // From mission 10 on a fighter is paid only through the video, so the late exit button leaves
    // without it. Other reward types are still paid plainly here.
    const bool payable = mHasReward && (mReward.Type() != core::RewardType::CHARACTER || mMissionId < kVideoMission);
    if (!payable) {
        next();
        return;
    }
    core::GameData::I().ClaimReward(mReward.Type(), mReward.CurrentAmount(), "story_normal", Identifier, true, next);
}

void WinStoryPopup::OnDoubleClaim() {
    if (mClaimed || IsUnloadScene()) return;
    if (auto* audio = core::AudioManager::I()) audio->PlaySound(core::MenuSoundIndex::CLICK);
    services::AdsManager* ads = services::AdsManager::I();
    // Availability is checked before BeginClaim, so a player who only gets the message can still
    // use the other buttons.
    if (!ads || !ads->IsRewardAvailable(Identifier, "", false)) {
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                       {std::string("No Reward Ads"),
                                        std::string("There is no reward ads available right now. Please check your "
                                                    "internet connection or return later!"),
                                        std::function<void()>()});
        return;
    }
    if (!mHasReward) {
        if (BeginClaim()) StoryMapStep();
        return;
    }
    if (!BeginClaim()) return;
    // Type and amount are copied before the video starts, so the callback pays what was offered
    // when the button was pressed.
    const core::RewardType type = mReward.Type();
    const int32_t amount = mReward.CurrentAmount();
    std::string item;
    // Labels the video request by its prize: 50 gold or 50 diamonds both become "x2_50", and a
    // fighter becomes "hero_" with its id.
    if (type == core::RewardType::GOLD || type == core::RewardType::DIAMOND) item = "x2_" + std::to_string(amount);
    else if (type == core::RewardType::CHARACTER) item = "hero_" + std::to_string(amount);
    else item = core::EnumName(type);
    eng::Ref<WinStoryPopup> self(this);
    const int opening = mOpening;
    auto reopen = [self, opening] {
        // A video that does not complete changes nothing: the claim buttons work again.
        if (!self || self->mOpening != opening) return;
        self->mClaimed = false;
        for (auto* b : {self->ExitButton.Get(), self->ClaimButton.Get(), self->AdsButton.Get()})
            if (b) b->SetInteractable(true);
    };
    const bool shown = ads->ShowRewardVideo(
        [self, opening, type, amount, reopen](bool ok) {
            if (!self || self->mOpening != opening) return;
            if (!ok) {
                reopen();
                return;
            }
            // Set before ClaimReward because StoryMapStep, which runs as its callback, copies this
            // flag into the exit request.
            self->mViewAdsReward = true;
            const bool doubles = type != core::RewardType::CHARACTER && type != core::RewardType::CUSTOM;
            eng::Ref<WinStoryPopup> s = self;
            core::GameData::I().ClaimReward(type, doubles ? amount * 2 : amount, "story_ads", Identifier, true, [s] {
                if (s) s->StoryMapStep();
            });
            core::GameData::EventOnFirework().Emit();
            // A doubled story reward makes the story map offer a pack once.
            if (s && !s->mShowTournamentUnlocked) {
                // Left untouched while the tournament announcement is still pending, so the pack
                // offer is not switched on for that win.
                core::GameData::StoryPackCounter& offer = core::GameData::StoryPackOffer();
                ++offer.TimeToShowPack;
                offer.IsShowPack = true;
            }
        },
        Identifier, item, "", false);
    // A video that could not be shown gives the buttons back in the same way as one that was
    // broken off.
    if (!shown) reopen();
}

void WinStoryPopup::StoryMapStep() {
    const bool firstMatch = core::GameData::I().GetMatchCount() == 1;
    const services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    ExitRequest request;
    // A missing remote configuration counts as the switch being off, so the first match then leads
    // to the main menu.
    request.destination = firstMatch && !(remote && remote->TutorialToStory) ? std::string(kMainMenu) : StoryMapIdentifier();
    request.ownPopup = Identifier;
    request.rewardVideoWatched = mViewAdsReward;
    // This shared flag carries the advert's outcome from onAdvert to closing, which are separate
    // callbacks. It becomes true only for a shown advert on win 3, 6, 9 and so on, and stays false
    // if onAdvert is not called.
    auto promotion = std::make_shared<bool>(false);
    request.onAdvert = [promotion](bool shown) { *promotion = shown && WinTime() % 3 == 0; };
    eng::Ref<WinStoryPopup> self(this);
    // The closing callback needs its own copy of the destination, since the request itself is
    // moved away at the end.
    const std::string destination = request.destination;
    request.closing = [self, promotion, destination] {
        if (self && self->mShowTournamentUnlocked) {
            // Cleared before the message is pushed so that the tournament is announced once. The
            // return below makes this message take the place of the promotion.
            self->mShowTournamentUnlocked = false;
            std::function<void()> ok = [destination] {
                framework::CanvasManager::Pop(destination);
                framework::CanvasManager::Push(kMainMenu);
            };
            framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                           {std::string(TournamentTitle), std::string(TournamentText), ok});
            return;
        }
        if (*promotion) WinPopup::OfferPromotion();
    };
    StartUnloadBattleScene(ExitRoute::StoryWin(), std::move(request));
}

}  // namespace battle
