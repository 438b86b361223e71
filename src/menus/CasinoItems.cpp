/*
 * Fills the small casino widgets from the prize, fighter record or profile they are given or look
 * up. The prize type decides which child visual is active; the amount then picks a picture tier
 * or, for a fighter, serves as the fighter's id. The milestone card borrows the prize item's
 * diamond tiers, so both show the same picture for the same amount. The free-spin badge works
 * apart from these and polls the profile from a routine started when the component is enabled.
 */
#include "menus/CasinoItems.h"

#include <fmt/format.h>

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/Utility.h"
#include "menus/PopupLook.h"

namespace menus {

using core::RewardType;

namespace {

// The tier is clamped to the list, so with two icons tier 3 gives the second one. An empty list
// gives null.
eng::Sprite* Tier(const std::vector<eng::Ref<eng::Sprite>>& icons, int tier) {
    if (icons.empty()) return nullptr;
    return icons[size_t(std::clamp(tier, 0, int(icons.size()) - 1))].Get();
}

eng::Color Background(size_t i) {
    if (!core::GlobalInfo::IsInstanceValid()) return eng::Color::White();
    const auto& colours = core::GlobalInfo::I()->HeroBackgroundColor;
    return i < colours.size() ? colours[i] : eng::Color::White();
}

}  // namespace

// ---------------------------------------------------------------- prize item

int CasinoRewardItem::GoldTier(int32_t n) { return n <= 10 ? 0 : n <= 20 ? 1 : n <= 50 ? 2 : 3; }
int CasinoRewardItem::DiamondTier(int32_t n) { return n <= 5 ? 0 : n <= 15 ? 1 : n <= 50 ? 2 : 3; }

// The visuals are indexed by the type's number, so switching one on also hides that of the prize
// shown before, and an item can be refilled as often as needed. Types without an object in the
// template are skipped.
void CasinoRewardItem::SetReward(RewardType type, int32_t amount) {
    CacheRewardType = type;
    CacheRewardAmount = amount;
    for (size_t i = 0; i < _RewardType.size(); ++i)
        if (eng::SceneObject* v = _RewardType[i].Get()) v->SetActive(int(i) == int(type));
    core::GlobalInfo* info = core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I() : nullptr;
    auto background = [&](size_t colour) {
        if (eng::Image* bg = BGReward.Get()) bg->color = Background(colour);
    };
    switch (type) {
        case RewardType::GOLD:
            background(1);
            if (RewardImage[0] && info) RewardImage[0]->SetSprite(Tier(info->IconRewardGold, GoldTier(amount)));
            if (RewardAmount[0]) RewardAmount[0]->SetText(std::to_string(amount));
            break;
        case RewardType::DIAMOND:
            background(2);
            if (RewardImage[1] && info) RewardImage[1]->SetSprite(Tier(info->IconRewardDiamond, DiamondTier(amount)));
            if (RewardAmount[1]) RewardAmount[1]->SetText(std::to_string(amount));
            break;
        case RewardType::CHARACTER:
            background(0);
            // For a fighter the amount is the fighter's id, not a count, and the third label takes
            // the name.
            ShowFighter(FighterImage.Get(), RewardAmount[2].Get(), amount);
            break;
        // The remaining types have no picture or amount to fill here; their visual is fixed in the
        // template.
        default:
            background(3);
            break;
    }
}

void CasinoRewardItem::SetLineColor(eng::Color color) {
    for (auto& line : Line)
        if (line) line->color = color;
}

// ---------------------------------------------------------------- milestone card

void CasinoSpecialRewardItem::SetData(const core::ConfigFighterRecord& config, int32_t amount, int32_t maxSpinTimeStep) {
    core::GameData& profile = core::GameData::I();
    const bool owned = profile.IsUnlockedFighter(config.id);
    // Steps 0 to 2 pay diamonds; the last pays the fighter unless the player owns it. RewardType
    // here is the card's own enum, whose values 0 and 1 match the order of RewardTypeObject, not
    // core::RewardType.
    rewardType = profile.CasinoSpecialStepClaim() < 3 || owned ? RewardType::DIAMOND : RewardType::CHARACTER;
    const bool diamond = rewardType == RewardType::DIAMOND;
    if (RewardTypeObject[0]) RewardTypeObject[0]->SetActive(diamond);
    if (RewardTypeObject[1]) RewardTypeObject[1]->SetActive(!diamond);
    if (MiniPopStatBar) MiniPopStatBar->SetActive(!diamond);
    if (diamond) {
        SetDiamond(amount);
    } else {
        if (FighterImage) FighterImage->SetFighter(config.id, fighter::FighterPortrait::Framing::Full);
        auto bar = [](eng::Image* fill, eng::Text* label, int32_t value, int32_t minimum, int32_t range) {
            if (label) label->SetText(std::to_string(value));
            // Maps the stat onto 0.1 to 1, so the weakest fighter still shows a short bar: with
            // minimum 100 and range 200, a value of 200 gives 100 * 0.9 / 200 + 0.1 = 0.55. A zero
            // range counts as 1 to avoid a division by zero.
            if (fill) fill->SetFillAmount(eng::Clamp01(float(value - minimum) * 0.9f / float(std::max(1, range)) + 0.1f));
        };
        bar(StatHpBar.Get(), StateHpText.Get(), config.ConfigHp(), core::ConfigFighter::MinHp(), core::ConfigFighter::DeltaHp());
        bar(StatDmgBar.Get(), StateDmgText.Get(), config.ConfigDmg(), core::ConfigFighter::MinDmg(), core::ConfigFighter::DeltaDmg());
        bar(StatKiBar.Get(), StateKiText.Get(), config.ConfigKi(), core::ConfigFighter::MinKi(), core::ConfigFighter::DeltaKi());
    }
    if (NameText) NameText->SetText(config.name);
    if (AlternativeRewardAmount) AlternativeRewardAmount->SetText(fmt::format("{} {}", amount, core::GlobalInfo::IconGem5));
    if (AmoundText) AmoundText->SetText(fmt::format("{}/{} SPINS", profile.CasinoSpinTime(), maxSpinTimeStep));
}

void CasinoSpecialRewardItem::SetDiamond(int32_t amount) {
    if (DiamondImage && core::GlobalInfo::IsInstanceValid())
        DiamondImage->SetSprite(Tier(core::GlobalInfo::I()->IconRewardDiamond, CasinoRewardItem::DiamondTier(amount)));
}

// ---------------------------------------------------------------- free-spin badge

bool CasinoNotification::FreeSpinReady() {
    // The exact moment counts as ready, the same test as CasinoMenu::UpdateButtons uses, so badge
    // and button agree.
    return core::GameData::I().NextCasinoTime() <= framework::Utility::GetCurrentTime();
}

void CasinoNotification::OnAwake() {
    if (!mIcon) mIcon = Owner().Get<eng::Image>();
}

void CasinoNotification::OnEnable() { StartRoutine(CRCheck()); }

eng::Routine CasinoNotification::CRCheck() {
    while (true) {
        const bool ready = FreeSpinReady();
        // Just the image is disabled, not the badge's own object, which has to stay active for
        // this loop to light it again.
        if (eng::Image* icon = mIcon.Get()) icon->SetEnabled(ready);
        // The badge's mark shows with it.
        for (eng::Transform* c : GetTransform().Children()) c->Object().SetActive(ready);
        co_await eng::WaitSeconds{kCheckSeconds};
    }
}

}  // namespace menus
