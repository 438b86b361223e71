/*
 * Builds the lucky wheel screen and runs its spins from payment to payout. A button handler takes
 * the price, the winning slot is drawn and the prize is stored in GameData's pending list before
 * the wheel turns, so the animation merely shows a settled result. When the wheel stops, prizes
 * are taken off that list and paid, by CRGetReward for one or PayTenSpin for ten; leaving the
 * screen early pays what is still listed. The reward tables belong to the engine rather than the
 * screen, and mIsSpinning blocks the buttons until the payout ends.
 */
#include "menus/CasinoMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/GameManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "core/RewardDoubling.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/AnimationIndex.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/Utility.h"
#include "menus/CasinoArt.h"
#include "menus/CasinoItems.h"
#include "menus/InterfaceEffects.h"
#include "menus/MainMenu.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PopupLook.h"
#include "menus/TopBar.h"
#include "services/AdsManager.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace menus {

namespace {

using core::RewardType;
using eng::ui::Node;
namespace pal = framework::palette;
using Table = CasinoMenu::RewardTable;
using Config = CasinoMenu::CasinoRewardConfig;

constexpr const char* kTenSpinPopup = "Popup/Casino10XSpinPopup";

// ---- the tables of the running engine ------------------------------------------------------

struct CasinoTables {
    // Each entry is a type, an amount and a chance, and its index is the wheel slot. The chances
    // add up to 100000, so slot 6 wins 100 times in 100000, or 0.1 percent. For CHARACTER the
    // amount is a fighter id, and the CUSTOM slot has chance 0 until remote rates raise it.
    Table character{{{RewardType::DIAMOND, 15, 2000},
                     {RewardType::GOLD, 20, 33000},
                     {RewardType::CUSTOM, 1, 0},
                     {RewardType::GOLD, 50, 2900},
                     {RewardType::GOLD, 100, 1000},
                     {RewardType::DIAMOND, 5, 15000},
                     {RewardType::CHARACTER, 5, 100},
                     {RewardType::GOLD, 10, 46000}}};
    // Differs from the character table in its fighter, 19 instead of 5. ApplyRates leaves it
    // alone, so remote rates do not reach it.
    Table freeRandom{{{RewardType::DIAMOND, 15, 2000},
                      {RewardType::GOLD, 20, 33000},
                      {RewardType::CUSTOM, 1, 0},
                      {RewardType::GOLD, 50, 2900},
                      {RewardType::GOLD, 100, 1000},
                      {RewardType::DIAMOND, 5, 15000},
                      {RewardType::CHARACTER, 19, 100},
                      {RewardType::GOLD, 10, 46000}}};
    // Holds the replacements: when a fighter or CUSTOM prize is used up, its slot takes the entry
    // with the same index here. Slot 6 thus turns from a fighter into 50 diamonds. It has no
    // special prizes itself, so it can also serve as the whole table once none are left.
    Table currency{{{RewardType::DIAMOND, 15, 2000},
                    {RewardType::GOLD, 20, 33000},
                    {RewardType::DIAMOND, 100, 50},
                    {RewardType::GOLD, 50, 2000},
                    {RewardType::GOLD, 100, 1000},
                    {RewardType::DIAMOND, 5, 15000},
                    {RewardType::DIAMOND, 50, 500},
                    {RewardType::GOLD, 10, 46000}}};
    // Null until the screen first wakes. Later it points at one of the tables in this same object,
    // so the object must not be copied or moved while the pointer is in use.
    Table* current = nullptr;
    std::array<core::ConfigFighterRecord, 4> special;
    bool specialBuilt = false;

    CasinoTables() {
        // The remote wheel rates: the last ones fetched, and every later change.
        if (services::GameRemoteConfig::IsInstanceValid())
            if (const auto& rates = services::GameRemoteConfig::I()->CasinoRates)
                ApplyRates(std::vector<int32_t>(rates->begin(), rates->end()));
        // The handler captures nothing and goes through UpdatePercentage, which looks up the
        // tables of the engine running at the time of the change.
        services::GameRemoteConfig::EventOnCasinoRatesChanged().Connect([](const std::array<int32_t, 8>& rates) {
            CasinoMenu::UpdatePercentage(std::vector<int32_t>(rates.begin(), rates.end()));
        });
    }
    bool ApplyRates(const std::vector<int32_t>& rates) {
        // All rates are checked before one is written, so a refused list leaves the table as it
        // was. PickSlot subtracts chances from its draw, and a negative one would raise the draw
        // instead of lowering it.
        for (int32_t r : rates)
            if (r < 0) {
                eng::Log::Error("[CasinoMenu] Refused wheel rates with a negative chance ({})", r);
                return false;
            }
        // A short list changes just the first slots and the extra entries of a long one are
        // ignored. Types and amounts stay as they are.
        for (size_t i = 0; i < std::min(rates.size(), character.size()); ++i) character[i].chance = rates[i];
        return true;
    }
};

CasinoTables& Tables() {
    // Made lazily per engine: the slot's constructor subscribes to the remote rates.
    eng::Runtime& rt = eng::Runtime::Current();
    if (CasinoTables* t = rt.FindSlot<CasinoTables>()) return *t;
    return rt.Slot<CasinoTables>();
}

// Rests on the order of core::RewardType: every type numbered above DIAMOND counts as a prize that
// can be won once. A repeatable type added after DIAMOND would wrongly be swapped out by
// ResolvePrizes.
bool IsSpecial(RewardType t) { return int(t) > int(RewardType::DIAMOND); }

// A fighter is used up once unlocked, its amount being the id to look up. CUSTOM with amount 1 is
// the removal of adverts and is used up once they are gone. Gold and diamonds can be won again and
// again.
bool IsUsedUp(const Config& c) {
    if (c.type == RewardType::CHARACTER) return core::GameData::I().IsUnlockedFighter(c.originAmount());
    if (c.type == RewardType::CUSTOM && c.originAmount() == 1)
        return services::AdsManager::I()->IsAdsRemoved();
    return false;
}

void Sound(core::MenuSoundIndex index) { PlayMenuSound(index); }

// Falls back to half volume while the profile has no data to read the sound setting from.
float SoundVolume() { return core::GameData::I().HasData() ? core::GameData::I().GetSoundStatus() : 0.5f; }

// ---- the template --------------------------------------------------------------------------

const char* const kLightClips = R"({
  "default": "AnimRed_HP",
  "clips": {
    "AnimRed_HP": { "length": 1.0, "loop": true, "tracks": [
      { "path": "", "prop": "alpha", "keys": [[0, 1], [0.45, 1], [0.5, 0.25], [0.95, 0.25], [1, 1]] } ] } } })";
// The mirror image of the clip above: dim while the other set is bright, with the change at the
// same 0.5 s. Both must keep the same length, or the two sets drift out of step.
const char* const kLightClipsOff = R"({
  "default": "AnimRed_HP",
  "clips": {
    "AnimRed_HP": { "length": 1.0, "loop": true, "tracks": [
      { "path": "", "prop": "alpha", "keys": [[0, 0.25], [0.45, 0.25], [0.5, 1], [0.95, 1], [1, 0.25]] } ] } } })";
// The second clip makes a claimable step pulse and wobble. Its scale and rotation end on the
// values they start with, so the loop has no visible jump.
const char* const kStepClips = R"({
  "default": "AnimSpecialRewadItemNormal",
  "clips": {
    "AnimSpecialRewadItemNormal": { "length": 1.0, "loop": true, "tracks": [
      { "path": "", "prop": "scale", "keys": [[0, 1], [1, 1]] } ] },
    "AnimSpecialRewadItem": { "length": 0.8, "loop": true, "tracks": [
      { "path": "", "prop": "scale", "keys": [[0, 1], [0.4, 1.18], [0.8, 1]] },
      { "path": "", "prop": "rot", "keys": [[0, 0], [0.2, -6], [0.4, 6], [0.6, -3], [0.8, 0]] } ] } } })";

// One slot on the wheel: a slice turned to its place, with its prize.
CasinoRewardItem* BuildSlot(const Node& wheel, int slot) {
    // The pivot is the slice's apex, so all eight turn about the wheel's centre. Slot 0 is turned
    // by -22.5 degrees and slot 2 by -112.5, so the slots run clockwise from the top and the
    // borders, not the middles, lie on multiples of 45. A slice of radius 380 is about 2 * 380 *
    // sin(22.5) = 291 wide at its outer corners, hence the width of 292. TargetAngle and SlotAt
    // depend on this layout.
    Node item = wheel.Child("Slot" + std::to_string(slot)).Anchors({0.5f, 0.5f}).Pivot({0.5f, 0})
                    .Size({292, float(kWheelSectorRadius)}).Rotate(-(45.0f * slot + 22.5f));
    auto* c = item.Add<CasinoRewardItem>();
    Node bg = item.Child("BG").Stretch();
    bg.Img("wheel_sector");
    c->BGReward = bg.Get<eng::Image>();
    Node line = item.Child("Line").Stretch();
    line.Img("wheel_sector_line");
    c->Line.push_back(line.Get<eng::Image>());
    // Each visual starts hidden and is stored under its type's number, which is how SetReward
    // finds the one to show. Types not built here leave their entry empty.
    auto visual = [&](RewardType t, const char* name) {
        Node v = item.Child(name).Stretch().Active(false);
        c->_RewardType[size_t(t)] = v.Object();
        return v;
    };
    auto amountLabel = [&](const Node& v, eng::Color colour, float y, float size) {
        Node a = v.Child("Amount").Anchors({0.5f, 0}).Pos({0, y}).Size({200, 64});
        eng::Text* t = BoldLabel(a, "", size, colour, 4);
        t->wrap = false;
        return t;
    };
    Node gold = visual(RewardType::GOLD, "Gold");
    Node gi = gold.Child("Icon").Anchors({0.5f, 0}).Pos({0, 268}).Size({128, 128});
    gi.Img("gold_pile_0", eng::Color::White(), true);
    c->RewardImage[0] = gi.Get<eng::Image>();
    c->RewardAmount[0] = amountLabel(gold, pal::Gold, 178, 50);
    Node gems = visual(RewardType::DIAMOND, "Diamond");
    Node di = gems.Child("Icon").Anchors({0.5f, 0}).Pos({0, 268}).Size({124, 124});
    di.Img("diamond_pile_0", eng::Color::White(), true);
    c->RewardImage[1] = di.Get<eng::Image>();
    c->RewardAmount[1] = amountLabel(gems, pal::Cyan, 178, 50);
    Node fighter = visual(RewardType::CHARACTER, "Character");
    Node portrait = fighter.Child("Portrait").Anchors({0.5f, 0}).Pos({0, 252}).Size({150, 200});
    c->FighterImage = portrait.Add<fighter::FighterPortrait>();
    c->RewardAmount[2] = amountLabel(fighter, pal::TextLight, 124, 26);
    Node custom = visual(RewardType::CUSTOM, "Custom");
    custom.Child("Icon").Anchors({0.5f, 0}).Pos({0, 262}).Size({132, 132}).Img("wheel_noads", eng::Color::White(), true);
    Node caption = custom.Child("Caption").Anchors({0.5f, 0}).Pos({0, 166}).Size({200, 56});
    BoldLabel(caption, "NO ADS", 28, pal::TextLight, 3)->wrap = false;
    for (auto& img : {c->BGReward, c->Line[0], c->RewardImage[0], c->RewardImage[1]})
        if (img) img->raycastTarget = false;
    return c;
}

Node SpinButton(const Node& parent, const std::string& name, const std::string& sprite, const std::string& caption,
                eng::Vec2 pos, eng::Vec2 size = {440, 112}) {
    Node b = PopupButton(parent, name, sprite, caption, pos, size);
    return b;
}

void BuildCasino(Node root) {
    // Both sets of pictures have to be registered first, because the nodes below refer to their
    // sprites by name.
    EnsureMenuArt();
    EnsureCasinoArt();
    auto* menu = root.Add<CasinoMenu>();
    menu->_UILayer = framework::eUILayer::Menu;

    // The backdrop: deep violet with a soft light behind the wheel.
    root.Child("Background").Stretch().Img("white", eng::Color::Hex(0x1A1146));
    Node glow = root.Child("Glow").Anchors({0.5f, 0.5f}).Pos({-330, -60}).Size({1150, 1150});
    glow.Img("glow", eng::Color(0.8f, 0.35f, 1, 0.4f));
    Node rays = root.Child("Rays").Anchors({0.5f, 0.5f}).Pos({-330, -60}).Size({1500, 1500});
    rays.Img("rays", eng::Color(1, 0.8f, 0.5f, 0.22f));
    for (const Node& n : {glow, rays})
        if (auto* img = n.Get<eng::Image>()) img->raycastTarget = false;

    // ---- the wheel ----
    Node frame = root.Child("SpinBG").Anchors({0.5f, 0.5f}).Pos({-330, -60}).Size({820, 820}).Scale(0.92f);
    menu->SpinBG = frame.Object();
    Node shadow = frame.Child("Shadow").Pos({0, -14}).Size({860, 860});
    shadow.Img("circle", eng::Color(0, 0, 0, 0.45f));
    Node wheel = frame.Child("Wheel").Stretch();
    menu->RotateObject = wheel.Object();
    for (int i = 0; i < CasinoMenu::kSlotCount; ++i) menu->RewardItem[size_t(i)] = BuildSlot(wheel, i);
    wheel.Child("Rim").Stretch().Img("wheel_rim");
    // Rim lights in two sets that blink in turn.
    for (int set = 0; set < 2; ++set) {
        Node lights = frame.Child(set == 0 ? "LightsA" : "LightsB").Stretch();
        for (int i = set; i < 24; i += 2) {
            // The 24 bulbs stand 15 degrees apart, shifted by half a step: bulb 0 sits at 7.5
            // degrees clockwise from the top and bulb 1 at 22.5. With sine for x and cosine for y
            // the angle counts clockwise from the top.
            const float a = float(i) * 3.14159265f * 2 / 24 + 3.14159265f / 24;
            lights.Child("Bulb" + std::to_string(i)).Pos({std::sin(a) * 393, std::cos(a) * 393}).Size({40, 40}).Img("wheel_bulb");
        }
        auto* anim = lights.Add<eng::UIAnimator>();
        anim->LoadClips(set == 0 ? kLightClips : kLightClipsOff);
        menu->Alert.push_back(anim);
    }
    frame.Child("Hub").Size({176, 176}).Img("wheel_hub");
    Node burst = frame.Child("WinBurst").Pos({0, 250}).Size({360, 360}).Active(false);
    burst.Img("rays", eng::Color(1, 0.95f, 0.6f, 0.9f));
    burst.Child("Spark").Size({180, 180}).Img("spark");
    menu->WinBurst = burst.Object();
    // The pivot lies 52 of the sprite's 160 pixels below its top edge, at 1 - 52 / 160 = 0.675.
    // OnWheelTurned turns the pointer about this point, so the tip swings while the upper part
    // stays nearly in place.
    Node pointer = frame.Child("Pointer").Pivot({0.5f, 1 - 52.0f / 160}).Pos({0, 446}).Size({120, 160});
    pointer.Img("wheel_pointer");
    menu->Pointer = pointer.Object();
    // The wheel is mere display, so none of its pictures may catch touches. This has to come after
    // the last child of the frame is built, or later pictures would be missed.
    for (eng::Image* img : frame.Object()->GetAllInChildren<eng::Image>(true)) img->raycastTarget = false;

    // ---- the title and back button ----
    Node ribbon = root.Child("TitleBar").Anchors({0, 1}).Pivot({0, 1}).Pos({170, -16}).Size({560, 112});
    ribbon.Img("ribbon");
    if (auto* img = ribbon.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
    BoldLabel(ribbon.Child("Title").Stretch(60, 30, 60, 8), "LUCKY WHEEL", 50, pal::TextLight, 4)->outlineColor =
        eng::Color::Hex(0x5A1A00);
    // The button sits centred in a corner holder: its press-and-grow effect keeps a centred place.
    Node corner = root.Child("Back").Anchors({0, 1}).Pos({86, -72}).Size({124, 104});
    Node back = PopupButton(corner, "BackButton", "button_blue", "<", {0, 0}, {124, 104});
    if (eng::Text* t = back.Find("Text").Get<eng::Text>()) t->fontSize = 64;
    menu->BackButton = back.Get<eng::Button>();
    TopBar::Build(root);

    // ---- the right-hand panel: milestones and the spin buttons ----
    Node panel = root.Child("Panel").Anchors({0.5f, 0.5f}).Pos({480, -62}).Size({760, 840});
    panel.Child("Shadow").Stretch(-12, -22, -12, -4).Panel("shadow");
    panel.Panel("panel");

    Node special = panel.Child("Special").Pos({0, 196}).Size({712, 400});
    special.Panel("panel_light", eng::Color(1, 1, 1, 0.9f));
    Node head = special.Child("Header").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -12}).Size({0, 56});
    BoldLabel(head, "SPIN REWARDS", 40, pal::Gold, 3);
    Node track = special.Child("Track").Anchors({0.5f, 1}).Pos({-20, -150}).Size({560, 30});
    track.Panel("pill", eng::Color(0.05f, 0.06f, 0.2f, 1));
    Node fill = track.Child("Fill").Stretch(4, 4, 4, 4);
    // UpdateSpecialRewardProgressOld drives this bar through its fill amount, from 0 at the left
    // end to 1 at the last step.
    eng::Image* fillImg = fill.AddImage("white", pal::Gold);
    fillImg->type = eng::ImageType::Filled;
    fillImg->fillMethod = eng::FillMethod::Horizontal;
    fillImg->fillAmount = 0;
    menu->BonusProgressFill = fillImg;
    for (int i = 0; i < 4; ++i) {
        // The track is 560 wide and centred on 0, so the steps fall at -140, 0, 140 and 280, which
        // is 25, 50, 75 and 100 percent of its length. The fill gives each step the same quarter,
        // whatever its price in spins.
        const float x = -280 + 140.0f * (i + 1);
        Node step = track.Child("Step" + std::to_string(i)).Pos({x, 0}).Size({118, 118});
        step.Img("circle", i == 3 ? eng::Color::Hex(0xB44DFF) : eng::Color::Hex(0x2F6BDB));
        step.Child("Ring").Stretch(-6, -6, -6, -6).Img("ring", pal::Gold);
        auto* anim = step.Add<eng::UIAnimator>();
        anim->LoadClips(kStepClips);
        menu->BonusCharBackground[size_t(i)] = step.Object();
        menu->animSpecialReward[size_t(i)] = anim;
        Node pic = step.Child("Picture").Size({92, 92});
        pic.Img("diamond_pile_" + std::to_string(std::min(i, 3)), eng::Color::White(), true);
        menu->BonusCharImage[size_t(i)] = pic.Get<eng::Image>();
        // The last step holds both a portrait and a diamond picture in the same place. The
        // progress update shows the portrait while the fighter is still to be won and the diamonds
        // once it is owned.
        if (i == 3) {
            Node face = step.Child("Fighter").Size({110, 110});
            menu->BonusImage = face.Add<fighter::FighterPortrait>();
        }
        Node claimed = step.Child("Claimed").Pos({34, -34}).Size({58, 58}).Active(false);
        claimed.Img("wheel_check");
        menu->BonusCharClaimed[size_t(i)] = claimed.Object();
        Node count = step.Child("Count").Pos({0, -92}).Size({120, 50});
        menu->BonusCharIndex[size_t(i)] = BoldLabel(count, "", 36, pal::TextLight, 3);
    }
    Node progress = special.Child("Progress").Pos({0, -134}).Size({640, 96});
    eng::Text* progressText = BoldLabel(progress, "", 34, pal::TextLight, 3);
    progressText->lineSpacing = 0.95f;
    menu->SpecialRewardProgressText = progressText;
    // The claim button's parent holds it; its grandparent is the milestone panel it hides.
    Node claimArea = special.Child("ClaimArea").Stretch();
    Node claim = PopupButton(claimArea, "Claim", "button_green", "CLAIM", {0, -134}, {300, 100});
    AddShine(claim);
    menu->SpecialRewardClaimButton = claim.Get<eng::Button>();

    Node spins = panel.Child("Spins").Pos({0, -220}).Size({712, 400});
    Node free = SpinButton(spins, "FreeButton", "button_green", "FREE SPIN", {0, 150});
    AddShine(free);
    menu->FreeButton = free.Get<eng::Button>();
    // Takes the same place as the free button on purpose: UpdateButtons keeps exactly one of the
    // two active.
    Node gold = SpinButton(spins, "SoftCurrencyButton", "button_orange", "SPIN", {0, 150});
    menu->SoftCurrencyButton = gold.Get<eng::Button>();
    menu->SoftCurrencyPrice = gold.Find("Text").Get<eng::Text>();
    Node countdown = spins.Child("FreeCountdown").Pos({0, 78}).Size({440, 44});
    menu->FreeCountdown = BoldLabel(countdown, "", 30, pal::TextDim, 2);
    Node video = SpinButton(spins, "AdsButton", "button_blue", "VIDEO SPIN", {0, -24});
    menu->AdsButton = video.Get<eng::Button>();
    Node ten = SpinButton(spins, "HardCurrencyButton", "button_orange", "SPIN x10", {0, -142});
    AddShine(ten, 3.1f);
    menu->HardCurrencyButton = ten.Get<eng::Button>();
    menu->HardCurrencyPrice = ten.Find("Text").Get<eng::Text>();

    // The spin's sounds.
    Node sounds = root.Child("Sounds");
    menu->TickSound = sounds.Child("Tick").Add<eng::AudioSource>();
    menu->WinSound = sounds.Child("Win").Add<eng::AudioSource>();
    menu->TickSound->clip = eng::Audio::Clip("wheel_tick");
    menu->WinSound->clip = eng::Audio::Clip("wheel_win");
}

}  // namespace

// ---------------------------------------------------------------- names

std::string CasinoMenu::SpinCode(SpinType type) {
    switch (type) {
        case SpinType::FreeSpin: return "casino_free";
        case SpinType::DiamondSpin: return "casino_diamond";
        case SpinType::VideoSpin: return "casino_ads";
        case SpinType::ZenniSpin: return "casino_coin";
    }
    return "casino_unknown";
}

std::string CasinoMenu::SpinTypeName(SpinType type) {
    switch (type) {
        case SpinType::FreeSpin: return "FreeSpin";
        case SpinType::DiamondSpin: return "DiamondSpin";
        case SpinType::VideoSpin: return "VideoSpin";
        case SpinType::ZenniSpin: return "ZenniSpin";
    }
    return std::to_string(int(type));
}

// ---------------------------------------------------------------- tables and draws

int32_t CasinoMenu::CasinoRewardConfig::amount() const {
    // Doubling is worked out on each call and not stored, so a pack bought during play counts from
    // the next read. With double gold an entry of 20 gives 40. Fighter ids and CUSTOM values pass
    // through unchanged, since doubling an id would name another fighter.
    const core::RewardDoubling& packs = core::RewardDoubling::Current();
    if (type == RewardType::GOLD && packs.IsDoubleGold()) return mOriginAmount * 2;
    if (type == RewardType::DIAMOND && packs.IsDoubleDiamond()) return mOriginAmount * 2;
    return mOriginAmount;
}

Table& CasinoMenu::sCharacterCasino() { return Tables().character; }
Table& CasinoMenu::sCharacterFreeRandom() { return Tables().freeRandom; }
Table& CasinoMenu::sCurrencyCasino() { return Tables().currency; }
Table* CasinoMenu::sCurrentRewards() { return Tables().current; }
void CasinoMenu::SetCurrentRewards(Table* table) { Tables().current = table; }

// Walks the slots and takes each chance off the draw until the rest fits. In the character table
// as first set, r = 35000 drops to 33000 after slot 0 and to 0 after slot 1; slot 2 has chance 0
// and cannot match, so slot 3 wins. A draw beyond the sum of all chances ends on the last slot, so
// the result is a valid index in any case.
int CasinoMenu::PickSlot(const Table& table, int32_t r) {
    int last = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        last = i;
        const int32_t chance = table[size_t(i)].chance;
        if (r < chance) return i;
        r -= chance;
    }
    return last;
}

int CasinoMenu::RandomReward() {
    Table* table = sCurrentRewards();
    return PickSlot(table ? *table : sCharacterCasino(), eng::Runtime::Current().rng.Range(0, kChanceTotal));
}

bool CasinoMenu::UpdatePercentage(const std::vector<int32_t>& newRates) { return Tables().ApplyRates(newRates); }

// Changes the live table in place, so the swap lasts for as long as the engine's tables do. It
// also guarantees a current table, which is why UpdateReward can use the pointer without a check.
void CasinoMenu::RewriteUsedUpRewards() {
    CasinoTables& t = Tables();
    if (!t.current) t.current = &t.character;
    bool special = false;
    for (size_t i = 0; i < t.current->size(); ++i) {
        Config& slot = (*t.current)[i];
        // The original amount is copied, not amount(), because the doubling is applied when the
        // slot is read; copying a doubled value would double it twice. The slot's chance is not
        // part of the change.
        if (IsUsedUp(slot)) slot.ChangeReward(t.currency[i].type, t.currency[i].originAmount());
        if (IsSpecial(slot.type)) special = true;
    }
    // With no fighter or CUSTOM prize left the whole table is exchanged, so from here on the
    // currency table's chances apply as well.
    if (!special) t.current = &t.currency;
}

// Call this after anything that may use up a prize. The rewrite has to come first, or the wheel
// would go on showing a fighter the player already owns.
void CasinoMenu::UpdateReward() {
    RewriteUsedUpRewards();
    const Table& table = *sCurrentRewards();
    for (size_t i = 0; i < RewardItem.size(); ++i)
        if (CasinoRewardItem* item = RewardItem[i].Get()) item->SetReward(table[i].type, table[i].amount());
}

// Caps how often certain slots may come up in one batch. Each limit list is a chain of slot and
// maximum pairs, and draws above a slot's maximum move to the slot of the next pair. If slot 0 had
// maximum 1 and were followed by slot 5, the draws 0, 0, 3 would become 0, 5, 3.
std::vector<int> CasinoMenu::ApplyLimits(std::vector<int> draws) {
    for (const auto* limit : {&DiamondLimit, &GoldLimit}) {
        const size_t pairs = limit->size() / 2;
        // The last pair is just a destination, as nothing follows it to take its surplus. Pairs
        // are worked through in order, so draws moved on by one pair count against the maximum of
        // the next.
        for (size_t p = 0; p + 1 < pairs; ++p) {
            const int slot = (*limit)[p * 2], maximum = (*limit)[p * 2 + 1], next = (*limit)[p * 2 + 2];
            int count = 0;
            for (int& d : draws) {
                if (d != slot) continue;
                if (++count > maximum) {
                    d = next;
                    // The moved draw no longer belongs to this slot, so the count returns to the
                    // maximum and each further surplus draw is moved too.
                    --count;
                }
            }
        }
    }
    return draws;
}

std::vector<int> CasinoMenu::Spin10X() {
    std::vector<int> draws;
    for (int i = 0; i < kTenSpinCount; ++i) draws.push_back(RandomReward());
    return ApplyLimits(std::move(draws));
}

// Turns drawn slots into prizes as if they were paid one after another. The table is a copy, so
// the live one stays untouched until PayTenSpin really pays. Two draws of slot 6 in the character
// table give fighter 5 first and then 50 diamonds, so nobody gets the same fighter twice in one
// batch. Slots out of range are dropped.
std::vector<core::CasinoPrize> CasinoMenu::ResolvePrizes(const std::vector<int>& slots, const std::string& reason,
                                                         const std::string& location) {
    CasinoTables& t = Tables();
    Table table = t.current ? *t.current : t.character;
    std::vector<core::CasinoPrize> prizes;
    for (int slot : slots) {
        if (slot < 0 || slot >= kSlotCount) continue;
        Config& c = table[size_t(slot)];
        prizes.push_back({c.type, c.amount(), reason, location});
        // What paying it will do to the table before the next prize is read.
        if (IsSpecial(c.type)) {
            c.ChangeReward(t.currency[size_t(slot)].type, t.currency[size_t(slot)].originAmount());
            // Mirrors the switch in RewriteUsedUpRewards: once the last special prize is gone, the
            // remaining draws are read from the currency table.
            if (std::none_of(table.begin(), table.end(), [](const Config& e) { return IsSpecial(e.type); })) table = t.currency;
        }
    }
    return prizes;
}

// ---------------------------------------------------------------- milestones

std::array<core::ConfigFighterRecord, 4>& CasinoMenu::CasinoSpecialReward() {
    CasinoTables& t = Tables();
    if (!t.specialBuilt) {
        t.specialBuilt = true;
        const int32_t prices[4] = {10, 30, 80, 150};
        for (size_t i = 0; i < 4; ++i) {
            t.special[i].id = i == 3 ? kSpecialFighterId : -1;
            t.special[i].unlock_price = prices[i];
        }
    }
    return t.special;
}

// The number of steps claimed so far is also the index of the next one. After the fourth claim
// there is none, and the null result is what hides the milestone panel.
const core::ConfigFighterRecord* CasinoMenu::CasinoNextSpecialReward() {
    const int32_t step = core::GameData::I().CasinoSpecialStepClaim();
    auto& table = CasinoSpecialReward();
    if (step < 0 || size_t(step) >= table.size()) return nullptr;
    return &table[size_t(step)];
}

int32_t CasinoMenu::NextRewardCondition() {
    const core::ConfigFighterRecord* next = CasinoNextSpecialReward();
    return next ? next->unlock_price : kNoNextCondition;
}

// The fourth amount is paid in place of the milestone fighter when the player already owns it.
// Steps out of range are clamped to the nearest entry.
int32_t CasinoMenu::SpecialRewardDiamonds(int32_t step) {
    constexpr int32_t amounts[4] = {20, 50, 100, 200};
    return amounts[std::clamp(step, 0, 3)];
}

// ---------------------------------------------------------------- geometry

float CasinoMenu::TargetAngle(int slot, float jitter, int turns) {
    return -(float(turns) * 360.0f - 45.0f * float(slot) - 22.5f + jitter);
}

// Folds an angle into the range from 0 to 360. fmod keeps the sign of its input, so a negative
// rest needs one more turn: -4212.5 leaves -252.5 and becomes 107.5.
float CasinoMenu::StopPosition(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    return a;
}

// The reverse of TargetAngle: 107.5 / 45 is 2.39, so slot 2. It holds while the jitter stays under
// 22.5 degrees, half a slice. The clamp covers a folded angle that rounds up to a full 360.
int CasinoMenu::SlotAt(float angle) { return std::clamp(int(StopPosition(angle) / 45.0f), 0, kSlotCount - 1); }

float CasinoMenu::WheelAngle() const {
    eng::SceneObject* wheel = RotateObject.Get();
    return wheel ? wheel->GetTransform().LocalEulerZ() : 0;
}

// ---------------------------------------------------------------- the screen

void CasinoMenu::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, BuildCasino); }

void CasinoMenu::OnAwake() {
    BaseUIMenu::OnAwake();
    if (SoftCurrencyPrice) SoftCurrencyPrice->SetText(fmt::format("SPIN  {} {}", kGoldSpinPrice, core::GlobalInfo::IconCoin4));
    if (HardCurrencyPrice) HardCurrencyPrice->SetText(fmt::format("SPIN x10  {} {}", kTenSpinPrice, core::GlobalInfo::IconGem5));
    if (BackButton) BackButton->OnClick.Connect([this] { Pop(); });
    if (FreeButton) FreeButton->OnClick.Connect([this] { OnFreeSpin(); });
    if (SoftCurrencyButton) SoftCurrencyButton->OnClick.Connect([this] { OnGoldSpin(); });
    if (HardCurrencyButton) HardCurrencyButton->OnClick.Connect([this] { OnTenSpin(); });
    if (AdsButton) AdsButton->OnClick.Connect([this] {
        if (!CanPress()) return;
        Sound(core::MenuSoundIndex::CLICK);
        ShowAds();
        LinesNormal();
    });
    if (SpecialRewardClaimButton) SpecialRewardClaimButton->OnClick.Connect([this] { OnClaimSpecialReward(); });

    // The milestone panel.
    if (core::ConfigFighter* fighters = core::ConfigDataManager::configFighter())
        if (const core::ConfigFighterRecord* r = fighters->GetRecord(kSpecialFighterId)) specialCurrentConfigFighter = *r;
    if (BonusImage) BonusImage->SetFighter(kSpecialFighterId, fighter::FighterPortrait::Framing::Head);
    auto& table = CasinoSpecialReward();
    for (size_t i = 0; i < BonusCharIndex.size(); ++i)
        if (eng::Text* t = BonusCharIndex[i].Get()) t->SetText(std::to_string(table[i].unlock_price));

    // The tables outlive the screen, so a table chosen or rewritten earlier must not be reset when
    // the screen is built again.
    if (!sCurrentRewards()) SetCurrentRewards(&sCharacterCasino());
    LinesNormal();
}

void CasinoMenu::OnEnable() {
    BaseUIMenu::OnEnable();
    // Lets the next progress update start the bounce of a claimable step once more.
    isPlayAnimReward = true;
    core::GameManager::SetIsRewardPopup(false);
}

void CasinoMenu::OnDisable() {
    // Leaving in the middle of a spin (another screen took over): nothing paid for is lost.
    mSpinTween.Kill();
    StopRoutine(mPayout);
    mTenSpinPending = false;
    if (!core::GameData::I().PendingCasinoPrizes().empty()) core::GameData::I().PayPendingCasinoPrizes();
    if (mIsSpinning) SetSpinning(false);
    BaseUIMenu::OnDisable();
}

void CasinoMenu::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlayMusic(core::MusicIndex::MAIN);
    SetLights(0.25f);
    if (WinBurst) WinBurst->SetActive(false);
    // The slots are refreshed on each opening, since a fighter or the removal of adverts may have
    // been gained elsewhere in the meantime.
    UpdateReward();
    UpdateButtons();
    UpdateSpecialRewardProgressOld();
}

// The common gate of the four spins and the way out. It closes in RequestSpin and opens again when
// the payout ends, so a second press cannot start another spin over the first.
bool CasinoMenu::CanPress() const { return !mIsSpinning && core::GlobalInfo::isActiveBackButton; }

void CasinoMenu::Pop() {
    if (!CanPress()) return;
    Sound(core::MenuSoundIndex::BACK);
    // The main menu is put up before this screen closes, but just when it has been visited and is
    // not already showing.
    if (MainMenu::HasVisitMainMenu()) {
        if (!framework::CanvasManager::IsSpecificUIShown(MainMenu::Identifier))
            framework::CanvasManager::Push(MainMenu::Identifier);
        MainMenu::EventUpdatePoupDailyTask().Emit();
    }
    BaseUIMenu::Pop();
}

void CasinoMenu::HandleSafeChoice() {
    if (BackButton) BackButton->Press();
    else Pop();
}

// Every change of the flag goes through here, so that the top bar hears of it too.
void CasinoMenu::SetSpinning(bool spinning) {
    mIsSpinning = spinning;
    TopBar::RaiseSpinning(spinning);
}

// Sets the buttons from the profile's clock and the advert state, so it can be called at any time.
// The free button and its countdown exclude each other, and OnFrame takes the button's active
// state as the sign of whether to count.
void CasinoMenu::UpdateButtons(bool) {
    if (AdsButton) {
        AdsButton->SetInteractable(true);
        // The video spin shows where adverts can play at all.
        const bool adverts = AdvertsPossible();
        AdsButton->Owner().SetActive(adverts);
        // Without the video spin the ten-spin takes its place.
        if (HardCurrencyButton)
            if (auto* rt = eng::RectTransform::Of(HardCurrencyButton->Owner()))
                rt->SetAnchoredPosition({0, adverts ? -142.0f : -24.0f});
    }
    const bool free = core::GameData::I().NextCasinoTime() <= framework::Utility::GetCurrentTime();
    if (FreeButton) {
        FreeButton->SetInteractable(free);
        if (auto* img = FreeButton->Owner().Get<eng::Image>()) {
            // The grey look is cleared directly but put on through the shared material, and an
            // object without an image is passed over.
            if (free) img->grey = false;
            else if (core::GlobalInfo::IsInstanceValid()) core::GlobalInfo::I()->GreyMaterial.ApplyTo(*img);
        }
        FreeButton->Owner().SetActive(free);
    }
    if (SoftCurrencyButton) {
        SoftCurrencyButton->SetInteractable(true);
        SoftCurrencyButton->Owner().SetActive(!free);
    }
    if (FreeCountdown) FreeCountdown->Owner().SetActive(!free);
}

void CasinoMenu::OnFrame() {
    BaseUIMenu::OnFrame();
    // A visible free button means there is nothing to count down. Once the time has passed,
    // UpdateButtons shows the button, and this line then ends the work on later frames.
    if (!FreeButton || FreeButton->Owner().ActiveSelf()) return;
    // The profile keeps its times in milliseconds, while the label is formatted from seconds.
    const double seconds =
        double(core::GameData::I().NextCasinoTime() - framework::Utility::GetCurrentTime()) / 1000.0;
    if (FreeCountdown) FreeCountdown->SetText(fmt::format("Free on {}", framework::Utility::TimeFormat(float(seconds))));
    if (seconds < 0) UpdateButtons();
}

void CasinoMenu::LinesNormal() {
    if (!core::GlobalInfo::IsInstanceValid()) return;
    const eng::Color normal = core::GlobalInfo::I()->CasinoLineColor[0];
    // Clears the highlight OnSpinStopped put on the last winning slot. The spin handlers call it
    // so that a new spin starts with all outlines alike.
    for (auto& item : RewardItem)
        if (item) item->SetLineColor(normal);
}

void CasinoMenu::SetLights(float speed) {
    for (auto& a : Alert)
        if (eng::UIAnimator* anim = a.Get()) {
            anim->speed = speed;
            anim->Play(fighter::AnimationIndex::AnimHPAlert);
        }
}

void CasinoMenu::Shake() {
    if (eng::SceneObject* frame = SpinBG.Get()) {
        eng::Transform* bg = &frame->GetTransform();
        // An earlier shake is killed first, so that two do not move the frame at the same time.
        eng::Tweens::Kill(bg);
        eng::Tween::ShakePosition(*bg, durationShake, {strengthShake, strengthShake, 0}, vibratoShake, 90, true);
    }
    SetLights(2);
}

// ---------------------------------------------------------------- the four spins

void CasinoMenu::OnFreeSpin() {
    if (!CanPress()) return;
    Sound(core::MenuSoundIndex::CLICK);
    core::GameData& profile = core::GameData::I();
    // The free spin is used up before anything else, so the UpdateButtons call below already sees
    // the new waiting time and swaps in the gold button.
    profile.UseFreeCasino(kFreeSpinCooldown);
    RequestSpin(SpinType::FreeSpin, -1, false);
    Shake();
    UpdateButtons();
    profile.AddCasinoSpinTime(1);
    UpdateSpecialRewardProgressOld();
    LinesNormal();
}

void CasinoMenu::OnGoldSpin() {
    if (!CanPress()) return;
    core::GameData& profile = core::GameData::I();
    // A refused payment returns here, before the sound, the spin or any counter, so a failed
    // purchase changes nothing on this screen.
    if (!profile.UseSoftCurrency(kGoldSpinPrice, services::GameTracking::CASINO_SPIN)) return;
    Sound(core::MenuSoundIndex::CLICK);
    RequestSpin(SpinType::ZenniSpin, -1, false);
    Shake();
    UpdateButtons();
    profile.AddCasinoSpinTime(1);
    UpdateSpecialRewardProgressOld();
    LinesNormal();
}

void CasinoMenu::ShowAds() {
    services::AdsManager* ads = services::AdsManager::I();
    if (!ads->IsRewardAvailable(Identifier, "", false)) {
        ShowNoRewardAds();
        return;
    }
    // The answer may arrive after the screen has been destroyed, so the callback holds a Ref and
    // checks it instead of relying on this. It also looks at mIsSpinning again, as the state may
    // have changed while the video ran.
    eng::Ref<CasinoMenu> self(this);
    ads->ShowRewardVideo(
        [self](bool watched) {
            CasinoMenu* menu = self.Get();
            if (!watched || !menu || menu->mIsSpinning) return;
            menu->RequestSpin(SpinType::VideoSpin, -1, false);
            core::GameData::I().AddCasinoSpinTime(1);
            menu->UpdateSpecialRewardProgressOld();
            menu->Shake();
        },
        Identifier, SpinTypeName(SpinType::VideoSpin), "casino", false);
}

// Pays for, draws and stores all ten prizes before the wheel moves. The wheel then makes one turn
// for show, forced to the first draw. The mission and milestone counters advance by the full batch
// here, while the daily spin count follows prize by prize in PayTenSpin.
void CasinoMenu::OnTenSpin() {
    if (!CanPress()) return;
    core::GameData& profile = core::GameData::I();
    if (!profile.UseHardCurrency(kTenSpinPrice, services::GameTracking::CASINO_SPIN10X)) return;
    Sound(core::MenuSoundIndex::CLICK);
    // The limits are applied to the draws before they become prizes, so the pending list and the
    // slot the wheel stops on come from the same final result.
    const std::vector<int> slots = Spin10X();
    // The ten prizes are the player's from this moment; the spin shows the first.
    profile.SetPendingCasinoPrizes(ResolvePrizes(slots, TenSpinReason, Identifier));
    mTenSpinPending = true;
    RequestSpin(SpinType::DiamondSpin, slots.front(), true);
    Shake();
    core::DailyTaskManager::I()->UpdateMissionProgress(kSpinMissionId, kTenSpinCount);
    profile.AddCasinoSpinTime(kTenSpinCount);
    UpdateSpecialRewardProgressOld();
    LinesNormal();
}

// Starts one spin of the wheel. A negative forceReward asks for a random draw; any other value
// names the slot to stop on. With fakeSpin the caller has already stored the prizes, so this
// neither stores nor counts anything.
void CasinoMenu::RequestSpin(SpinType spinType, int forceReward, bool fakeSpin) {
    SetSpinning(true);
    mLastSpinType = spinType;
    mSpinTween.Kill();
    eng::SceneObject* wheelObject = RotateObject.Get();
    if (wheelObject) eng::Tweens::Kill(&wheelObject->GetTransform());
    if (WinBurst) WinBurst->SetActive(false);

    eng::Rng& rng = eng::Runtime::Current().rng;
    const int slot = forceReward >= 0 ? std::min(forceReward, kSlotCount - 1) : RandomReward();
    const float jitter = rng.Range(-kStopJitter, kStopJitter);
    const int turns = rng.Range(12, 18);
    mLastSlot = slot;
    // The prize is read at the start, and its amount, doubling included, is fixed in the pending
    // list. A later change of the table does not alter what this spin pays.
    const Table& table = sCurrentRewards() ? *sCurrentRewards() : sCharacterCasino();
    const Config& prize = table[size_t(slot)];
    if (!fakeSpin) {
        // Paid for: the prize is the player's now, whatever becomes of the spin.
        core::GameData::I().SetPendingCasinoPrizes({{prize.type, prize.amount(), SpinCode(spinType), Identifier}});
    }

    static constexpr eng::Ease kEases[6] = {eng::Ease::OutSine, eng::Ease::OutQuad, eng::Ease::OutCubic,
                                            eng::Ease::OutQuart, eng::Ease::OutQuint, eng::Ease::OutCirc};
    // The index relies on the integer Range leaving out its upper bound, since the array ends at
    // 5. Every curve slows towards the end; they differ in how long the wheel creeps before it
    // stops.
    const eng::Ease ease = kEases[rng.Range(0, 6)];
    if (wheelObject) {
        eng::Transform& t = wheelObject->GetTransform();
        // From where it stands (folded into one turn) through every turn down to the target.
        t.SetLocalEulerZ(StopPosition(t.LocalEulerZ()));
        // The tick counter starts from the folded angle, otherwise the first update would see a
        // jump and tick at once.
        mLastTickSlot = int(std::floor(t.LocalEulerZ() / 45.0f));
        eng::Ref<CasinoMenu> self(this);
        mSpinTween = eng::Tween::RotateZ(t, TargetAngle(slot, jitter, turns), kSpinSeconds)
                         .SetEase(ease)
                         .OnUpdate([self] {
                             if (CasinoMenu* m = self.Get()) m->OnWheelTurned();
                         })
                         .OnComplete([self, slot, fakeSpin] {
                             if (CasinoMenu* m = self.Get()) m->OnSpinStopped(slot, fakeSpin);
                         });
    }

    // These counts belong to single spins. The ten-spin keeps its own, and counting its display
    // turn here would add an eleventh.
    if (!fakeSpin) {
        core::DailyTaskManager* daily = core::DailyTaskManager::I();
        daily->UpdateMissionProgress(kSpinMissionId, 1);
        daily->SetCasinoSpinPerDay(daily->CasinoSpinPerDay() + 1);
        services::GameTracking::TrackCasino(SpinTypeName(spinType), daily->CasinoSpinPerDay(),
                                            std::string(core::EnumName(prize.type)), prize.amount());
    }
    // Without a wheel object there is no tween to report the stop, so the result is settled at
    // once. This comes last so that the prize is stored and counted first.
    if (!wheelObject) OnSpinStopped(slot, fakeSpin);
}

void CasinoMenu::OnWheelTurned() {
    // A peg passes the pointer every 45 degrees: a tick and a flick of the pointer.
    const int at = int(std::floor(WheelAngle() / 45.0f));
    if (at == mLastTickSlot) return;
    mLastTickSlot = at;
    if (eng::AudioSource* tick = TickSound.Get()) {
        tick->volume = SoundVolume();
        tick->pitch = eng::Runtime::Current().rng.Range(0.94f, 1.06f);
        tick->Play();
    }
    if (eng::SceneObject* pointer = Pointer.Get()) {
        eng::Transform* p = &pointer->GetTransform();
        // On a fast wheel the next peg comes before the pointer is back at rest, so its last swing
        // is killed and the flick starts again from -14 degrees.
        eng::Tweens::Kill(p);
        p->SetLocalEulerZ(-14);
        eng::Tween::RotateZ(*p, 0, 0.14f).SetEase(eng::Ease::OutBack);
    }
}

// Reached when the tween completes, or straight from RequestSpin when there is no wheel. It shows
// the win and then passes on to the payout, which is what ends the spinning state; only a fake
// spin with nothing to pay ends it here.
void CasinoMenu::OnSpinStopped(int slot, bool fakeSpin) {
    mSpinTween = eng::TweenRef();
    if (core::GlobalInfo::IsInstanceValid() && slot >= 0 && slot < kSlotCount)
        if (CasinoRewardItem* item = RewardItem[size_t(slot)].Get()) item->SetLineColor(core::GlobalInfo::I()->CasinoLineColor[1]);
    if (eng::SceneObject* burst = WinBurst.Get()) {
        burst->SetActive(true);
        eng::Transform& t = burst->GetTransform();
        eng::Tweens::Kill(&t);
        t.SetLocalScale({0.3f, 0.3f, 1});
        eng::Tween::Scale(t, 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
        // Turns on from its present angle and runs longer than the growth, so the rays keep moving
        // after they reach full size.
        eng::Tween::RotateZ(t, t.LocalEulerZ() - 90, 2.5f).SetEase(eng::Ease::OutSine);
    }
    if (eng::AudioSource* win = WinSound.Get()) {
        win->volume = SoundVolume();
        win->Play();
    }
    if (!fakeSpin) {
        SetLights(0.25f);
        mPayout = StartRoutine(CRGetReward());
        return;
    }
    if (mTenSpinPending) {
        PayTenSpin();
        return;
    }
    SetSpinning(false);
}

// ---------------------------------------------------------------- paying

eng::Routine CasinoMenu::CRGetReward() {
    co_await eng::WaitSeconds{0.2};
    const std::vector<core::CasinoPrize>& pending = core::GameData::I().PendingCasinoPrizes();
    if (pending.empty()) {
        FinishSpin();
        co_return;
    }
    // A copy is taken because pending refers to the profile's own list, which ClaimPending
    // shortens.
    const core::CasinoPrize prize = pending.front();
    // Prizes won once are paid as they are, without an offer to double them. The claim goes before
    // UpdateReward, which swaps the slot out because the player now owns the prize.
    if (prize.type == RewardType::CHARACTER || prize.type == RewardType::CUSTOM) {
        ClaimPending(1);
        UpdateReward();
        FinishSpin();
        co_return;
    }
    services::AdsManager* ads = services::AdsManager::I();
    if (ads->IsRewardAvailable("", "", false)) {
        eng::Ref<CasinoMenu> self(this);
        std::function<void()> decline = [self] {
            if (CasinoMenu* m = self.Get()) {
                m->ClaimPending(1);
                m->FinishSpin();
            }
        };
        std::function<void()> accept = [self, prize] {
            if (CasinoMenu* m = self.Get()) m->ShowAdsDoubleReward(prize.type, prize.amount);
        };
        // When the offer opens, the prize stays in the pending list until it is answered, so
        // OnDisable can still pay it if the screen closes first.
        if (OpenDoubleRewardOffer(prize.type, prize.amount, decline, accept)) co_return;  // its answer finishes the spin
    }
    ClaimPending(1);
    FinishSpin();
}

// Takes the first pending prize off the list before paying it, and does nothing when the list is
// empty. A prize already paid by OnDisable is therefore not paid again by a late callback.
void CasinoMenu::ClaimPending(int32_t multiplier) {
    core::GameData& profile = core::GameData::I();
    std::optional<core::CasinoPrize> prize = profile.TakePendingCasinoPrize();
    if (!prize) return;
    int64_t amount = prize->amount;
    // The multiplier is for gold and diamonds; for a fighter the amount is an id, and doubling 5
    // would hand out fighter 10. The product is formed in 64 bits and capped, so 1500000000 times
    // 2 pays 2147483647 instead of overflowing.
    if (prize->type == RewardType::GOLD || prize->type == RewardType::DIAMOND) amount *= multiplier;
    profile.ClaimReward(prize->type, int32_t(std::min<int64_t>(amount, std::numeric_limits<int32_t>::max())), prize->reason,
                        prize->location, true, {});
}

void CasinoMenu::ShowAdsDoubleReward(RewardType /*type*/, int32_t /*amount*/) {
    const std::string location = std::string(Identifier) + "_x2";
    services::AdsManager* ads = services::AdsManager::I();
    const std::vector<core::CasinoPrize>& pending = core::GameData::I().PendingCasinoPrizes();
    // The prize is read from the pending list, not from the arguments, since it may have been paid
    // while the offer was open.
    if (pending.empty()) {
        FinishSpin();
        return;
    }
    const core::CasinoPrize prize = pending.front();
    if (!ads->IsRewardAvailable(location, "", false)) {
        // With no video to show, the player first reads the message; the routine waits for it to
        // close and then pays the plain amount. It is kept in mPayout so that OnDisable can stop
        // it.
        const uint64_t ticket = ShowNoRewardAds();
        mPayout = StartRoutine(CRAfterMessage(ticket));
        return;
    }
    const std::string item = prize.type == RewardType::CHARACTER ? "hero_" + std::to_string(prize.amount)
                                                                 : std::string(core::EnumName(prize.type));
    eng::Ref<CasinoMenu> self(this);
    const bool started = ads->ShowRewardVideo(
        [self](bool watched) {
            CasinoMenu* m = self.Get();
            if (!m) {
                // The screen is gone: what it had left to pay is paid plainly.
                core::GameData::I().PayPendingCasinoPrizes();
                return;
            }
            // A video that was broken off still pays the prize once; only a fully watched one
            // doubles it.
            m->ClaimPending(watched ? 2 : 1);
            core::GameData::EventOnFirework().Emit();
            m->FinishSpin();
        },
        location, item, "", false);
    // If the video did not start, the plain prize is paid straight away, so the spin does not stay
    // open waiting for an answer.
    if (!started) {
        ClaimPending(1);
        FinishSpin();
    }
}

eng::Routine CasinoMenu::CRAfterMessage(uint64_t ticket) {
    eng::WaitUntil answered{[ticket] { return MessagePopup::IsClosed(ticket); }};
    co_await answered;
    core::GameManager::SetIsRewardPopup(false);
    ClaimPending(1);
    FinishSpin();
}

void CasinoMenu::FinishSpin() {
    UpdateButtons();
    SetSpinning(false);
}

void CasinoMenu::PayTenSpin() {
    mTenSpinPending = false;
    core::GameData& profile = core::GameData::I();
    std::vector<core::CasinoPrize> paid;
    // Empties the list one prize at a time, taking each off before it is paid. The amounts were
    // settled by ResolvePrizes, so they are paid as stored.
    while (std::optional<core::CasinoPrize> prize = profile.TakePendingCasinoPrize()) {
        paid.push_back(*prize);
        profile.ClaimReward(prize->type, prize->amount, prize->reason, prize->location, false, {});
        // Paying a special prize uses up its slot, so the live table and the wheel are brought up
        // to date as the copy in ResolvePrizes was.
        if (prize->type == RewardType::CHARACTER || prize->type == RewardType::CUSTOM) UpdateReward();
        core::DailyTaskManager* daily = core::DailyTaskManager::I();
        daily->SetCasinoSpinPerDay(daily->CasinoSpinPerDay() + 1);
        services::GameTracking::TrackCasino(SpinTypeName(SpinType::DiamondSpin), daily->CasinoSpinPerDay(),
                                            std::string(core::EnumName(prize->type)), prize->amount);
    }
    framework::CanvasManager::Push(kTenSpinPopup, {eng::Ref<CasinoMenu>(this), paid});
    SetLights(0.25f);
    UpdateButtons();
    SetSpinning(false);
}

// ---------------------------------------------------------------- milestones

void CasinoMenu::FillSpecialProgress(float percent) {
    if (eng::Image* fill = BonusProgressFill.Get()) fill->SetFillAmount(eng::Clamp01(percent));
}

float CasinoMenu::SpecialFill() const { return BonusProgressFill ? BonusProgressFill->fillAmount : 0; }

// Redraws the whole milestone panel from the profile's spin count and claimed steps. For each step
// there are three cases: claimed, not reached yet, and reached but waiting to be claimed. After
// the last claim the panel is hidden, and later calls then return at the check of the parent.
void CasinoMenu::UpdateSpecialRewardProgressOld() {
    eng::Button* claim = SpecialRewardClaimButton.Get();
    if (!claim) return;
    eng::Transform* parent = claim->Owner().GetTransform().Parent();
    if (parent && !parent->Object().ActiveInHierarchy()) return;
    core::GameData& profile = core::GameData::I();
    const int32_t spins = profile.CasinoSpinTime(), claimed = profile.CasinoSpecialStepClaim();
    const bool fighterOwned = profile.IsUnlockedFighter(kSpecialFighterId);
    constexpr int N = 4;
    constexpr float w = 1.0f / N;

    // Portrait and diamond picture swap places on the last step, matching what
    // OnClaimSpecialReward will pay there.
    if (BonusImage) BonusImage->Owner().SetActive(!fighterOwned);
    if (BonusCharImage[3]) BonusCharImage[3]->Owner().SetActive(fighterOwned);

    auto& table = CasinoSpecialReward();
    int32_t previous = 0;
    int done = 0;
    bool filled = false;
    const core::InterfaceMaterial* grey = core::GlobalInfo::IsInstanceValid() ? &core::GlobalInfo::I()->GreyMaterial : nullptr;
    for (int i = 0; i < N; ++i) {
        const int32_t price = table[size_t(i)].unlock_price;
        eng::UIAnimator* anim = animSpecialReward[size_t(i)].Get();
        eng::SceneObject* mark = BonusCharClaimed[size_t(i)].Get();
        auto play = [](eng::UIAnimator* a, uint32_t state) {
            if (a && !a->IsPlaying(state)) a->Play(state);
        };
        // A claimed step fills its quarter and becomes the base for the next. Later steps
        // overwrite the fill, so the furthest one reached decides it.
        if (spins >= price && i < claimed) {
            FillSpecialProgress(w * float(i + 1));
            previous = price;
            play(anim, fighter::AnimationIndex::AnimSpecialRewadItemNormal);
            if (mark) mark->SetActive(true);
            done = i + 1;
        } else if (spins < price) {
            if (!filled) {
                // The first step not reached adds its share of a quarter. With 20 spins and the
                // step of 10 claimed, the fill is 0.25 + 0.25 * (20 - 10) / (30 - 10) = 0.375. The
                // filled flag keeps the steps beyond it from overwriting this.
                FillSpecialProgress(w * float(done) + w * float(spins - previous) / float(price - previous));
                filled = true;
            }
            play(anim, fighter::AnimationIndex::AnimSpecialRewadItemNormal);
            if (mark) mark->SetActive(false);
        } else {
            if (!filled) {
                FillSpecialProgress(w * float(i + 1));
                previous = price;
            }
            if (mark) mark->SetActive(false);
            if (i < N - 1) {
                play(animSpecialReward[size_t(i + 1)].Get(), fighter::AnimationIndex::AnimSpecialRewadItemNormal);
                // The flag lets one step bounce at a time: the first claimable one takes it, and
                // it is set again by a claim or when the screen is enabled. The step after it is
                // put back to rest first.
                if (isPlayAnimReward) {
                    if (anim) anim->Play(fighter::AnimationIndex::AnimSpecialRewadItem);
                    isPlayAnimReward = false;
                }
            } else {
                play(anim, BonusImage && BonusImage->Owner().ActiveSelf() ? fighter::AnimationIndex::AnimSpecialRewadItemNormal
                                                                         : fighter::AnimationIndex::AnimSpecialRewadItem);
            }
            done = i + 1;
        }
        const bool greyed = mark && mark->ActiveSelf();
        if (eng::Image* pic = BonusCharImage[size_t(i)].Get()) {
            if (greyed && grey) grey->ApplyTo(*pic);
            else {
                pic->grey = false;
                pic->color = eng::Color::White();
            }
        }
        if (i == N - 1 && BonusImage) BonusImage->knockedOut = greyed;
    }
    // next is the price of the first unclaimed step, not of the first unreached one. With 35 spins
    // and nothing claimed it is 10, so the text would count 0 and the claim button shows instead.
    const int32_t next = NextRewardCondition();
    if (SpecialRewardProgressText)
        SpecialRewardProgressText->SetText(fmt::format("SPIN {0} TIMES\nTO GET REWARD", std::max<int64_t>(0, int64_t(next) - spins)));
    eng::Transform* group = parent ? parent->Parent() : nullptr;
    if (group) group->Object().SetActive(CasinoNextSpecialReward() != nullptr);
    // The claim button and the progress text share one place, so exactly one of them is active.
    claim->Owner().SetActive(spins >= next);
    if (SpecialRewardProgressText) SpecialRewardProgressText->Owner().SetActive(!claim->Owner().ActiveSelf());
}

// Pays one step per press. With 35 spins the first press pays 20 diamonds; the button stays, as 35
// also covers the step of 30, and the second press pays 50. Then the next price is 80 and the
// button gives way to the progress text.
void CasinoMenu::OnClaimSpecialReward() {
    core::GameData& profile = core::GameData::I();
    const int32_t step = profile.CasinoSpecialStepClaim();
    if (mIsSpinning || step >= 4) return;
    isPlayAnimReward = true;
    rewardAmound = SpecialRewardDiamonds(step);
    Sound(core::MenuSoundIndex::CLICK);
    if (step < 3) {
        profile.ClaimReward(RewardType::DIAMOND, rewardAmound, "", Identifier, true, {});
    } else if (profile.IsUnlockedFighter(kSpecialFighterId)) {
        profile.ClaimReward(RewardType::DIAMOND, rewardAmound, "Alternative Fighter Is unlock", Identifier, true, {});
    } else {
        profile.ClaimReward(RewardType::CHARACTER, kSpecialFighterId, "", Identifier, true, {});
    }
    // The step advances after the reward was chosen from the old value, and the redraw follows so
    // that it shows the new tick and the next price.
    profile.AddCasinoSpecialStepClaim();
    UpdateSpecialRewardProgressOld();
}

}  // namespace menus
