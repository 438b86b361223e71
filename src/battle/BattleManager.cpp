#include "battle/BattleManager.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleCamera.h"
#include "battle/BattleMenu.h"
#include "battle/MapInfo.h"
#include "core/AudioManager.h"
#include "core/ConfigBattleMap.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/render/Camera2D.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/CharacterIndicator.h"
#include "fighter/CharacterInfo.h"
#include "fighter/FighterTemplates.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "modes/StoryModeMenu.h"
#include "services/GameRemoteConfig.h"

namespace battle {

namespace {

BattleManager::InterstitialRequest& Request() {
    static BattleManager::InterstitialRequest request;
    return request;
}

core::GameManager* Game() {
    return core::GameManager::IsInstanceValid() ? core::GameManager::I() : eng::FindFirstActive<core::GameManager>();
}

}  // namespace

void BattleManager::OnAwake() {
    ManualSingletonMono<BattleManager>::OnAwake();
    ShowMenuCamera(false);
}

void BattleManager::OnDisable() { ShowMenuCamera(true); }

void BattleManager::OnDestroyed() { ManualSingletonMono<BattleManager>::OnDestroyed(); }

void BattleManager::ShowMenuCamera(bool show) {
    // Only an existing game manager: a fight loaded on its own makes none.
    core::GameManager* game = Game();
    if (!game) return;
    if (eng::Camera2D* camera = game->UICamera.Get()) camera->Owner().SetActive(show);
}

// ---- set-up ------------------------------------------------------------------------------

void BattleManager::StartActionPhase() {
    mFightStarted = false;
    mFightTime = 0;
    mSetupError.clear();
    StartRoutine(CRStartActionPhase());
}

bool BattleManager::Fail(const std::string& why) {
    eng::Log::Error("[BattleManager] {}", why);
    if (mSetupError.empty()) mSetupError = why;
    return false;
}

eng::Routine BattleManager::CRStartActionPhase() {
    core::ConfigDataManager* tables = core::ConfigDataManager::I();
    if (!tables->InitDone()) tables->Init({});
    // Awaiters with captures are named locals: a temporary one would be destroyed twice.
    eng::WaitUntil tablesReady{[tables] { return tables->InitDone(); }};
    co_await tablesReady;

    framework::CanvasManager::PopAllLayer(framework::eUILayer::Menu);
    framework::CanvasManager::Push(BattleMenuIdentifier);
    // The fighters need a battle screen to report to even before its own screen is built.
    if (!BattleMenu::IsInstanceValid()) Owner().Add<BattleMenu>();
    if (!InitBattle()) co_return;
    if (BattleMenu* menu = BattleMenu::I())
        for (auto& counter : menu->HitCounts) counter.SetHit();
    co_await eng::NextFrame{};

    services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    const int draw = eng::Runtime::Current().rng.Range(0, 100000);
    if (WantsStartInterstitial(remote->PreBattleAdsFeature, draw, PrebattleAdsRate(),
                               core::GameManager::CanShowInterstitial())) {
        ++mStartInterstitialCount;
        co_await CRWaitInterstitial();
    }
    if (BattleMenu* menu = BattleMenu::I())
        for (auto& counter : menu->HitCounts) counter.ForceHide();
    co_await eng::WaitSeconds{0.1};
    StartRoutine(StartFight());
}

eng::Routine BattleManager::CRWaitInterstitial() {
    eng::Time::SetScale(0);
    auto finished = std::make_shared<bool>(false);
    auto done = [finished](bool) {
        if (*finished) return;
        *finished = true;
        eng::Time::SetScale(1);
    };
    if (Request()) Request()("start", "start", done);
    else done(false);
    // An advert that never reports back must not hold the fight under a frozen clock.
    const double giveUpAt = eng::Time::RealTime() + kInterstitialTimeout;
    eng::WaitUntil answered{[finished, giveUpAt] { return *finished || eng::Time::RealTime() >= giveUpAt; }};
    co_await answered;
    if (!*finished) {
        eng::Log::Warn("[BattleManager] The battle-start interstitial did not report back; going on");
        done(false);
    }
}

bool BattleManager::WantsStartInterstitial(bool featureOn, int draw, int rate, bool canShowInterstitial) {
    return featureOn && draw < rate && canShowInterstitial;
}

int BattleManager::PrebattleAdsRate() {
    const std::vector<int32_t>& rates = services::GameRemoteConfig::I()->mPrebattleAdsRate;
    if (rates.empty()) return 0;
    core::DailyTaskManager* daily = core::DailyTaskManager::I();
    int d = daily->GetDailyRewardClaimedTime() - (daily->HasDailyReward() ? 0 : 1);
    if (d < 1) return rates.front() * 1000;
    return rates[std::min(size_t(d - 1), rates.size() - 1)] * 1000;
}

void BattleManager::SetInterstitialRequest(InterstitialRequest request) { Request() = std::move(request); }

bool BattleManager::InitBattle() {
    PlayerInfo = BattleInformation{};
    NPCInfo = BattleInformation{};
    IsReborned = false;
    mDefeatCount = 0;

    const core::ConfigBattleMap* maps = core::ConfigDataManager::configBattleMap();
    const int mapCount = maps ? int(maps->records.size()) : 0;
    const int randomIndex = eng::Runtime::Current().rng.Range(0, std::max(mapCount, 1));
    core::GameData& profile = core::GameData::I();
    int mapIndex = randomIndex;
    switch (profile.CurrentGameMode()) {
        case core::GameMode::STORY:
            if (profile.GetMatchCount() == 1) mapIndex = kFirstMatchMapIndex;
            else if (const auto& mission = modes::StoryModeMenu::CurrentMission()) mapIndex = mission->MapId;
            else return Fail("No current story mission");
            break;
        case core::GameMode::TOURNAMENT: mapIndex = kFirstMatchMapIndex; break;
        default: break;
    }
    if (mapIndex < 0 || mapIndex >= mapCount) return Fail("Map index " + std::to_string(mapIndex) + " is out of range");
    const std::string mapPath = "Map/" + maps->records[size_t(mapIndex)].prefab;
    eng::Ref<eng::Template> mapTemplate = eng::Assets::Load<eng::Template>(mapPath);
    if (!mapTemplate) return Fail("Missing arena template " + mapPath);
    eng::SceneObject* mapObject = eng::Instantiate(mapTemplate.Get(), eng::Vec3{}, eng::Quat{});
    mCurrentMap = mapObject ? mapObject->Get<MapInfo>() : nullptr;
    if (!mCurrentMap) return Fail("The arena " + mapPath + " has no MapInfo");

    EnemyPool = core::ConfigDataManager::availableFighters();
    if (!CreatePlayer() || !CreateNPC()) return false;
    Init2ndTime(false);

    if (BattleCamera* camera = BattleCamera::I()) camera->Init(BattleSceneCamera.Get());
    x2DamageTimeCount = profile.CurrentGameMode() == core::GameMode::TRAINING || !profile.IsDoneTutorial()
                            ? -1.0f
                            : kDamageStepSeconds;
    return true;
}

bool BattleManager::CreatePlayer() { return CreateSide(true); }
bool BattleManager::CreateNPC() { return CreateSide(false); }

bool BattleManager::CreateSide(bool player) {
    BattleInformation& own = player ? PlayerInfo : NPCInfo;
    BattleInformation& other = player ? NPCInfo : PlayerInfo;
    for (const auto& c : own.CharacterList)
        if (auto* f = c.Get()) eng::Destroy(&f->Owner());
    own.CharacterList.clear();
    own.TotalKI = 0;
    own.TotalMaxKi = 0;
    own.CurrentCharacterIndex = 0;

    core::GameManager* game = Game();
    if (!game) return Fail("No game manager holds the fighter choice");
    const std::vector<int32_t>& ids = player ? game->P1FighterID : game->P2FighterID;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const std::string_view path = player ? fighter::FighterTemplates::PlayerPath : fighter::FighterTemplates::NpcPath;
    const char* sideName = player ? "player" : "opponent";
    const MapInfo* map = mCurrentMap.Get();
    eng::SceneObject* spawn = map ? (player ? map->p1SpawmPoint.Get() : map->p2SpawmPoint.Get()) : nullptr;
    // The movement capsule stands on the spawn point.
    const eng::Vec3 at = (spawn ? spawn->GetTransform().Position() : eng::Vec3{}) +
                         eng::Vec3{0, fighter::FighterTemplates::CapsuleSize.y * 0.5f, 0};

    for (int32_t id : ids) {
        if (id < 0) continue;
        const core::ConfigFighterRecord* record = table ? table->GetRecord(id) : nullptr;
        if (!record) return Fail(std::string("The ") + sideName + " fighter id " + std::to_string(id) + " has no record");
        EnemyPool.erase(std::remove(EnemyPool.begin(), EnemyPool.end(), id), EnemyPool.end());
        eng::Ref<eng::Template> tpl = eng::Assets::Load<eng::Template>(path);
        if (!tpl) return Fail("Missing fighter template " + std::string(path));
        eng::SceneObject* obj = eng::Instantiate(tpl.Get(), at, eng::Quat{});
        fighter::BaseCharacter* f = obj ? obj->Get<fighter::BaseCharacter>() : nullptr;
        if (!f) return Fail("The template " + std::string(path) + " holds no fighter");
        if (std::find_if(own.CharacterList.begin(), own.CharacterList.end(),
                         [f](const auto& c) { return c.Get() == f; }) == own.CharacterList.end())
            own.CharacterList.emplace_back(f);
        f->InitFighter(id, &own, &other, fighter::CharacterInfo::LoadLevels(record->GetLevelData()));
        obj->GetTransform().SetPosition(at);
    }
    if (own.CharacterList.empty()) return Fail(std::string("The ") + sideName + " side has no fighter");
    for (size_t i = 1; i < own.CharacterList.size(); ++i)
        if (auto* f = own.CharacterList[i].Get()) f->HideCharacter();
    return true;
}

void BattleManager::Init2ndTime(bool reinit) {
    bool mirror = false;
    for (const auto& a : PlayerInfo.CharacterList)
        for (const auto& b : NPCInfo.CharacterList)
            if (a && b && a->CharacterId == b->CharacterId) mirror = true;
    if (mirror) {
        if (auto* indicator = P1Indicator.Get(); indicator && PlayerInfo.CurrentCharacter())
            indicator->Follow(&PlayerInfo.CurrentCharacter()->Owner());
        if (auto* indicator = P2Indicator.Get(); indicator && NPCInfo.CurrentCharacter())
            indicator->Follow(&NPCInfo.CurrentCharacter()->Owner());
    }
    auto sumMaxKi = [](const BattleInformation& side) {
        int sum = 0;
        for (const auto& c : side.CharacterList)
            if (c && c->currentPowerData()) sum += fighter::BaseCharacter::RoundToInt(c->currentPowerData()->maxKI);
        return sum;
    };
    if (!reinit) {
        const int sum = sumMaxKi(PlayerInfo);
        PlayerInfo.TotalMaxKi = float(sum);
        const bool boosted = core::GameData::I().IsBoosterEnabled(core::BoosterType::KI);
        if (auto* f = PlayerInfo.CurrentCharacter()) f->KI(float(boosted ? sum : sum / 2));
    }
    const int sum = sumMaxKi(NPCInfo);
    NPCInfo.TotalMaxKi = float(sum);
    if (auto* f = NPCInfo.CurrentCharacter()) f->KI(float(sum / 2));
}

eng::Routine BattleManager::StartFight() {
    ++mIntroCount;
    BattleMenu* menu = BattleMenu::I();
    if (menu) menu->PauseButtonShown = false;
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_AP);
    mFightStarted = true;
    for (BattleInformation* side : {&PlayerInfo, &NPCInfo})
        if (auto* f = side->CurrentCharacter()) f->PlayAnimation(fighter::AnimationIndex::PREPARE, false, false);
    co_await eng::WaitSeconds{0.5};

    core::AudioManager* audio = core::AudioManager::IsInstanceValid() ? core::AudioManager::I() : nullptr;
    if (audio && audio->currentMusic != core::MusicIndex::BATTLE) audio->StopMusic();
    co_await eng::WaitSeconds{1};

    if (auto* f = PlayerInfo.CurrentCharacter()) f->PlayAnimation(fighter::AnimationIndex::INTRO, false, false);
    StartRoutine([]() -> eng::Routine {
        co_await eng::WaitSeconds{0.5};
        if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlaySound(core::MenuSoundIndex::FIGHT);
    }());
    if (auto* f = NPCInfo.CurrentCharacter()) f->PlayAnimation(fighter::AnimationIndex::INTRO, false, false);
    eng::Ref<BattleManager> self(this);
    auto callback = [self] {
        if (auto* bm = self.Get()) bm->StartFightCallback();
    };
    if (ReadyFX) ReadyFX(callback);
    else StartRoutine([](std::function<void()> cb) -> eng::Routine {
        co_await eng::WaitSeconds{1.5};
        cb();
    }(callback));
    co_await eng::WaitSeconds{1.5};

    if ((menu = BattleMenu::I())) menu->PauseButtonShown = true;
    if ((audio = core::AudioManager::IsInstanceValid() ? core::AudioManager::I() : nullptr))
        audio->PlayMusic(core::MusicIndex::BATTLE);
}

void BattleManager::StartFightCallback() {
    core::GameData& profile = core::GameData::I();
    if (!profile.IsDoneTutorial()) {
        profile.SetIsDoneTutorial(true);
        framework::SaveGameManager::I().Save(true, true, true);
    }
    if (auto* f = PlayerInfo.CurrentCharacter()) f->StartFight();
    if (auto* f = NPCInfo.CurrentCharacter()) f->StartFight();
    if (BattleMenu* menu = BattleMenu::I()) menu->PauseButtonShown = true;
}

void BattleManager::OnDoneTutorial() { StartRoutine(StartFight()); }

eng::Routine BattleManager::ShowOrHideControls() {
    mControlsShown = false;
    eng::TouchControls::Get().Hide();
    co_await eng::WaitSeconds{0.1};
    mControlsShown = true;
    eng::TouchControls::Get().Show();
}

// ---- running fight -----------------------------------------------------------------------

void BattleManager::OnFrame() {
    const float dt = eng::Time::Delta();
    if (x2DamageTimeCount > 0) {
        x2DamageTimeCount -= dt;
        if (x2DamageTimeCount <= 0) {
            auto alive = [](const BattleInformation& side) {
                const auto* f = side.CurrentCharacter();
                return f && !f->isDead();
            };
            if (alive(PlayerInfo) || alive(NPCInfo)) {
                x2DamageTimeCount = kDamageStepSeconds;
                GlobalDamageModifier += 1;
            }
        }
    }
    // Fight time: while the fight runs unpaused with no popup over it.
    if (mFightStarted && !mBattleEnded && eng::Time::Scale() > 0 && !framework::CanvasManager::IsPopupShown())
        mFightTime += dt;
}

void BattleManager::BattleEnd(bool isWin) {
    if (mBattleEnded) return;
    mBattleEnded = true;
    if (isWin) {
        ++mDefeatCount;
        core::GameData::I().WinBattle();
    } else {
        core::GameData::I().LoseBattle();
    }
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_Menu);
}

bool BattleManager::LatchFightEnd() {
    if (mFightEnded) return false;
    mFightEnded = true;
    return true;
}

bool BattleManager::CheckEndSurvivalMode() const {
    // No opponent left to draw also ends the run.
    if (EnemyPool.empty()) return true;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const int records = table ? int(table->records.size()) : 0;
    return records - int(EnemyPool.size()) > 3;
}

void BattleManager::ShowNewEnemy() {
    ++mDefeatCount;
    if (eventShowNewEnemy) eventShowNewEnemy();
}

void BattleManager::Reborn() {
    if (IsReborned) return;
    IsReborned = true;
    ClearFightEnd();
    PlayerInfo.AllReborn();
    const MapInfo* map = mCurrentMap.Get();
    auto place = [](fighter::BaseCharacter* f, const eng::SceneObject* spawn) {
        if (!f || !spawn) return;
        const eng::Vec3 s = spawn->GetTransform().Position();
        const float y = f->bodyTrans ? f->bodyTrans->GetTransform().Position().y : f->GetTransform().Position().y;
        f->GetTransform().SetPosition({s.x, y, s.z});
    };
    if (map) {
        place(PlayerInfo.CurrentCharacter(), map->p1SpawmPoint.Get());
        place(NPCInfo.CurrentCharacter(), map->p2SpawmPoint.Get());
    }
    for (BattleInformation* side : {&PlayerInfo, &NPCInfo})
        if (auto* f = side->CurrentCharacter()) f->UpdateFacingEnemy();
    StartRoutine(ShowOrHideControls());
    StartRoutine(StartFight());
}

void BattleManager::OnPause() {
    PlayerInfo.AllPause();
    NPCInfo.AllPause();
}

void BattleManager::OnResume() {
    PlayerInfo.AllResume();
    NPCInfo.AllResume();
}

eng::Routine BattleManager::PlayAnimVictory(fighter::BaseCharacter* f) {
    eng::Ref<fighter::BaseCharacter> fighter(f);
    if (auto* p = fighter.Get()) p->PlayAnimation(fighter::AnimationIndex::IDLE, true, false);
    co_await eng::WaitSeconds{3};
    if (auto* p = fighter.Get()) {
        const auto& v = fighter::AnimationIndex::VICTORY;
        p->PlayAnimation(v[size_t(eng::Runtime::Current().rng.Range(0, int(v.size())))], true, false);
    }
    co_await eng::WaitSeconds{4.665};
    if (auto* p = fighter.Get()) p->PlayAnimation(fighter::AnimationIndex::IDLE, true, false);
    co_await eng::NextFrame{};
}

}  // namespace battle
