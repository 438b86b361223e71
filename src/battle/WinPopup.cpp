/*
 * Settles a won fight: it works out the reward, lets the player take it plainly or doubled for a
 * video, and then leaves the battle. Init chooses what to show; OnTake and OnDouble claim through
 * GameData, whose callback calls OnLeave to start the exit. mClaimed lets one claim run at a time,
 * and mOpening numbers each Init so that delayed routines and video results from an earlier
 * opening are ignored. Tournament wins skip all this and go straight to the tournament menu.
 */
#include "battle/WinPopup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "battle/BattleManager.h"
#include "battle/LeaveBattle.h"
#include "battle/PopupWidgets.h"
#include "battle/WinStoryPopup.h"
#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/ConfigGameMode.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/Utility.h"
#include "services/AdsManager.h"
#include "services/GameRemoteConfig.h"

namespace battle {

using popup::Bind;
using popup::SetActive;

namespace {

void SetText(const eng::Ref<eng::Text>& t, const std::string& text) {
    if (eng::Text* label = t.Get()) label->SetText(text);
}

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The reason string passed to ClaimReward: the mode's name in lower case, then a suffix telling a
// plain claim from one paid for with a video.
std::string ModeReason(const char* suffix) {
    return Lower(core::EnumName(core::GameData::I().CurrentGameMode())) + suffix;
}

// The current mode's reward entry at the profile's difficulty; null when the data has none.
const core::RewardData* ModeReward() {
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = profile.CurrentGameMode();
    const core::GlobalInfo* info = core::GlobalInfo::I();
    const core::ConfigGameMode* config = info ? info->GetConfigGameMode(mode) : nullptr;
    const int d = int(profile.GetDifficulty(mode));
    // Covers a missing GlobalInfo or mode entry as well as a difficulty outside the table. Callers
    // must handle the null; Init turns it into an amount of 0.
    if (!config || d < 0 || size_t(d) >= config->Rewards.size()) {
        eng::Log::Error("[WinPopup] No reward for mode {} at difficulty {}", core::EnumName(mode), d);
        return nullptr;
    }
    return &config->Rewards[size_t(d)];
}

core::GameManager* Game() { return core::GameManager::IsInstanceValid() ? core::GameManager::I() : nullptr; }

}  // namespace

// a is the base amount, d the defeat number and k the count of dead opponents; rewards other than
// gold pay 0. With a = 100: d = 0 and k = 2 gives 2 * 50 = 100, d = 1 and k = 2 gives 50 + 100 =
// 150, d = 2 and k = 1 gives 200 + 200 = 400, and d = 3 gives 100 * 4 = 400 whatever k is. Halving
// is integer division, so a = 101 counts as 50.
int32_t WinPopup::SurvivalPayout(core::RewardType type, int32_t a, int d, int k) {
    if (type != core::RewardType::GOLD) return 0;
    const double kd = double(std::max(0, k));
    auto ceilTimes = [kd](int32_t b) { return int32_t(std::ceil(kd * double(b))); };
    // Multiplied in 64 bits, so the product itself cannot overflow before it is narrowed to the
    // result type.
    if (d >= 3) return int32_t(int64_t(a) * (2 * d - 2));
    if (d == 2) {
        const int32_t b = 2 * a;
        return b + ceilTimes(b);
    }
    if (d == 1) {
        const int32_t b = a / 2;
        return b + ceilTimes(b);
    }
    return ceilTimes(a / 2);
}

int32_t WinPopup::GetGoldReward_Survival() {
    const core::RewardData* entry = ModeReward();
    if (!entry) return 0;
    const BattleManager* bm = BattleManager::I();
    int dead = 0;
    if (bm)
        for (const auto& f : bm->NPCInfo.CharacterList)
            if (f && f->isDead()) ++dead;
    // Without a battle manager both counts are 0, and the payout is 0 too.
    return SurvivalPayout(entry->Type(), entry->CurrentAmount(), bm ? bm->GetDefeatNumber() : 0, dead);
}

void WinPopup::OnAwake() {
    eng::SceneObject& o = Owner();
    // The order must match the numeric values of core::RewardType, because Init shows the picture
    // whose index equals the reward type.
    const char* pictures[] = {"Gold", "Diamond", "Fighter", "Custom"};
    for (size_t i = 0; i < AdsRewardImage.size(); ++i)
        AdsRewardImage[i] = eng::Ref<eng::SceneObject>(eng::ui::Node::Wrap(o).Find(std::string("Panel/Reward/") + pictures[i]).Object());
    CharacterRewardImage = Bind<fighter::FighterPortrait>(o, "Panel/Reward/Fighter/Portrait");
    ButtonAds = Bind<eng::Button>(o, "Panel/Ads");
    ButtonNormal = Bind<eng::Button>(o, "Panel/Take");
    ButtonSkip = Bind<eng::Button>(o, "Panel/Skip");
    TitleText = Bind<eng::Text>(o, "Panel/Title");
    AdsRewardText = Bind<eng::Text>(o, "Panel/Ads/Amount");
    ContentText = Bind<eng::Text>(o, "Panel/Content");
    Amount[0] = Bind<eng::Text>(o, "Panel/Reward/Gold/Amount");
    Amount[1] = Bind<eng::Text>(o, "Panel/Reward/Diamond/Amount");
    X2 = eng::Ref<eng::SceneObject>(eng::ui::Node::Wrap(o).Find("Panel/Ads/X2").Object());
    Get = Bind<eng::Text>(o, "Panel/Take/Text");
    if (auto* b = ButtonNormal.Get()) b->OnClick.Connect([this] { OnTake(); });
    if (auto* b = ButtonAds.Get()) b->OnClick.Connect([this] { OnDouble(); });
    if (auto* b = ButtonSkip.Get()) b->OnClick.Connect([this] { OnLeave(); });
}

void WinPopup::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    // Routines started by an earlier opening hold the old number and stop when they compare it.
    ++mOpening;
    WinStoryPopup::CountWin();
    mViewAdsReward = false;
    mClaimed = false;
    WinStoryPopup::CalculateMissionStar();
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = profile.CurrentGameMode();
    if (mode == core::GameMode::TOURNAMENT) {
        // The bracket records the win; the screen shows nothing.
        RecordTournamentResult(true);
        // Closes before the reward is looked up, so no claim is made for this mode here.
        Pop();
        ExitRequest request;
        request.destination = kTournamentMenu;
        StartUnloadBattleScene(ExitRoute::Win(), std::move(request));
        return;
    }
    SetActive(ButtonNormal, false);
    SetActive(ButtonAds, true);
    // A claim from an earlier opening leaves the buttons disabled, so they are switched on again.
    for (auto* b : {ButtonNormal.Get(), ButtonAds.Get(), ButtonSkip.Get()})
        if (b) b->SetInteractable(true);

    const core::RewardData* entry = ModeReward();
    mRewardType = entry ? entry->Type() : core::RewardType::GOLD;
    // For a CHARACTER reward this number is a fighter's id, not a quantity. A missing entry gives
    // 0 and so ends in the branch for a reward already claimed.
    mRewardAmount = !entry ? 0 : mode == core::GameMode::SURVIVAL ? GetGoldReward_Survival() : entry->CurrentAmount();

    const bool fighter = mRewardType == core::RewardType::CHARACTER;
    eng::SceneObject* panel = eng::ui::Node::Wrap(Owner()).Find("Panel/Reward").Object();
    SetActive(panel, true);
    SetText(TitleText, fighter || mRewardType == core::RewardType::CUSTOM ? "REWARDS" : "X2 REWARDS");
    SetActive(X2.Get(), !fighter);
    SetText(Get, fighter ? "CLAIM" : "GET");
    // Doubled in 64 bits so that a large amount does not overflow: 500 reads "1000" before the
    // sprite tag. A fighter cannot be doubled and gets no text.
    SetText(AdsRewardText, fighter ? "" : std::to_string(int64_t(mRewardAmount) * 2) +
                                              (mRewardType == core::RewardType::DIAMOND ? " <sprite=5>" : " <sprite=4>"));
    SetText(Amount[0], "");
    SetText(Amount[1], "");
    bool autoTake = false;
    // Nothing to pay out, yet autoTake still presses the take button below, since that path also
    // leads on to OnLeave.
    if (mRewardAmount <= 0) {
        SetActive(panel, false);
        SetText(ContentText, "You have already claimed this reward!");
        SetActive(ButtonAds, false);
        autoTake = true;
    } else if (fighter) {
        if (auto* p = CharacterRewardImage.Get()) p->SetFighter(mRewardAmount, fighter::FighterPortrait::Framing::Full);
        SetActive(ButtonAds, false);
        SetText(ContentText, "You unlock a character!");
        autoTake = true;
    } else {
        SetText(ContentText, "You can watch Video Ads to x2 reward!");
        if (mRewardType == core::RewardType::DIAMOND) SetText(Amount[1], std::to_string(mRewardAmount));
        else if (mRewardType == core::RewardType::GOLD) SetText(Amount[0], std::to_string(mRewardAmount));
    }
    if (mRewardAmount >= 1) {
        for (size_t i = 0; i < AdsRewardImage.size(); ++i) SetActive(AdsRewardImage[i].Get(), int(i) == int(mRewardType));
        // Runs on the game manager, so it does not depend on this popup staying open. The lambda
        // takes its values as parameters because a coroutine copies those into its frame, while
        // captures would be lost with the temporary lambda. The short wait puts the offer after
        // Init has finished.
        if (core::GameManager* game = Game())
            game->StartRoutine([](eng::Ref<WinPopup> s, int token) -> eng::Routine {
                co_await eng::WaitRealSeconds{0.0001};
                if (s && s->mOpening == token) AfterWinOffer();
            }(eng::Ref<WinPopup>(this), mOpening));
    }
    if (autoTake) {
        SetActive(ButtonNormal, true);
        // Pressed before Pop, so the claim is under way when the popup closes; its callback then
        // starts the exit.
        if (auto* b = ButtonNormal.Get()) b->Press();
        Pop();
        return;
    }
    // The doubling is offered: without a visible skip button the plain take comes after 2 s.
    const bool skipShown = ButtonSkip && ButtonSkip->Owner().ActiveInHierarchy();
    if (!skipShown)
        if (core::GameManager* game = Game()) game->StartRoutine(CRPlainTake(eng::Ref<WinPopup>(this), mOpening));
}

eng::Routine WinPopup::CRPlainTake(eng::Ref<WinPopup> self, int token) {
    co_await eng::WaitRealSeconds{kPlainTakeDelay};
    // After the wait the popup may be gone, opened anew or already claimed; in each case the
    // button is left as it is.
    if (!self || self->mOpening != token || self->mClaimed) co_return;
    SetActive(self->ButtonNormal, true);
}

// The gate before a claim. On false nothing has changed and the caller must stop. On true the
// buttons are disabled and mClaimed is set, and a caller whose claim falls through has to call
// EndClaim to free them.
bool WinPopup::BeginClaim() {
    if (mClaimed || IsUnloadScene() || !core::GlobalInfo::isActiveBackButton) return false;
    mClaimed = true;
    for (auto* b : {ButtonNormal.Get(), ButtonAds.Get(), ButtonSkip.Get()})
        if (b) b->SetInteractable(false);
    return true;
}

// Undoes BeginClaim when the video was not finished or did not start, so the player can choose
// again.
void WinPopup::EndClaim() {
    mClaimed = false;
    for (auto* b : {ButtonNormal.Get(), ButtonAds.Get(), ButtonSkip.Get()})
        if (b) b->SetInteractable(true);
}

void WinPopup::OnTake() {
    if (!BeginClaim()) return;
    if (auto* audio = core::AudioManager::I()) audio->PlaySound(core::MenuSoundIndex::CLICK);
    eng::Ref<WinPopup> self(this);
    // The exit waits for the claim's callback, which holds a Ref because the popup may be gone by
    // then.
    core::GameData::I().ClaimReward(mRewardType, mRewardAmount, ModeReason("_normal"), Identifier, true, [self] {
        if (self) self->OnLeave();
    });
}

void WinPopup::OnDouble() {
    if (mClaimed || IsUnloadScene()) return;
    if (auto* audio = core::AudioManager::I()) audio->PlaySound(core::MenuSoundIndex::CLICK);
    core::GameManager* game = Game();
    if (!game) return;
    game->StartRoutine([](eng::Ref<WinPopup> self, int token) -> eng::Routine {
        co_await eng::NextFrame{};
        // Everything is tested again because a frame has passed, in which the plain take or an
        // exit may have begun.
        if (!self || self->mOpening != token || self->mClaimed || IsUnloadScene()) co_return;
        services::AdsManager* ads = services::AdsManager::I();
        // Tested before BeginClaim, so a player who only gets the message still has working
        // buttons.
        if (!ads || !ads->IsRewardAvailable(Identifier, "", false)) {
            framework::CanvasManager::Push(
                core::GlobalInfo::UIPopupMessage,
                {std::string("No Reward Ads"),
                 std::string("There is no reward ads available right now. Please check your internet connection or "
                             "return later!"),
                 std::function<void()>()});
            co_return;
        }
        if (!self->BeginClaim()) co_return;
        // Copied now, so the callback pays what was offered when the video began.
        const core::RewardType type = self->mRewardType;
        const int32_t amount = self->mRewardAmount;
        std::string item;
        if (type == core::RewardType::GOLD || type == core::RewardType::DIAMOND) item = std::string("x2_") + core::EnumName(type);
        else if (type == core::RewardType::CHARACTER) item = "hero_" + std::to_string(amount);
        else item = core::EnumName(type);
        const bool shown = ads->ShowRewardVideo(
            [self, token, type, amount](bool ok) {
                // The video can outlast the popup or this opening of it; its result then pays
                // nothing.
                if (!self || self->mOpening != token) return;
                if (!ok) {
                    self->EndClaim();
                    return;
                }
                self->mViewAdsReward = true;
                // Only currencies are doubled. Doubling a fighter reward would turn id 7 into id
                // 14, another fighter.
                const bool doubles = type == core::RewardType::GOLD || type == core::RewardType::DIAMOND;
                eng::Ref<WinPopup> s = self;
                core::GameData::I().ClaimReward(type, doubles ? amount * 2 : amount, ModeReason("_ads"), Identifier, true,
                                                [s] {
                                                    if (s) s->OnLeave();
                                                });
                core::GameData::EventOnFirework().Emit();
            },
            Identifier, item, "", false);
        // No video started, so the claim is released here instead of in the callback.
        if (!shown) self->EndClaim();
    }(eng::Ref<WinPopup>(this), mOpening));
}

void WinPopup::OnLeave() {
    if (IsUnloadScene()) return;
    // Blocks further claims for the rest of this opening, also when the player leaves by the skip
    // button.
    mClaimed = true;
    ExitRequest request;
    request.destination = kChooseFighter;
    request.ownPopup = Identifier;
    request.rewardVideoWatched = mViewAdsReward;
    // Two separate callbacks need the same flag after this function has returned, so it lives in a
    // shared pointer. onAdvert sets it when an advert was shown and the win count divides by 3,
    // and closing reads it. Neither callback touches the popup.
    auto promotion = std::make_shared<bool>(false);
    request.onAdvert = [promotion](bool shown) { *promotion = shown && WinStoryPopup::WinTime() % 3 == 0; };
    request.closing = [promotion] {
        if (*promotion) OfferPromotion();
    };
    StartUnloadBattleScene(ExitRoute::Win(), std::move(request));
}

void WinPopup::HandleSafeChoice() {
    if (IsUnloadScene()) return;
    // Prefers skip over the plain take. While neither is visible, the press does nothing.
    if (ButtonSkip && ButtonSkip->Owner().ActiveInHierarchy()) ButtonSkip->Press();
    else if (ButtonNormal && ButtonNormal->Owner().ActiveInHierarchy()) ButtonNormal->Press();
}

void WinPopup::AfterWinOffer() {
    core::GameData& profile = core::GameData::I();
    const int wins = profile.GetWinCount();
    // Asks for a rating at wins 3, 6 and 9 until the player has rated. Other wins go to the
    // fighter offer, so at most one of the two is started.
    if (!profile.RateStatus() && wins >= 1 && wins <= 9 && wins % 3 == 0)
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupRate);
    else
        CheckFreeTryPromo();
}

void WinPopup::CheckFreeTryPromo() {
    core::GameData& profile = core::GameData::I();
    if (profile.GetMatchCount() < 2) return;
    core::GameManager* game = Game();
    if (!game) return;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    int32_t trial = -1, suggestion = -1;
    // Looks for fighters the player used without owning. trial ends up as the last such id and
    // suggestion as the first one whose price type is below 3. If locked ids 4 and 9 both qualify,
    // trial is 9 and suggestion is 4.
    for (int32_t id : game->P1FighterID) {
        if (id < 0 || profile.IsUnlockedFighter(id)) continue;
        trial = id;
        // Pack fighters are offered by the pack store's own popups.
        const core::ConfigFighterRecord* r = table ? table->GetRecord(id) : nullptr;
        if (suggestion < 0 && r && int(r->price_type) < 3) suggestion = id;
    }
    if (trial < 0) return;
    std::function<void()> cooldown;
    const core::DailyTaskManager* daily = core::DailyTaskManager::I();
    // The message is prepared only when today's free try is used up. It captures its text and id
    // by value, since it may run long after this function.
    if (daily && !daily->CanFreeTry()) {
        const std::string text = "Come back tomorrow\nfor more trial fighters!\nCooldown time " +
                                 framework::Utility::TimeFormat(float(daily->NextResetRemainSeconds())) + "s";
        cooldown = [text, trial] {
            framework::CanvasManager::Push(core::GlobalInfo::UIPopupFighterMessage, {std::string(), text, trial});
        };
    }
    // The purchase popup receives the message as a callback, possibly an empty one. Without a
    // suggestion the message appears directly, and with neither nothing opens.
    if (suggestion >= 0) framework::CanvasManager::Push(core::GlobalInfo::UIPopupBuyFighter, {suggestion, cooldown});
    else if (cooldown) cooldown();
}

void WinPopup::OfferPromotion() {
    const services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    services::AdsManager* ads = services::AdsManager::I();
    // Needs the remote config to be present and to allow it. A missing ads manager counts as
    // adverts not yet removed.
    if (remote && remote->ShowGameIAP && !(ads && ads->IsAdsRemoved()))
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupDiscountPack,
                                       {std::string("removeads2"), std::string("removeads")});
}

}  // namespace battle
