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
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "menus/MainMenu.h"

namespace modes {

namespace {

struct PreBattleState {
    double forceLoadingTime = -1;
    double lastHandOver = -1;
    std::string lastFailure;
};

PreBattleState& State() {
    static PreBattleState state;
    return state;
}

std::string FighterName(int32_t id) {
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const core::ConfigFighterRecord* record = table && id >= 0 ? table->GetRecord(id) : nullptr;
    return record ? record->name : std::string();
}

}  // namespace

void PreBattleMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](eng::ui::Node root) {
        auto* menu = root.Add<PreBattleMenu>();
        menu->_UILayer = framework::eUILayer::AlwaysOnTop;
        root.Img("", eng::Color::Hex(0x10131f));
        eng::ui::Node p1 = root.Child("P1");
        p1.Anchors({0, 0}, {0.5f, 1}).Img("", eng::Color::Hex(0x1f4f9c));
        menu->P1NameText = p1.Child("Name").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 120}).AddText("", 72);
        eng::ui::Node p2 = root.Child("P2");
        p2.Anchors({0.5f, 0}, {1, 1}).Img("", eng::Color::Hex(0x9c2f2f));
        menu->NPCNameText = p2.Child("Name").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 120}).AddText("", 72);
        root.Child("VS").Anchors({0.5f, 0.5f}).Size({300, 200}).Label("VS", 140);
    });
}

double PreBattleMenu::ForceLoadingTime() { return State().forceLoadingTime; }
double PreBattleMenu::LastHandOverTime() { return State().lastHandOver; }
const std::string& PreBattleMenu::LastFailure() { return State().lastFailure; }

bool PreBattleMenu::DrawOpponents(const std::vector<int32_t>& p1, std::vector<int32_t>& p2,
                                  std::vector<int32_t> pool, eng::Rng& rng) {
    auto drop = [&pool](int32_t id) { pool.erase(std::remove(pool.begin(), pool.end(), id), pool.end()); };
    if (p2.size() < p1.size()) p2.resize(p1.size(), -1);
    for (size_t i = 0; i < p1.size(); ++i) {
        drop(p1[i]);
        drop(p2[i]);
    }
    bool ok = true;
    for (size_t i = 0; i < p1.size(); ++i) {
        if (p1[i] < 0 || p2[i] >= 0) continue;
        if (pool.empty()) {
            ok = false;
            continue;
        }
        const size_t at = size_t(rng.Range(0, int(pool.size())));
        p2[i] = pool[at];
        pool.erase(pool.begin() + std::ptrdiff_t(at));
    }
    return ok;
}

bool PreBattleMenu::ChargeFreeTry(const std::vector<int32_t>& p1) {
    core::GameData& profile = core::GameData::I();
    const std::vector<int32_t>& last = profile.LastSelectFighter();
    const bool firstFight = last.empty() || last[0] < 0;
    for (int32_t id : p1) {
        if (id < 0 || firstFight || profile.IsUnlockedFighter(id)) continue;
        core::DailyTaskManager::I()->UseFreeTry();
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
    const bool drawn =
        DrawOpponents(game->P1FighterID, game->P2FighterID, core::ConfigDataManager::availableFighters(),
                      eng::Runtime::Current().rng);
    ChargeFreeTry(game->P1FighterID);

    if (auto* t = P1NameText.Get()) t->SetText(FighterName(game->P1FighterID.empty() ? -1 : game->P1FighterID[0]));
    if (auto* t = NPCNameText.Get()) t->SetText(FighterName(game->P2FighterID.empty() ? -1 : game->P2FighterID[0]));
    State().forceLoadingTime = eng::Time::GameTime() + kMinimumShowSeconds;

    if (!drawn) {
        // Not from inside the opening itself: the screen stack is still placing this screen.
        game->StartRoutine([](eng::Ref<PreBattleMenu> self) -> eng::Routine {
            co_await eng::NextFrame{};
            ReturnToMenu(self.Get(), "No opponent left to draw");
        }(eng::Ref<PreBattleMenu>(this)));
        return;
    }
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
    if (eng::Scenes::IsLoaded(battle::kBattleSceneIndex)) eng::Scenes::Unload(battle::kBattleSceneIndex);
    if (menu) framework::CanvasManager::PopSelf(menu);
    framework::CanvasManager::Push(menus::MainMenu::Identifier);
    framework::CanvasManager::Push("Popup/MessagePopup", {std::string(kFailTitle), std::string(kFailText)});
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_Menu);
}

eng::Routine PreBattleMenu::CRLoadBattleScene(eng::Ref<PreBattleMenu> menu) {
    std::shared_ptr<eng::SceneLoad> load = eng::Scenes::Load(battle::kBattleSceneIndex, true);
    // Awaiters with captures are named locals: a temporary one would be destroyed twice.
    eng::SceneLoad* loading = load.get();
    eng::WaitUntil loaded{[loading] { return loading->IsDone(); }};
    co_await loaded;
    eng::Scenes::SetActive(eng::Scenes::Get(battle::kBattleSceneIndex));
    co_await eng::NextFrame{};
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
    UpdateLastSelectFighter(game->P1FighterID);

    const double giveUpAt = eng::Time::RealTime() + kStartTimeout;
    eng::Ref<battle::BattleManager> manager(bm);
    eng::WaitUntil started{[manager, giveUpAt] {
        const battle::BattleManager* b = manager.Get();
        return !b || b->FightStarted() || b->SetupFailed() || eng::Time::RealTime() >= giveUpAt;
    }};
    co_await started;
    if (!manager || !manager->FightStarted()) {
        ReturnToMenu(menu.Get(), manager && manager->SetupFailed() ? manager->SetupError()
                                                                    : std::string("The fight did not start in time"));
        co_return;
    }
    co_await eng::WaitSeconds{0.1};
    if (auto* m = menu.Get()) framework::CanvasManager::PopSelf(m);
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_AP);
}

}  // namespace modes
