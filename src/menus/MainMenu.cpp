/*
 * Builds the main menu screen from code and then runs it. Build, registered under the menu's
 * Identifier, creates the nodes and stores references to them in the MainMenu component; OnAwake
 * connects the buttons, OnEnable the signals, and Init fills the screen from the profile and the
 * remote switches. ChooseBonusPromo picks the one offer of the promotion slot, UpdatePromoBonus
 * draws it and remembers it, and OnPromoBonus opens what was remembered. Visit data and the offer
 * flags live in a runtime slot, apart from the menu object. Each destination is tested with
 * ScreenExists, which also drives the "SOON" bands and the tutorial steps.
 */
#include "menus/MainMenu.h"

#include <cmath>
#include <cstdio>

#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Assets.h"
#include "engine/core/Rng.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/Utility.h"
#include "menus/AdsOfferPopups.h"
#include "menus/CasinoItems.h"
#include "menus/DailyTaskPopup.h"
#include "menus/InterfaceEffects.h"
#include "menus/MainMenuArt.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"
#include "menus/PackPopups.h"
#include "menus/PopupLook.h"
#include "menus/ShopMenu.h"
#include "menus/TopBar.h"
#include "modes/TutorialButton.h"
#include "modes/TournamentManager.h"
#include "modes/TutorialManager.h"
#include "services/AdsManager.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace menus {

namespace {

using eng::ui::Node;
using framework::CanvasManager;
namespace pal = framework::palette;

// Held in the runtime's slot, so visits and offer flags are not lost with a menu instance. The
// initialiser spells out seven true values; if kPromoTypes grew without another one here, the
// added offer would start as false and count as switched off.
struct MainMenuState {
    bool visited = false;
    int32_t visitCount = 0;
    std::array<bool, MainMenu::kPromoTypes> bonusStatus{true, true, true, true, true, true, true};
    eng::Signal<> updateDailyTask;
};
MainMenuState& State() { return eng::Runtime::Current().Slot<MainMenuState>(); }

constexpr const char* kDailyTaskPopup = "Popup/DailyTaskPopup";
constexpr const char* kSettingPopup = "Popup/SettingPopup";
constexpr const char* kCasinoMenu = "CasinoMenu";
constexpr const char* kTournamentMenu = "TournamentMenu";
constexpr const char* kChooseFighter = "ChooseFighter";
constexpr float kFigureScale = 1.1f;
constexpr float kPackAreaWidth = 372;

services::GameRemoteConfig& Remote() { return *services::GameRemoteConfig::I(); }

// The owned-pack table says the pack is on sale and not owned.
bool PackNotOwned(const std::string& pack) {
    // Without the purchase service no pack counts as on sale, so the callers simply get no offer.
    if (!services::GameIAP::IsInstanceValid()) return false;
    const auto& owned = services::GameIAP::I()->IAPPackOwnedList;
    // Find gives a pointer, null for a pack that is not in the table. An unlisted pack and an
    // owned pack therefore both return false; only a listed pack stored as false passes.
    const bool* isOwned = owned.Find(pack);
    return isOwned && !*isOwned;
}

// Story, tournament, casino and shop clicks are dropped while this flag is off. The daily task,
// settings and promotion handlers do not ask it.
bool Pressable() { return core::GlobalInfo::isActiveBackButton; }

void SetActive(const eng::Ref<eng::SceneObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

// The "SOON" band across a button's top corner.
void SoonMark(const Node& button) {
    // Anchor and pivot are both the top right corner, so the offset of 8 and 10 lets the band
    // stick out past the button's edge.
    Node soon = button.Child("Soon").Anchors({1, 1}).Pivot({1, 1}).Pos({8, 10}).Size({150, 46}).Rotate(-8);
    soon.Img("soon_ribbon");
    // The band lies over the button, so it is taken out of pointer hit testing.
    if (auto* img = soon.Get<eng::Image>()) img->raycastTarget = false;
    BoldLabel(soon.Child("Text").Stretch(), "SOON", 30, pal::TextLight, 2);
    // Hidden until RefreshSoonMarks looks it up by the name "Soon"; renaming the node would leave
    // the band off for good.
    soon.Active(false);
}

// A wide button with its icon on the left and a two-line caption.
Node BigButton(const Node& parent, const std::string& name, const std::string& sprite, const std::string& icon,
               const std::string& caption, const std::string& sub, eng::Vec2 pos, eng::Vec2 size) {
    Node b = AnchoredChild(parent, name, {1, 0.5f}, pos, size);
    b.ButtonLook(sprite, "", 60);
    b.Add<UIButtonScaleOnTouch>();
    // The look is given an empty caption and its own Text child, if there is one, is switched off,
    // because the Caption node below takes its place.
    if (Node t = b.Find("Text")) t.Active(false);
    // Icon and text insets are fractions of the button's height, so one layout serves both sizes.
    // At 210 high the icon is 199.5 square and the caption starts 1.2 * 210 = 252 from the left.
    b.Child("Icon").Anchors({0, 0.5f}).Pos({size.y * 0.62f, 6}).Size({size.y * 0.95f, size.y * 0.95f}).Img(icon, eng::Color::White(), true);
    Node text = b.Child("Caption").Stretch(size.y * 1.2f, size.y * 0.38f, 24, 10);
    // The font shrinks for long captions. "STORY" at height 210 gets min(71.4, 560 / 5 = 112) =
    // 71.4, while "TOURNAMENT" at height 190 gets min(64.6, 560 / 10 = 56) = 56. The floor of 5
    // letters also keeps an empty caption from dividing by zero.
    BoldLabel(text, caption, std::min(size.y * 0.34f, 560.0f / std::max<size_t>(caption.size(), 5)), pal::TextLight, 4, eng::TextAlign::MiddleLeft);
    Node subtitle = b.Child("Sub").Stretch(size.y * 1.2f, 14, 24, size.y * 0.6f);
    BoldLabel(subtitle, sub, size.y * 0.15f, eng::Color(1, 1, 1, 0.85f), 2, eng::TextAlign::MiddleLeft);
    SoonMark(b);
    return b;
}

// A square button with an icon and a caption below it.
Node IconButton(const Node& parent, const std::string& name, const std::string& icon, const std::string& caption,
                eng::Vec2 pos) {
    // Anchored to the bottom right corner of the parent, which is why the callers pass negative x
    // positions.
    Node b = AnchoredChild(parent, name, {1, 0}, pos, {196, 196});
    b.ButtonLook("button_blue", "", 40);
    b.Add<UIButtonScaleOnTouch>();
    if (Node t = b.Find("Text")) t.Active(false);
    b.Child("Icon").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -12}).Size({124, 124}).Img(icon, eng::Color::White(), true);
    BoldLabel(b.Child("Caption").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 8}).Size({-10, 52}), caption, 32,
              pal::TextLight, 3);
    SoonMark(b);
    return b;
}

// A red dot with an exclamation mark on a button's corner.
Node Badge(const Node& button) {
    // Returned to the caller, which attaches the component that decides when the dot is visible.
    Node badge = button.Child("Badge").Anchors({0, 1}).Pivot({0.5f, 0.5f}).Pos({22, -22}).Size({54, 54});
    badge.Img("circle", pal::Red);
    BoldLabel(badge.Child("Mark").Stretch(), "!", 38, pal::TextLight, 2);
    return badge;
}

// Plays one looping scale clip with keys at the start, middle and end. The last key equals the
// first, so the loop restarts without a jump: amount 1.03 with period 2.4 peaks at 1.2 s and is
// back to 1 at 2.4 s.
void Pulse(const Node& n, float amount, float period) {
    auto* a = n.Add<eng::UIAnimator>();
    eng::UIAnimator::Clip clip;
    clip.name = "Pulse";
    clip.length = period;
    clip.loop = true;
    clip.tracks = {{"", eng::UIAnimator::Track::Scale,
                    {{0, {1, 1}, ""}, {period / 2, {amount, amount}, ""}, {period, {1, 1}, ""}}}};
    a->AddClip(clip);
    a->Play("Pulse");
}

void Build(Node root) {
    // The nodes below name their sprites by string, so both art sets are ensured before the first
    // Img call.
    EnsureMenuArt();
    EnsureMainMenuArt();
    // Added before the child nodes, so that each control can be stored in the component as soon as
    // it is built. Init and the handlers rely on these references.
    auto* menu = root.Add<MainMenu>();
    menu->_UILayer = framework::eUILayer::Menu;
    root.Img("mainmenu_backdrop");

    // The title.
    Node logo = root.Child("Logo").Anchors({0, 1}).Pivot({0, 1}).Pos({40, -24}).Size({620, 250});
    logo.Child("Burst").Stretch().Img("logo_burst");
    eng::Text* title = BoldLabel(logo.Child("Title").Stretch(10, 40, 10, 30), "KI CLASH", 124, pal::Gold, 8);
    title->outlineColor = eng::Color::Hex(0x5a1a00);
    title->wrap = false;
    Pulse(logo, 1.03f, 2.4f);

    // The fighter on its disc.
    Node stage = root.Child("CharacterImage").Anchors({0.33f, 0}).Pivot({0.5f, 0}).Pos({0, 90}).Size({10, 10});
    stage.Child("Platform").Anchors({0.5f, 0}).Pos({0, 18}).Size({520, 196}).Img("fighter_platform");
    Node figure = stage.Child("Figure").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 30});
    figure.Size(fighter::FighterPortrait::NominalSize(fighter::FighterPortrait::Framing::Full) * kFigureScale);
    auto* portrait = figure.Add<fighter::FighterPortrait>();
    portrait->animated = true;
    menu->CharacterFigure = portrait;
    // Refers to the whole stage, so switching CharacterImage off hides the platform together with
    // the fighter.
    menu->CharacterImage = stage.Object();

    // Story and tournament.
    Node story = BigButton(root, "StoryButton", "button_orange", "icon_story", "STORY", "Missions", {-60, 170},
                           {640, 210});
    AddShine(story, 3.0f);
    Node tour = BigButton(root, "TournamentButton", "button_blue", "tournament_trophy", "TOURNAMENT", "Knockout cup",
                          {-60, -70}, {640, 190});
    // The controls the menu tutorial points at.
    for (const Node& n : {story, tour}) n.Add<modes::TutorialButton>();
    menu->StoryButton = story.Get<eng::Button>();
    menu->TournamentButton = tour.Get<eng::Button>();
    menu->TournamentButtonImage = tour.Get<eng::Image>();
    // Init finds this node by the name "Lock" and shows it while the tournament is locked.
    tour.Child("Lock").Anchors({0, 0.5f}).Pos({150, -50}).Size({70, 70}).Img("lock");

    // The row along the bottom.
    Node casino = IconButton(root, "CasinoButton", "icon_casino", "WHEEL", {-60 - 3 * 216, 40});
    Node shop = IconButton(root, "ShopButton", "icon_shop", "SHOP", {-60 - 2 * 216, 40});
    Node tasks = IconButton(root, "DailyTask", "icon_tasks", "TASKS", {-60 - 216, 40});
    Node settings = IconButton(root, "SettingButton", "icon_settings", "SETTINGS", {-60, 40});
    casino.Add<modes::TutorialButton>();
    menu->CasinoButton = casino.Get<eng::Button>();
    menu->ShopButton = shop.Get<eng::Button>();
    menu->DailyTask = tasks.Get<eng::Button>();
    menu->SettingButton = settings.Get<eng::Button>();
    Node taskBadge = Badge(tasks);
    taskBadge.Object()->SetName("DailyTaskNotification");
    // Lights while a daily task waits to be claimed (it shows and hides its own object).
    taskBadge.Add<DailyTaskNotification>();
    // CRCheckDailyTask reads this object's active state to learn whether to open the task popup by
    // itself.
    menu->dailyTaskNotification = taskBadge.Object();
    // Lights while a free spin of the wheel is ready.
    Node spinBadge = Badge(casino);
    spinBadge.Object()->SetName("CasinoNotification");
    spinBadge.Add<CasinoNotification>()->mIcon = spinBadge.Get<eng::Image>();
    Node freeGift = Badge(shop);
    auto* notice = freeGift.Add<FreeMoneyNotification>();
    notice->mIcon = freeGift.Get<eng::Image>();

    // The promotion slot and the pack promotion area.
    Node promo = root.Child("PromoBonusArea").Anchors({0, 0}).Pivot({0, 0}).Pos({40, 40}).Size({250, 250});
    Node promoButton = promo.Child("PromoBonusButton").Stretch();
    promoButton.Img("rays", eng::Color(1, 0.9f, 0.5f, 0.85f));
    promoButton.Add<eng::Button>();
    promoButton.Add<UIButtonScaleOnTouch>();
    // Indexed by the numeric value of PromoBonusType, so the order of the pictures has to follow
    // the enum.
    const char* pictures[MainMenu::kPromoTypes] = {"gift_box", "reward_gold_2", "reward_diamond_2", "reward_diamond_1",
                                                   "reward_character", "gift_box", "icon_chest"};
    // All pictures sit on the same spot and start hidden; UpdatePromoBonus then activates just the
    // one whose index equals the chosen type.
    for (int i = 0; i < MainMenu::kPromoTypes; ++i) {
        Node pic = promoButton.Child("Type" + std::to_string(i)).Anchors({0.5f, 0.5f}).Pos({0, 22}).Size({170, 170});
        pic.Img(pictures[i], eng::Color::White(), true);
        if (MainMenu::IsAdsPromo(PromoBonusType(i)))
            pic.Child("Video").Anchors({1, 0}).Pos({-14, 18}).Size({64, 64}).Img("icon_video");
        pic.Active(false);
        menu->PromoTypeImage[size_t(i)] = pic.Object();
    }
    Node plate = promoButton.Child("Plate").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 0}).Size({20, 64});
    plate.Panel("pill", eng::Color::Hex(0xff6a1a));
    // Two labels share the plate, white for ordinary offers and gold for those behind a video.
    // UpdatePromoBonus shows one and hides the other.
    menu->PromoBonusText = BoldLabel(plate.Child("Text").Stretch(6, 0, 6, 0), "", 34, pal::TextLight, 3);
    menu->AdsPromoBonusText = BoldLabel(plate.Child("AdsText").Stretch(6, 0, 6, 0), "", 34, pal::Gold, 3);
    Pulse(promoButton, 1.06f, 1.2f);
    menu->PromoBonusButton = promoButton.Get<eng::Button>();
    menu->PromoBonusArea = promo.Object();
    // The pack promotion: the rotating pack banner over the first-purchase offer.
    Node packs = root.Child("PromoPackArea").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({40, -30}).Size({kPackAreaWidth, 440});
    PromoPackMain* banner = PromoPackMain::Build(packs);
    // The banner is fitted to the area by scaling: 372 / 600 = 0.62. With the pivot at the top
    // centre it shrinks towards the top edge and leaves the lower part to the first-purchase
    // offer.
    Node::Wrap(banner->Owner()).Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, 0}).Scale(kPackAreaWidth / 600.0f);
    MainMenu_BigPromo* first = MainMenu_BigPromo::Build(packs, services::GameIAP::FirstPurchasePack, {kPackAreaWidth, 220});
    Node::Wrap(first->Owner()).Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 0});
    menu->PromoPackArea = packs.Object();

    TopBar::Build(root);
}

}  // namespace

// ---------------------------------------------------------------- class-wide state

bool MainMenu::HasVisitMainMenu() { return State().visited; }
void MainMenu::SetHasVisitMainMenu(bool visited) { State().visited = visited; }
int32_t MainMenu::VisitCount() { return State().visitCount; }
void MainMenu::SetVisitCount(int32_t count) { State().visitCount = count; }
eng::Signal<>& MainMenu::EventUpdatePoupDailyTask() { return State().updateDailyTask; }

// Candidates for the visit offer. An id that the purchase service does not list is harmless here,
// because PackNotOwned returns false for it.
const std::vector<std::string>& MainMenu::showPacks() {
    static const std::vector<std::string> packs = {"starterpack", "guardianpack", "universalpack", "galaxypack",
                                                   "godpack",     "commonpack",   "goldenpack",    "superpack",
                                                   "darkcitypack", "outcastpack"};
    return packs;
}

// A type outside 0 to kPromoTypes - 1 is ignored, which keeps the array access in range.
void MainMenu::SetCurrentBonusPromoStatus(PromoBonusType type, bool status) {
    const int i = int(type);
    if (i >= 0 && i < kPromoTypes) State().bonusStatus[size_t(i)] = status;
}

// An out-of-range type reads as switched off; the bounds are tested before the array is touched.
bool MainMenu::CurrentBonusPromoStatus(PromoBonusType type) {
    const int i = int(type);
    return i >= 0 && i < kPromoTypes && State().bonusStatus[size_t(i)];
}

// A screen counts as present when an asset exists under the canvas data path plus its identifier.
// Opening, the "SOON" bands and the tutorial all use this one test, so they agree on what is
// available.
bool MainMenu::ScreenExists(const std::string& identifier) {
    return eng::Assets::Exists(CanvasManager::DefaultDataPath() + identifier);
}

// ---------------------------------------------------------------- rules

std::string MainMenu::TimeFormat(float seconds) {
    // Rounds up, so a countdown reaches zero only when no time is left, and clamps negative input
    // to 0. For 3661.2 s the total is 3662, shown as "01h:01:02".
    const long long total = std::max(0LL, (long long)std::ceil(double(seconds)));
    char text[48];
    // Hours are not wrapped into days: 90000 s gives "25h:00:00".
    std::snprintf(text, sizeof text, "%02lldh:%02lld:%02lld", total / 3600, (total % 3600) / 60, total % 60);
    return text;
}

// Draws one pack among those that can be bought now, or returns nullopt when there is none. The
// starter pack must also have time left on its own countdown.
std::optional<std::string> MainMenu::GetRandomPack() {
    std::vector<std::string> candidates;
    for (const std::string& pack : showPacks()) {
        const bool open = pack == "starterpack" ? core::GlobalInfo::GetRemainSecondsStarterPack() > 0 && PackNotOwned(pack)
                                                : PackNotOwned(pack);
        if (open) candidates.push_back(pack);
    }
    if (candidates.empty()) return std::nullopt;
    // The size is passed as the upper bound, so Range has to exclude it; an index equal to the
    // size would be past the end.
    return candidates[size_t(eng::Runtime::Current().rng.Range(0, int(candidates.size())))];
}

// Returns the first fighter in table order that is still locked, is priced in ads and costs fewer
// than 2 of them. Despite its name it yields an id, with -1 for none, and it can change state in
// that case.
int32_t MainMenu::HasPromoFreeChar() {
    if (const core::ConfigFighter* table = core::ConfigDataManager::configFighter()) {
        core::GameData& profile = core::GameData::I();
        for (const core::ConfigFighterRecord& row : table->records)
            if (!profile.IsUnlockedFighter(row.id) && row.price_type == core::CurrencyType::ADS && row.unlock_price < 2)
                return row.id;
    }
    // With no fighter left, or no table loaded, the offer is switched off. ChooseBonusPromo tests
    // that flag first and so skips the table scan until the flag is set to true again.
    SetCurrentBonusPromoStatus(PromoBonusType::AdsCharacter, false);
    return -1;
}

// Returns the first offer that applies, so the order of the tests is the priority. NUM means there
// is nothing to offer, and UpdatePromoBonus then hides the slot.
PromoBonusType MainMenu::ChooseBonusPromo() {
    core::GameData& profile = core::GameData::I();
    const bool dailyReward = core::DailyTaskManager::IsInstanceValid() && core::DailyTaskManager::I()->HasDailyReward();
    auto starterPack = [] {
        return Remote().ShowGameIAP && PackNotOwned("starterpack") ? PromoBonusType::StarterPack : PromoBonusType::NUM;
    };
    // With this remote switch on, only the daily reward, the timed ads gift and the starter pack
    // compete; the free coin, diamond and fighter offers are not considered.
    if (Remote().AdsGift) {
        if (dailyReward) return PromoBonusType::DailyReward;
        if (profile.CanClaimTimeAdsGift()) return PromoBonusType::AdsGift;
        return starterPack();
    }
    const framework::DateTime now = framework::Utility::GetCurrentTime();
    if (dailyReward) return PromoBonusType::DailyReward;
    // The stored value is the moment the next free gold becomes due, so the offer is open once
    // that moment is no longer in the future. The diamond test below works the same way.
    if (profile.NextFreeGoldTime() <= now) return PromoBonusType::FreeCoin;
    if (profile.NextFreeDiamondTime() <= now) return PromoBonusType::FreeDiamond;
    if (services::AdsManager::I()->IsRewardAvailable() && CurrentBonusPromoStatus(PromoBonusType::AdsDiamond))
        return PromoBonusType::AdsDiamond;
    // The flag is read before the call because HasPromoFreeChar walks the fighter table and may
    // clear the flag itself.
    if (CurrentBonusPromoStatus(PromoBonusType::AdsCharacter) && HasPromoFreeChar() >= 0) return PromoBonusType::AdsCharacter;
    if (profile.CanClaimAdsGift()) return PromoBonusType::AdsGift;
    return starterPack();
}

const char* MainMenu::PromoCaption(PromoBonusType type) {
    switch (type) {
        case PromoBonusType::DailyReward: return "Daily Gift";
        case PromoBonusType::FreeCoin: return "Free Coin";
        case PromoBonusType::FreeDiamond: return "Free Diamond";
        case PromoBonusType::AdsDiamond: return "Free Diamond";
        case PromoBonusType::AdsCharacter: return "Free Heroes";
        case PromoBonusType::AdsGift: return "Super Gift";
        case PromoBonusType::StarterPack: return "Starter Pack";
        default: return "";
    }
}

// Decides both the video mark on the picture, set while building, and which of the two captions is
// used.
bool MainMenu::IsAdsPromo(PromoBonusType type) {
    return type == PromoBonusType::AdsDiamond || type == PromoBonusType::AdsCharacter || type == PromoBonusType::AdsGift;
}

void MainMenu::UpdatePromoBonus() {
    // The choice is stored so that a later click opens the offer on display, even if the
    // conditions have changed since.
    mCurrentBonusPromoType = ChooseBonusPromo();
    const bool none = mCurrentBonusPromoType == PromoBonusType::NUM;
    SetActive(PromoBonusArea, !none);
    // Pictures and captions keep their last state here, which does not show because their parent
    // area is inactive.
    if (none) return;
    for (int i = 0; i < kPromoTypes; ++i) SetActive(PromoTypeImage[size_t(i)], i == int(mCurrentBonusPromoType));
    const bool ads = IsAdsPromo(mCurrentBonusPromoType);
    eng::Text* shown = ads ? AdsPromoBonusText.Get() : PromoBonusText.Get();
    eng::Text* hidden = ads ? PromoBonusText.Get() : AdsPromoBonusText.Get();
    if (hidden) hidden->Owner().SetActive(false);
    if (shown) {
        shown->Owner().SetActive(true);
        shown->SetText(PromoCaption(mCurrentBonusPromoType));
    }
}

// ---------------------------------------------------------------- lifecycle

void MainMenu::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, Build); }

// Clicks are connected here and not in OnEnable, which runs again on each activation and would add
// a second handler to the same button.
void MainMenu::OnAwake() {
    BaseUIMenu::OnAwake();
    auto wire = [](const eng::Ref<eng::Button>& b, std::function<void()> fn) {
        if (b) b->OnClick.Connect(std::move(fn));
    };
    wire(StoryButton, [this] { OnStory(); });
    wire(TournamentButton, [this] { OnTournament(); });
    wire(ShopButton, [this] { OnShop(); });
    wire(DailyTask, [this] { OnDailyTask(); });
    wire(CasinoButton, [this] { OnCasino(); });
    wire(SettingButton, [this] { OnSetting(); });
    wire(PromoBonusButton, [this] { OnPromoBonus(); });
}

// Connects the signals that can change the menu while it is visible. Old connections are dropped
// first, so a repeated activation does not make a handler run twice.
void MainMenu::OnEnable() {
    BaseUIMenu::OnEnable();
    mConnections.clear();
    auto promo = [this] { UpdatePromoBonus(); };
    mConnections.emplace_back(core::DailyTaskManager::EventDailyRewardUpdated(), promo);
    mConnections.emplace_back(core::GameData::EventOnAdsGiftClaimed(), promo);
    mConnections.emplace_back(core::GameData::EventOnCharacterUnlocked(), promo);
    mConnections.emplace_back(EventUpdatePoupDailyTask(), [this] {
        // Replaces a check that is still waiting; two of them could otherwise both open the task
        // popup.
        StopRoutine(mDailyTaskCheck);
        mDailyTaskCheck = StartRoutine(CRCheckDailyTask());
    });
    // The video-diamond offer is over for this run once its video has been shown.
    mConnections.emplace_back(AdsDiamondPopup::EventOnOfferDone(), [this](bool) {
        // The flag has to be cleared before the slot is refreshed, or ChooseBonusPromo could pick
        // the same offer again.
        SetCurrentBonusPromoStatus(PromoBonusType::AdsDiamond, false);
        UpdatePromoBonus();
    });
    // New remote switches show or hide the fighter and the promotions at once.
    mConnections.emplace_back(services::GameRemoteConfig::EventOnMainMenuSwitchesChanged(), [this] {
        SetActive(CharacterImage, Remote().ShowCharacterInMainMenu);
        UpdatePromoBonus();
    });
    // Everything below is for the first activation only. The flag is in the runtime slot, so a
    // newly created menu does not count the session again.
    if (HasVisitMainMenu()) return;
    SetHasVisitMainMenu(true);
    services::GameTracking::TrackGameSession();
    StartRoutine(CRCheckNotification());
}

void MainMenu::OnDisable() {
    // The handlers capture this menu, so they are released while it is inactive and signals no
    // longer reach it.
    mConnections.clear();
    BaseUIMenu::OnDisable();
}

eng::Routine MainMenu::CRCheckNotification() {
    co_await eng::WaitSeconds{0.1};
    if (core::GameManager::IsInstanceValid()) core::GameManager::I()->CheckNotificationReturn();
}

// Brings the screen in line with the profile and the remote switches. The pack area must be
// switched before UpdateShowPack, which does nothing while that area is inactive.
void MainMenu::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    services::GameRemoteConfig& remote = Remote();
    core::GameData& profile = core::GameData::I();
    // The promotion switch must be on, and there must be something to sell: either purchases are
    // shown, or the ads pack feature is available and its promotion is running.
    SetActive(PromoPackArea, remote.MainMenuIAPPromo &&
                                 (remote.ShowGameIAP || (remote.AdsPackFeatureAvailable && profile.IsAdsPromoRunning())));
    SetActive(CharacterImage, remote.ShowCharacterInMainMenu);
    ShowFighter();
    core::AudioManager* audio = core::AudioManager::I();
    audio->SetVolumeSound(profile.GetSoundStatus());
    audio->SetVolumeMusic(profile.GetMusicStatus());
    audio->PlayMusic(core::MusicIndex::MAIN);
    services::AdsManager::I()->HideBanner();
    StopRoutine(mDailyTaskCheck);
    mDailyTaskCheck = StartRoutine(CRCheckDailyTask());
    UpdateShowPack();
    UpdatePromoBonus();
    if (auto* image = TournamentButtonImage.Get()) {
        // Progress 5 is still locked and 6 is open. OnTournament uses the same limit, and the
        // tournament tutorial waits for 6, so the three have to change together. The button is
        // only greyed; a click while locked explains the condition.
        const bool locked = profile.GetStoryModeProgress() <= 5;
        image->grey = locked;
        image->color = locked ? eng::Color(0.7f, 0.7f, 0.7f, 1) : eng::Color::White();
        if (eng::SceneObject* lock = eng::ui::Node::Wrap(image->Owner()).Find("Lock").Object()) lock->SetActive(locked);
    }
    RefreshSoonMarks();
}

// Shows the last selected fighter. If there is none, or its id is not in the table, the first
// unlocked fighter in table order is used, then the first record, and -1 for an empty table.
// Without a table the stored id is passed on unchecked.
void MainMenu::ShowFighter() {
    fighter::FighterPortrait* figure = CharacterFigure.Get();
    if (!figure) return;
    core::GameData& profile = core::GameData::I();
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const std::vector<int32_t>& last = profile.LastSelectFighter();
    int32_t id = !last.empty() ? last[0] : -1;
    if (table && (id < 0 || !table->GetRecord(id))) {
        id = -1;
        for (const auto& row : table->records)
            if (profile.IsUnlockedFighter(row.id)) {
                id = row.id;
                break;
            }
        if (id < 0 && !table->records.empty()) id = table->records.front().id;
    }
    figure->SetFighter(id, fighter::FighterPortrait::Framing::Full);
}

int32_t MainMenu::ShownFighter() const { return CharacterFigure ? CharacterFigure->FighterId() : -1; }

// Looks up each button's band by name and shows it when the button's target screen is absent.
void MainMenu::RefreshSoonMarks() {
    auto mark = [](const eng::Ref<eng::Button>& b, bool soon) {
        if (!b) return;
        if (eng::SceneObject* s = eng::ui::Node::Wrap(b->Owner()).Find("Soon").Object()) s->SetActive(soon);
    };
    // The tournament button has two targets, depending on whether a cup is in progress.
    // OnTournament makes the same choice, so band and click match.
    const bool tournamentTarget =
        ScreenExists(modes::TournamentManager::I().IsInTournament() ? kTournamentMenu : kChooseFighter);
    mark(StoryButton, !ScreenExists(core::GlobalInfo::UIMenuStoryMode()));
    mark(TournamentButton, !tournamentTarget);
    mark(CasinoButton, !ScreenExists(kCasinoMenu));
    mark(ShopButton, !ScreenExists(core::GlobalInfo::UIMenuShop()));
    mark(DailyTask, !ScreenExists(kDailyTaskPopup));
    mark(SettingButton, !ScreenExists(kSettingPopup));
}

void MainMenu::OnFrame() {
    BaseUIMenu::OnFrame();
    // The menu tutorial starts its next step while the main menu is in front.
    core::GameData& profile = core::GameData::I();
    // Nothing starts unless this menu is the front one, the basic tutorial is done and no tutorial
    // is running. This is tested each frame, so a started step has to make IsOnTutorial true, or
    // it would be started again on the next frame.
    if (CanvasManager::GetCurrentMenu(framework::eUILayer::Popup) != this || !profile.IsDoneTutorial() ||
        modes::TutorialManager::IsOnTutorial())
        return;
    // Steps 0 and below lead to the daily gift, 1 to the casino and 2 to the story. From 3 on only
    // the tournament step remains, with its own conditions.
    const int32_t step = profile.GetTutorialStep();
    modes::eTutorialUIStep next = modes::eTutorialUIStep::None;
    if (step <= 0) next = modes::eTutorialUIStep::DailyGift;
    else if (step == 1) next = modes::eTutorialUIStep::Casino;
    else if (step == 2) next = modes::eTutorialUIStep::Story;
    else if (profile.IsTournamentTutorial() && profile.GetStoryModeProgress() >= 6 && !CanvasManager::IsPopupShown())
        next = modes::eTutorialUIStep::Tournament;
    // A step whose screen is not part of the game yet waits for it (it would point nowhere).
    auto ready = [](modes::eTutorialUIStep s) {
        switch (s) {
            case modes::eTutorialUIStep::DailyGift: return ScreenExists(std::string(core::GlobalInfo::UIPopupDailyGift));
            case modes::eTutorialUIStep::Casino: return ScreenExists(kCasinoMenu);
            case modes::eTutorialUIStep::Story: return ScreenExists(core::GlobalInfo::UIMenuStoryMode());
            case modes::eTutorialUIStep::Tournament: return ScreenExists(kChooseFighter);
            default: return false;
        }
    };
    if (next != modes::eTutorialUIStep::None && ready(next)) modes::TutorialManager::I()->StartUITutorial(next);
}

// ---------------------------------------------------------------- buttons

framework::BaseUIMenu* MainMenu::Open(const std::string& identifier, framework::UIParams params) {
    // A missing screen gives the "soon" message and nullptr, so a caller can tell that it must
    // stay on this menu.
    if (!ScreenExists(identifier)) {
        MessagePopup::Show({std::string(SoonTitle), std::string(SoonText), MessagePopup::Action()});
        return nullptr;
    }
    return CanvasManager::Push(identifier, std::move(params));
}

void MainMenu::OnStory() {
    if (!Pressable()) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    const std::string target = core::GlobalInfo::UIMenuStoryMode();
    // Here Open only shows the message. Returning at once leaves the game mode unchanged and keeps
    // the menu in place.
    if (!ScreenExists(target)) {
        Open(target);
        return;
    }
    core::GameData::I().SetCurrentGameMode(core::GameMode::STORY);
    Open(target);
    CanvasManager::PopSelf(this);
}

void MainMenu::OnTournament() {
    if (!Pressable()) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    core::GameData& profile = core::GameData::I();
    if (profile.GetStoryModeProgress() <= 5) {
        eng::Sprite* trophy = core::GlobalInfo::I()->TournamentMessageSpirte.Get();
        // The popup reads its parameters by position: the three empty actions hold their places so
        // that the message lands in the sixth and the trophy in the seventh.
        MessagePopup::Show({std::string("Message"), std::string(), MessagePopup::Action(), MessagePopup::Action(),
                            MessagePopup::Action(), std::string(core::GlobalInfo::MessageTournament), trophy});
        return;
    }
    const std::string target = modes::TournamentManager::I().IsInTournament() ? kTournamentMenu : kChooseFighter;
    if (!ScreenExists(target)) {
        Open(target);
        return;
    }
    // Mode and difficulty are written only after the screen is known to exist, so a refused click
    // leaves the profile as it was. Each entry sets the difficulty to MEDIUM again.
    profile.SetCurrentGameMode(core::GameMode::TOURNAMENT);
    profile.SetDifficulty(core::GameMode::TOURNAMENT, core::GameDifficult::MEDIUM);
    Open(target);
    CanvasManager::PopSelf(this);
}

void MainMenu::OnDailyTask() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    Open(kDailyTaskPopup);
}

void MainMenu::OnCasino() {
    if (!Pressable()) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // The menu closes only when the casino really opened; otherwise the message is left over a
    // menu that is still there.
    if (Open(kCasinoMenu)) CanvasManager::PopSelf(this);
}

// Closes this menu before pushing the shop, then tells the shop to lead back here. The cast gives
// null if nothing was pushed or the screen is not a ShopMenu, and then no return target is set.
void MainMenu::OpenShop(framework::UIParams params) {
    CanvasManager::PopSelf(this);
    if (auto* shop = dynamic_cast<ShopMenu*>(CanvasManager::Push(core::GlobalInfo::UIMenuShop(), std::move(params))))
        shop->SetBackMenu(Identifier);
}

void MainMenu::OnShop() {
    if (!Pressable()) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    OpenShop({});
}

void MainMenu::OnSetting() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    Open(kSettingPopup);
}

void MainMenu::OnPromoBonus() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // Acts on the remembered offer. Coins and diamonds are not granted here; those cases open the
    // shop on the matching page.
    switch (mCurrentBonusPromoType) {
        case PromoBonusType::DailyReward: Open(std::string(core::GlobalInfo::UIPopupDailyGift)); break;
        case PromoBonusType::FreeCoin: OpenShop({ShopMenu::eShopMenuType::Gold}); break;
        case PromoBonusType::FreeDiamond: OpenShop({ShopMenu::eShopMenuType::Diamond}); break;
        case PromoBonusType::AdsDiamond: Open(std::string(core::GlobalInfo::UIPopupAdsDiamond)); break;
        case PromoBonusType::AdsCharacter:
            // The fighter is looked up again because it may have been unlocked since the slot was
            // drawn. With -1 nothing opens.
            if (const int32_t id = HasPromoFreeChar(); id >= 0) Open(std::string(core::GlobalInfo::UIPopupBuyFighter), {id});
            break;
        case PromoBonusType::AdsGift: Open(std::string(core::GlobalInfo::UIPopupAdsGift)); break;
        case PromoBonusType::StarterPack:
            Open(core::GlobalInfo::UIPopupIAPPack(), {std::string("starterpack"), std::string(Identifier)});
            break;
        default: break;
    }
    // The click may have used up the offer, or the lookup may have switched the fighter offer off,
    // so the slot is chosen anew.
    UpdatePromoBonus();
}

void MainMenu::HandleSafeChoice() {
    // The third parameter is an empty action and the fourth one quits, so the game ends only
    // through the button tied to that fourth place.
    MessagePopup::Show({std::string(QuitTitle), std::string(QuitText), MessagePopup::Action(),
                        MessagePopup::Action([] { eng::App::Quit(); })});
}

// ---------------------------------------------------------------- the visit pack offer

void MainMenu::UpdateShowPack() {
    // Visits with a hidden pack area are not counted either, since the counter is raised at the
    // end.
    if (!PromoPackArea || !PromoPackArea->ActiveInHierarchy()) return;
    const std::vector<int32_t>& last = core::GameData::I().LastSelectFighter();
    // Tested before the counter goes up, so counts 0, 3 and 6 make an offer: the first, fourth and
    // seventh counted visit. A visit without a selected fighter or an open pack still counts.
    if (VisitCount() % 3 == 0 && !last.empty() && last[0] >= 0)
        if (std::optional<std::string> pack = GetRandomPack()) StartRoutine(CRShowPack(*pack));
    SetVisitCount(VisitCount() + 1);
}

// The pack name is taken by value because the routine outlives the caller's local optional; a
// reference would dangle after the first wait.
eng::Routine MainMenu::CRShowPack(std::string pack) {
    co_await eng::NextFrame{};
    // The offer is held back until tutorial steps 0 and 1 are passed, then until no tutorial is
    // running and finally until no popup is open, so it does not cover any of them.
    eng::WaitUntil tutorialPassed{[] { return core::GameData::I().GetTutorialStep() >= 2; }};
    co_await tutorialPassed;
    eng::WaitUntil noTutorial{[] { return !modes::TutorialManager::IsOnTutorial(); }};
    co_await noTutorial;
    eng::WaitUntil noPopup{[] { return !CanvasManager::IsPopupShown(); }};
    co_await noPopup;
    const std::string popup = core::GlobalInfo::UIPopupIAPPack();
    if (ScreenExists(popup)) CanvasManager::Push(popup, {pack, std::string(Identifier)});
}

// Opens the daily task popup unasked when the badge shows that a task can be claimed. It first
// waits for other popups to close.
eng::Routine MainMenu::CRCheckDailyTask() {
    eng::WaitUntil noPopup{[] { return !CanvasManager::IsPopupShown(); }};
    co_await noPopup;
    // The popup test is repeated with the badge test right before pushing, and a missing screen
    // ends the routine silently, without the message that Open would show.
    if (dailyTaskNotification && dailyTaskNotification->ActiveInHierarchy() && !CanvasManager::IsPopupShown() &&
        ScreenExists(kDailyTaskPopup)) {
        PlayMenuSound(core::MenuSoundIndex::CLICK);
        CanvasManager::Push(kDailyTaskPopup);
    }
}

}  // namespace menus
