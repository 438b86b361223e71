/*
 * Runs the versus splash from its opening until the fight takes over. Init settles the fighters
 * held by GameManager, charges a free try, shows both portraits and starts CRLoadBattleScene,
 * which loads the scene, waits out the minimum show time, starts the battle controller and closes
 * the splash. ChargeFreeTry has to run before UpdateLastSelectFighter, because both read the
 * stored selection to recognise a first fight and the second one fills it. Failures end in
 * ReturnToMenu, which puts the menu screens back. The times and the failure text sit in one static
 * state, so they outlast the menu object.
 */
#include "modes/PreBattleMenu.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "modes/ChooseFighterMenu.h"
#include "services/AdsManager.h"
#include "services/GameTracking.h"

namespace modes {

namespace {
// The main menu's screen name; the menus sit above the modes and are reached by name.
constexpr const char* kMainMenuIdentifier = "MainMenu";
}  // namespace

namespace {

// Held apart from the menu object, because the static getters and the wait in CRLoadBattleScene
// read it without having a menu.
struct PreBattleState {
    double forceLoadingTime = -1;
    double lastHandOver = -1;
    std::string lastFailure;
};

PreBattleState& State() {
    static PreBattleState state;
    return state;
}

// Gives an empty string for a negative id, a missing table or an id without a record, so such a
// slot gets a blank name plate.
std::string FighterName(int32_t id) {
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const core::ConfigFighterRecord* record = table && id >= 0 ? table->GetRecord(id) : nullptr;
    return record ? record->name : std::string();
}

}  // namespace

namespace {

using eng::ui::Node;
using fighter::FighterPortrait;

// One side of the versus splash: a coloured half with a light streak, the full-body portrait
// standing on the floor line, and the fighter's name on a plate.
void SplashSide(PreBattleMenu* menu, const Node& root, bool right) {
    const eng::Color base = right ? eng::Color::Hex(0x8e1f2c) : eng::Color::Hex(0x173f8f);
    const eng::Color light = right ? eng::Color::Hex(0xff6b4a) : eng::Color::Hex(0x4fb4ff);
    Node side = root.Child(right ? "P2" : "P1");
    side.Anchors({right ? 0.5f : 0.0f, 0}, {right ? 1.0f : 0.5f, 1}).Img("", base);
    // Anchor and pivot share the same x, 1 on the left half and 0 on the right, so the 70 units of
    // the streak lie inside each half along the seam.
    side.Child("Streak").Anchors({right ? 0.0f : 1.0f, 0}, {right ? 0.0f : 1.0f, 1}).Pivot({right ? 0.0f : 1.0f, 0.5f}).Size({70, 0}).Img("", light.WithAlpha(0.55f));
    side.Child("Glow").Anchors({0.5f, 0.42f}).Size({760, 760}).Img("glow", light.WithAlpha(0.5f));
    side.Child("Floor").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 170}).Img("", eng::Color{0, 0, 0, 0.35f});
    // The portrait's frame; the portrait stands on its bottom centre.
    Node frame = side.Child("Frame").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 150}).Size({10, 10});
    frame.Child("Shadow").Anchors({0.5f, 0}).Size({300, 60}).Img("shadow", eng::Color{0, 0, 0, 0.5f});
    Node image = frame.Child("Image").Anchors({0.5f, 0}).Pivot({0.5f, 0});
    auto* portrait = image.Add<FighterPortrait>();
    portrait->mirror = right;
    (right ? menu->P2Image : menu->P1Image) = portrait;
    Node plate = side.Child("Plate").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 56}).Size({620, 100}).Panel("pill");
    auto* name = plate.Child("Name").Stretch(20, 0, 20, 0).AddText("", 64);
    name->bold = true;
    name->color = eng::Color::Hex(0xfff3d6);
    name->outlineColor = eng::Color::Hex(0x0b0f24);
    name->outlineWidth = 4;
    (right ? menu->NPCNameText : menu->P1NameText) = name;
    // Starts hidden; ShowPortrait switches the frame on once the picture is set and sized.
    frame.Active(false);
}

}  // namespace

void PreBattleMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](eng::ui::Node root) {
        auto* menu = root.Add<PreBattleMenu>();
        menu->_UILayer = framework::eUILayer::AlwaysOnTop;
        root.Img("", eng::Color::Hex(0x10131f));
        // Both halves are added before the seam and the badge, because later siblings draw over
        // earlier ones.
        SplashSide(menu, root, false);
        SplashSide(menu, root, true);
        // The seam and the big VS badge.
        root.Child("Seam").Anchors({0.5f, 0}, {0.5f, 1}).Size({14, 0}).Img("", eng::Color::Hex(0xfff1c4));
        // Init looks this node up by the name VS to play its clip, so the two names have to stay
        // equal.
        Node vs = root.Child("VS").Anchors({0.5f, 0.56f}).Size({360, 360});
        vs.Child("Ring").Stretch().Img("circle", eng::Color::Hex(0x1a1020));
        vs.Child("Rim").Stretch(-10, -10, -10, -10).Img("ring", eng::Color::Hex(0xffc21f));
        vs.Child("Text").Stretch().Label("VS", 190, eng::Color::Hex(0xffd84d));
        if (auto* t = vs.Find("Text").Get<eng::Text>()) {
            t->bold = true;
            t->outlineColor = eng::Color::Hex(0x5a1a00);
            t->outlineWidth = 8;
        }
        auto* a = vs.Add<eng::UIAnimator>();
        eng::UIAnimator::Clip pulse;
        pulse.name = "Pulse";
        pulse.length = 1.0f;
        pulse.loop = true;
        // The first and last keys are both scale 1, so the loop closes without a jump; the peak of
        // 1.08 comes at half a second. The track names the child Text relative to the node that
        // carries the animator.
        pulse.tracks = {{"Text", eng::UIAnimator::Track::Scale, {{0, {1, 1}, ""}, {0.5f, {1.08f, 1.08f}, ""}, {1, {1, 1}, ""}}}};
        a->AddClip(pulse);
        root.Child("Loading").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 200}).Size({600, 60}).Label("GET READY!", 44, eng::Color{1, 1, 1, 0.85f});
    });
}

// Shows fighter `id` full-body in `image`, sized from the full-body picture, and its frame.
static void ShowPortrait(fighter::FighterPortrait* image, int32_t id) {
    if (!image) return;
    image->SetFighter(id, fighter::FighterPortrait::Framing::Full);
    if (auto* rt = eng::RectTransform::Of(image->Owner())) {
        rt->SetSizeDelta(fighter::FighterPortrait::NominalSize(fighter::FighterPortrait::Framing::Full) *
                         PreBattleMenu::kPortraitScale);
        // With the pivot at the bottom centre and the position at 0, the picture's lower edge
        // rests on the frame, so a larger size grows it upwards and evenly to both sides.
        rt->SetPivot({0.5f, 0});
        rt->SetAnchoredPosition({0, 0});
    }
    if (eng::Transform* frame = image->GetTransform().Parent()) frame->Object().SetActive(true);
}

double PreBattleMenu::ForceLoadingTime() { return State().forceLoadingTime; }
double PreBattleMenu::LastHandOverTime() { return State().lastHandOver; }
const std::string& PreBattleMenu::LastFailure() { return State().lastFailure; }

// Works in two passes: the fighters of both arrays leave the pool first, then each open slot takes
// one and removes it, so nobody is drawn twice. With p1 {3, 7}, p2 {5} and pool {3, 5, 7, 9}, p2
// grows to {5, -1}, the pool shrinks to {9} and the second slot gets 9.
bool PreBattleMenu::DrawOpponents(const std::vector<int32_t>& p1, std::vector<int32_t>& p2,
                                  std::vector<int32_t> pool, eng::Rng& rng) {
    auto drop = [&pool](int32_t id) { pool.erase(std::remove(pool.begin(), pool.end(), id), pool.end()); };
    // The loops index both arrays by p1's length, so p2 must be at least as long; the added slots
    // hold -1, which marks them as open.
    if (p2.size() < p1.size()) p2.resize(p1.size(), -1);
    for (size_t i = 0; i < p1.size(); ++i) {
        drop(p1[i]);
        drop(p2[i]);
    }
    bool ok = true;
    for (size_t i = 0; i < p1.size(); ++i) {
        if (p1[i] < 0 || p2[i] >= 0) continue;
        if (pool.empty()) {
            // The slot stays negative. Init reads the false result and does not load the battle.
            ok = false;
            continue;
        }
        // The upper bound is the pool's size itself, so this relies on Range leaving it out;
        // otherwise the index could point one past the end.
        const size_t at = size_t(rng.Range(0, int(pool.size())));
        p2[i] = pool[at];
        pool.erase(pool.begin() + std::ptrdiff_t(at));
    }
    return ok;
}

bool PreBattleMenu::ChargeFreeTry(const std::vector<int32_t>& p1) {
    core::GameData& profile = core::GameData::I();
    const std::vector<int32_t>& last = profile.LastSelectFighter();
    // An empty selection or a negative first entry marks a profile that has not fought yet;
    // UpdateLastSelectFighter makes the same test, so the two have to change together.
    const bool firstFight = last.empty() || last[0] < 0;
    for (int32_t id : p1) {
        if (id < 0 || firstFight || profile.IsUnlockedFighter(id)) continue;
        core::DailyTaskManager::I()->UseFreeTry();
        ChooseFighterMenu::FreeTryAdsActivated = false;
        // Leaving at the first fighter that is not owned keeps the charge at one, even when the
        // team holds several.
        return true;
    }
    return false;
}

void PreBattleMenu::UpdateLastSelectFighter(const std::vector<int32_t>& p1) {
    core::GameData& profile = core::GameData::I();
    const std::vector<int32_t>& last = profile.LastSelectFighter();
    if (!last.empty() && last[0] >= 0) {
        profile.SetLastSelectFighter(p1);
        return;
    }
    // A first fight may be played with a fighter the profile does not own, so an owned one is
    // stored instead: this id if possible, else the first owned record in table order. If none is
    // owned, nothing is stored and the next fight still counts as the first.
    constexpr int32_t kPreferred = 13;
    if (profile.IsUnlockedFighter(kPreferred)) {
        profile.SetLastSelectFighter({kPreferred});
        return;
    }
    if (const core::ConfigFighter* table = core::ConfigDataManager::configFighter())
        for (const auto& record : table->records)
            if (profile.IsUnlockedFighter(record.id)) {
                profile.SetLastSelectFighter({record.id});
                return;
            }
}

void PreBattleMenu::Init(const framework::UIParams& /*initParams*/) {
    State().lastFailure.clear();
    core::GameManager* game = core::GameManager::I();
    core::GameData& profile = core::GameData::I();
    // Fills GameManager's opponent slots in place, so it has to run before p2 is read below.
    const bool drawn =
        DrawOpponents(game->P1FighterID, game->P2FighterID, core::ConfigDataManager::availableFighters(),
                      eng::Runtime::Current().rng);
    ChargeFreeTry(game->P1FighterID);

    const int32_t p1 = game->P1FighterID.empty() ? -1 : game->P1FighterID[0];
    const int32_t p2 = game->P2FighterID.empty() ? -1 : game->P2FighterID[0];
    for (FighterPortrait* image : {P1Image.Get(), P2Image.Get()})
        if (image)
            if (eng::Transform* frame = image->GetTransform().Parent()) frame->Object().SetActive(false);
    ShowPortrait(P1Image.Get(), p1);
    if (eng::SceneObject* vs = eng::ui::Node::Wrap(Owner()).Find("VS").Object())
        if (auto* a = vs->Get<eng::UIAnimator>()) a->Play("Pulse");
    ShowPortrait(P2Image.Get(), p2);
    if (auto* t = P1NameText.Get()) t->SetText(FighterName(p1));
    if (auto* t = NPCNameText.Get()) t->SetText(FighterName(p2));
    // Set before the routine starts, because its wait reads this value. An opening at game time 12
    // lets the battle start at 13 at the earliest.
    State().forceLoadingTime = eng::Time::GameTime() + kMinimumShowSeconds;

    if (!drawn) {
        // Not from inside the opening itself: the screen stack is still placing this screen.
        game->StartRoutine([](eng::Ref<PreBattleMenu> self) -> eng::Routine {
            co_await eng::NextFrame{};
            ReturnToMenu(self.Get(), "No opponent left to draw");
        }(eng::Ref<PreBattleMenu>(this)));
        // Leaves before the scene load, the mission progress and StartBattle, so an opening
        // without an opponent is not counted as a match.
        return;
    }
    // The routine runs on the game manager rather than on this menu, so it can close the splash
    // and still finish its own last steps.
    game->StartRoutine(CRLoadBattleScene(eng::Ref<PreBattleMenu>(this)));
    switch (profile.CurrentGameMode()) {
        case core::GameMode::VERSUS: core::DailyTaskManager::I()->UpdateMissionProgress(1, 1); break;
        case core::GameMode::TOURNAMENT: core::DailyTaskManager::I()->UpdateMissionProgress(2, 1); break;
        default: break;
    }
    if (profile.CurrentGameMode() != core::GameMode::TRAINING) profile.StartBattle();
}

void PreBattleMenu::OnFrame() {
    // Other screens of the layer draw over the splash.
    GetTransform().SetAsFirstSibling();
}

void PreBattleMenu::ReturnToMenu(PreBattleMenu* menu, const std::string& why) {
    eng::Log::Error("[PreBattleMenu] {}", why);
    State().lastFailure = why;
    // The path without an opponent arrives here before any load, hence the test.
    if (eng::Scenes::IsLoaded(battle::kBattleSceneIndex)) eng::Scenes::Unload(battle::kBattleSceneIndex);
    if (menu) framework::CanvasManager::PopSelf(menu);
    // The main menu goes in before the message, so that the popup lies on top of it.
    framework::CanvasManager::Push(kMainMenuIdentifier);
    framework::CanvasManager::Push("Popup/MessagePopup", {std::string(kFailTitle), std::string(kFailText)});
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_Menu);
}

// Takes the Ref by value, so the coroutine frame keeps its own handle across the waits, and the
// menu is fetched from it afresh at each use.
eng::Routine PreBattleMenu::CRLoadBattleScene(eng::Ref<PreBattleMenu> menu) {
    services::AdsManager::I()->HideBanner();
    // This pointer lives in the coroutine frame for the whole wait, which keeps the raw pointer
    // captured by the condition valid.
    std::shared_ptr<eng::SceneLoad> load = eng::Scenes::Load(battle::kBattleSceneIndex, true);
    // Awaiters with captures are named locals: a temporary one would be destroyed twice.
    eng::SceneLoad* loading = load.get();
    eng::WaitUntil loaded{[loading] { return loading->IsDone(); }};
    co_await loaded;
    eng::Scenes::SetActive(eng::Scenes::Get(battle::kBattleSceneIndex));
    co_await eng::NextFrame{};
    // A load that took longer than the minimum passes straight through, and a quicker one waits
    // out the rest. The condition captures nothing, so this awaiter may be a temporary.
    co_await eng::WaitUntil{[] { return eng::Time::GameTime() >= State().forceLoadingTime; }};

    battle::BattleManager* bm = battle::BattleManager::I();
    if (!bm) {
        ReturnToMenu(menu.Get(), "The battle scene has no battle controller");
        co_return;
    }
    framework::CanvasManager::SetRenderCamera(nullptr);
    bm->StartActionPhase();
    State().lastHandOver = eng::Time::GameTime();
    core::GameManager* game = core::GameManager::I();
    // Comes after the controller check, so a battle scene without one leaves the stored selection,
    // and with it the first-fight test, unchanged.
    UpdateLastSelectFighter(game->P1FighterID);
    services::GameTracking::TrackPlayMode();

    // Measured in real time, unlike the splash's minimum, so the limit runs out even if the game
    // clock stands still.
    const double giveUpAt = eng::Time::RealTime() + kStartTimeout;
    eng::Ref<battle::BattleManager> manager(bm);
    eng::WaitUntil started{[manager, giveUpAt] {
        const battle::BattleManager* b = manager.Get();
        return !b || b->FightStarted() || b->SetupFailed() || eng::Time::RealTime() >= giveUpAt;
    }};
    co_await started;
    // The wait ends on a started fight, a refused set-up, a vanished controller or the time limit,
    // and only the first goes on. The Ref is tested before each use because the controller may be
    // gone.
    if (!manager || !manager->FightStarted()) {
        // The conditional yields a string of its own, so the error text stays valid while
        // ReturnToMenu unloads the battle scene.
        ReturnToMenu(menu.Get(), manager && manager->SetupFailed() ? manager->SetupError()
                                                                    : std::string("The fight did not start in time"));
        co_return;
    }
    co_await eng::WaitSeconds{0.1};
    // The splash may have been closed by other means during the waits; the frame rate below is set
    // either way.
    if (auto* m = menu.Get()) framework::CanvasManager::PopSelf(m);
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_AP);
}

}  // namespace modes
