/*
 * Builds a fight, runs its intro and clock, and ends or extends it, mostly through routines that
 * hand over to each other. StartActionPhase leads through the table wait and InitBattle, which
 * creates the arena before the two sides that stand in it, to StartFight, whose ready callback
 * sets the fighters going. The continue and the end of the tutorial re-enter at StartFight, while
 * a survival wave rebuilds just the opponent's side. Objects can vanish during a wait, so the
 * routines look them up again or hold references that turn null. The latch and the recorded end
 * are separate flags, and the continue clears both.
 */
#include "battle/BattleManager.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleCamera.h"
#include "battle/BattleFight.h"
#include "battle/BattleMenu.h"
#include "battle/BattleTutorial.h"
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
#include "fighter/NpcControl.h"
#include "fighter/PlayerControl.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "skills/ChangeColorOnHitCombo.h"
#include "skills/UltimateControlSkill.h"
#include "services/AdsManager.h"
#include "services/GameRemoteConfig.h"

namespace battle {

namespace {

// A function-local static, created on first use and shared by all managers, so an installed
// request stays in place when a battle manager is destroyed.
BattleManager::InterstitialRequest& Request() {
    static BattleManager::InterstitialRequest request;
    return request;
}

core::GameManager* Game() {
    return core::GameManager::IsInstanceValid() ? core::GameManager::I() : eng::FindFirstActive<core::GameManager>();
}

}  // namespace

// The base call comes first because it registers the instance. The menus' camera goes off here and
// comes back in OnDisable, so the two must stay a pair.
void BattleManager::OnAwake() {
    ManualSingletonMono<BattleManager>::OnAwake();
    InstallFight();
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
    // The old error is cleared before the routine starts; otherwise SetupFailed would still report
    // the previous attempt while the new one is waiting for its tables.
    mFightStarted = false;
    mFightTime = 0;
    mSetupError.clear();
    StartRoutine(CRStartActionPhase());
}

// The result is false in every case, so callers can log and leave in one return statement. Only
// the first reason is kept in SetupError: a later failure is logged but does not hide the cause.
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
    if (BattleMenu* menu = BattleMenu::I()) {
        eng::Ref<BattleManager> self(this);
        // The screen may outlive this manager, so the callback holds a reference. With the manager
        // gone it answers true; otherwise it follows IsReborned.
        menu->canReborn = [self] {
            const BattleManager* bm = self.Get();
            return !bm || bm->CanReborn();
        };
    }
    // On failure the routine ends here, so no interstitial or intro follows. SetupFailed is how
    // the caller learns of it, as the routine itself returns nothing.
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

// Freezes game time until the interstitial answers or the time limit passes. The limit has to be
// measured on the real clock, since game time does not advance at scale 0: a request made at real
// second 100 is given up at 140.
eng::Routine BattleManager::CRWaitInterstitial() {
    eng::Time::SetScale(0);
    // The flag is shared because the callback may be called after this routine has ended. Whoever
    // comes first, the answer or the timeout, sets it and restores the time scale; a late answer
    // then returns early and cannot unfreeze a pause begun in the meantime.
    auto finished = std::make_shared<bool>(false);
    auto done = [finished](bool) {
        if (*finished) return;
        *finished = true;
        eng::Time::SetScale(1);
    };
    // The clock is frozen before this call because the answer can arrive inside it, as when no
    // interstitial source exists. The callback then restores scale 1 at once and the wait below
    // ends without the time limit.
    RequestInterstitial("start", "start", done);
    // An advert that never reports back must not hold the fight under a frozen clock.
    const double giveUpAt = eng::Time::RealTime() + kInterstitialTimeout;
    eng::WaitUntil answered{[finished, giveUpAt] { return *finished || eng::Time::RealTime() >= giveUpAt; }};
    co_await answered;
    if (!*finished) {
        eng::Log::Warn("[BattleManager] The battle-start interstitial did not report back; going on");
        done(false);
    }
}

// The comparison is strict, so a rate of 0 never passes. With a rate of 25000, a draw of 24999
// passes and 25000 does not, which is a chance of one in four over 0 to 99999.
bool BattleManager::WantsStartInterstitial(bool featureOn, int draw, int rate, bool canShowInterstitial) {
    return featureOn && draw < rate && canShowInterstitial;
}

int BattleManager::PrebattleAdsRate() { return services::GameRemoteConfig::I()->GetPrebattleAdsRate(); }

void BattleManager::SetInterstitialRequest(InterstitialRequest request) { Request() = std::move(request); }

void BattleManager::RequestInterstitial(const std::string& reason, const std::string& placement,
                                        std::function<void(bool)> done) {
    // An empty callback is replaced first, so each branch below can pass on or call `done` without
    // testing it.
    if (!done) done = [](bool) {};
    if (Request()) Request()(reason, placement, std::move(done));
    else if (services::AdsManager* ads = services::AdsManager::I()) ads->ShowInterstitial(std::move(done), reason, placement);
    else done(false);
}

bool BattleManager::InitBattle() {
    // The assignment wipes the side's callbacks along with its fighters, so BindSide has to follow
    // it, and both must come before CreatePlayer and CreateNPC, which draw the roster through
    // those callbacks.
    PlayerInfo = fighter::BattleInformation{};
    BindSide(PlayerInfo, true);
    NPCInfo = fighter::BattleInformation{};
    BindSide(NPCInfo, false);
    IsReborned = false;
    defeatNumber = 0;

    const core::ConfigBattleMap* maps = core::ConfigDataManager::configBattleMap();
    const int mapCount = maps ? int(maps->records.size()) : 0;
    // The lower limit of 1 keeps the range from being empty when there are no maps. The index is
    // then 0 and fails the range check below, because 0 >= 0. The draw is made in every mode, even
    // where a fixed map replaces it.
    const int randomIndex = eng::Runtime::Current().rng.Range(0, std::max(mapCount, 1));
    core::GameData& profile = core::GameData::I();
    int mapIndex = randomIndex;
    switch (profile.CurrentGameMode()) {
        // A profile with a match count of 1 gets the fixed first map even in story mode, before
        // any mission is looked up. Later story fights need a current mission, and without one the
        // set-up fails instead of falling back to the random map.
        case core::GameMode::STORY:
            if (profile.GetMatchCount() == 1) mapIndex = kFirstMatchMapIndex;
            else if (const auto& mission = core::GameData::CurrentStoryMission()) mapIndex = mission->MapId;
            else return Fail("No current story mission");
            break;
        case core::GameMode::TOURNAMENT: mapIndex = kFirstMatchMapIndex; break;
        default: break;
    }
    // Covers the fixed and mission indices as well as the random one. With 3 maps, indices 0 to 2
    // pass, and kFirstMatchMapIndex needs at least 3 records.
    if (mapIndex < 0 || mapIndex >= mapCount) return Fail("Map index " + std::to_string(mapIndex) + " is out of range");
    const std::string mapPath = "Map/" + maps->records[size_t(mapIndex)].prefab;
    eng::Ref<eng::Template> mapTemplate = eng::Assets::Load<eng::Template>(mapPath);
    if (!mapTemplate) return Fail("Missing arena template " + mapPath);
    eng::SceneObject* mapObject = eng::Instantiate(mapTemplate.Get(), eng::Vec3{}, eng::Quat{});
    mCurrentMap = mapObject ? mapObject->Get<MapInfo>() : nullptr;
    if (!mCurrentMap) return Fail("The arena " + mapPath + " has no MapInfo");

    // The pool is refilled before the sides are built, since CreateSide takes each chosen id out
    // of it. Filling it afterwards would let survival draw fighters already in use.
    remainFighters = core::ConfigDataManager::availableFighters();
    if (!CreatePlayer() || !CreateNPC()) return false;
    Init2ndTime(false);

    if (BattleCamera* camera = BattleCamera::I()) camera->Init(BattleSceneCamera.Get());
    // OnFrame counts down only while the value is above zero, so -1 keeps damage from stepping up
    // in training and until the tutorial is done.
    x2DamageTimeCount = profile.CurrentGameMode() == core::GameMode::TRAINING || !profile.IsDoneTutorial()
                            ? -1.0f
                            : kDamageStepSeconds;
    StartRoutine(SpawnSkillInit());
    return true;
}

bool BattleManager::CreatePlayer() { return CreateSide(true); }
bool BattleManager::CreateNPC() { return CreateSide(false); }

// Builds one side from the ids held by the game manager. It serves both the set-up and later
// survival waves, so it touches only its own side's list and merely passes the other side on to
// the fighters. The first id that cannot be built ends the whole call; fighters already created
// stay in the list.
bool BattleManager::CreateSide(bool player) {
    fighter::BattleInformation& own = player ? PlayerInfo : NPCInfo;
    fighter::BattleInformation& other = player ? NPCInfo : PlayerInfo;
    // The fighters built before (a survival wave's beaten opponent) are the caller's to remove.
    own.Reset();

    core::GameManager* game = Game();
    if (!game) return Fail("No game manager holds the fighter choice");
    const std::vector<int32_t>& ids = player ? game->P1FighterID : game->P2FighterID;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const std::string_view path = player ? fighter::FighterTemplates::PlayerPath : fighter::FighterTemplates::NpcPath;
    const char* sideName = player ? "player" : "opponent";
    const MapInfo* map = mCurrentMap.Get();
    // Without a map or spawn point the base position is the origin. Half the capsule height is
    // added because the fighter's position is the capsule's centre: a capsule 2 units high is
    // placed 1 unit above the point.
    eng::SceneObject* spawn = map ? (player ? map->p1SpawmPoint.Get() : map->p2SpawmPoint.Get()) : nullptr;
    // The movement capsule stands on the spawn point.
    const eng::Vec3 at = (spawn ? spawn->GetTransform().Position() : eng::Vec3{}) +
                         eng::Vec3{0, fighter::FighterTemplates::CapsuleSize.y * 0.5f, 0};

    for (int32_t id : ids) {
        // Negative ids are skipped as unfilled places and are not an error by themselves. If
        // nothing else is chosen, the empty list fails the check after the loop.
        if (id < 0) continue;
        const core::ConfigFighterRecord* record = table ? table->GetRecord(id) : nullptr;
        if (!record) return Fail(std::string("The ") + sideName + " fighter id " + std::to_string(id) + " has no record");
        remainFighters.erase(std::remove(remainFighters.begin(), remainFighters.end(), id), remainFighters.end());
        eng::Ref<eng::Template> tpl = eng::Assets::Load<eng::Template>(path);
        if (!tpl) return Fail("Missing fighter template " + std::string(path));
        eng::SceneObject* obj = eng::Instantiate(tpl.Get(), at, eng::Quat{});
        fighter::BaseCharacter* f = obj ? obj->Get<fighter::BaseCharacter>() : nullptr;
        if (!f) return Fail("The template " + std::string(path) + " holds no fighter");
        // The fighter enters the list before InitFighter, which receives the side and may
        // therefore already look itself up there. The search prevents a second entry if the
        // fighter is in the list by then.
        if (std::find_if(own.CharacterList.begin(), own.CharacterList.end(),
                         [f](const auto& c) { return c.Get() == f; }) == own.CharacterList.end())
            own.CharacterList.emplace_back(f);
        f->InitFighter(id, &own, &other, fighter::CharacterInfo::LoadLevels(record->GetLevelData()));
        // Set once more after InitFighter, so the fighter ends on the spawn point whatever the
        // initialisation did to its position.
        obj->GetTransform().SetPosition(at);
    }
    if (own.CharacterList.empty()) return Fail(std::string("The ") + sideName + " side has no fighter");
    for (size_t i = 1; i < own.CharacterList.size(); ++i)
        if (auto* f = own.CharacterList[i].Get()) f->HideCharacter();
    if (own.UpdateCharacterUI) own.UpdateCharacterUI(own.CharacterList, own.CurrentCharacterIndex);
    return true;
}

// Shares out the energy, and binds the indicators only when both sides have a fighter with the
// same id. With `reinit` set, as for a survival wave, the player's energy is left as the last
// round ended and only the new opponent gets a fresh share.
void BattleManager::Init2ndTime(bool reinit) {
    bool mirror = false;
    for (const auto& a : PlayerInfo.CharacterList)
        for (const auto& b : NPCInfo.CharacterList)
            if (a && b && a->CharacterId == b->CharacterId) mirror = true;
    if (mirror) {
        PlayerInfo.SetIndicator(P1Indicator.Get());
        NPCInfo.SetIndicator(P2Indicator.Get());
    }
    auto sumMaxKi = [](const fighter::BattleInformation& side) {
        int sum = 0;
        // Each maximum is rounded before it is added, so the total is a whole number: two fighters
        // at 100.4 give 200.
        for (const auto& c : side.CharacterList)
            if (c && c->currentPowerData()) sum += fighter::BaseCharacter::RoundToInt(c->currentPowerData()->maxKI);
        return sum;
    };
    if (!reinit) {
        const int sum = sumMaxKi(PlayerInfo);
        PlayerInfo.TotalMaxKi = float(sum);
        const bool boosted = core::GameData::I().IsBoosterEnabled(core::BoosterType::KI);
        // The halving is done on integers and drops the remainder: a total of 301 starts the
        // player at 150, or at the full 301 with the booster.
        if (auto* f = PlayerInfo.CurrentCharacter()) f->KI(float(boosted ? sum : sum / 2));
    }
    const int sum = sumMaxKi(NPCInfo);
    NPCInfo.TotalMaxKi = float(sum);
    if (auto* f = NPCInfo.CurrentCharacter()) f->KI(float(sum / 2));
}

// The intro in game seconds: PREPARE at 0, other music stopped at 0.5, INTRO and the ready effect
// at 1.5, the FIGHT sound at 2.0, the pause button and battle music at 3.0. The fighters are
// released by the effect's callback and not by this timeline, so the effect's length decides when
// they can move.
eng::Routine BattleManager::StartFight() {
    ++mIntroCount;
    BattleMenu* menu = BattleMenu::I();
    if (menu) menu->ShowPauseButton(false);
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_AP);
    mFightStarted = true;
    for (fighter::BattleInformation* side : {&PlayerInfo, &NPCInfo})
        if (auto* f = side->CurrentCharacter()) f->PlayAnimation(fighter::AnimationIndex::PREPARE, false, false);
    co_await eng::WaitSeconds{0.5};

    core::AudioManager* audio = core::AudioManager::IsInstanceValid() ? core::AudioManager::I() : nullptr;
    if (audio && audio->currentMusic != core::MusicIndex::BATTLE) audio->StopMusic();
    co_await eng::WaitSeconds{1};

    if (auto* f = PlayerInfo.CurrentCharacter()) f->PlayAnimation(fighter::AnimationIndex::INTRO, false, false);
    // The lambda has no captures on purpose. The lambda object is gone after this statement while
    // its routine keeps running, and captures would be read from the destroyed object.
    StartRoutine([]() -> eng::Routine {
        co_await eng::WaitSeconds{0.5};
        if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlaySound(core::MenuSoundIndex::FIGHT);
    }());
    if (auto* f = NPCInfo.CurrentCharacter()) f->PlayAnimation(fighter::AnimationIndex::INTRO, false, false);
    eng::Ref<BattleManager> self(this);
    auto callback = [self] {
        if (auto* bm = self.Get()) bm->StartFightCallback();
    };
    // The screen is looked up again because two waits have passed since the first lookup. In the
    // last case the callback is passed as a parameter, which the routine keeps in its own frame,
    // for the same reason that the sound routine above captures nothing.
    if (ReadyFX) ReadyFX(callback);
    else if ((menu = BattleMenu::I())) menu->ExcuteReadyFX(callback);
    else StartRoutine([](std::function<void()> cb) -> eng::Routine {
        co_await eng::WaitSeconds{1.5};
        cb();
    }(callback));
    co_await eng::WaitSeconds{1.5};

    if ((menu = BattleMenu::I())) menu->ShowPauseButton(true);
    if ((audio = core::AudioManager::IsInstanceValid() ? core::AudioManager::I() : nullptr))
        audio->PlayMusic(core::MusicIndex::BATTLE);
}

void BattleManager::StartFightCallback() {
    core::GameData& profile = core::GameData::I();
    if (!profile.IsDoneTutorial()) {
        // The tutorial is marked done and saved before it begins, so leaving halfway does not
        // bring it back. It also lets the second intro, started by OnDoneTutorial, pass this block
        // and go straight to the fight.
        profile.SetIsDoneTutorial(true);
        framework::SaveGameManager::I().Save(true, true, true);
        // Both hooks must be installed, otherwise the fight starts without a tutorial. The casts
        // give null when a side's current fighter is of another class.
        if (BattleTutorial::SetupBattleTutorial && BattleTutorial::StartTutorialKI) {
            BattleTutorial::SetupBattleTutorial(dynamic_cast<fighter::PlayerControl*>(PlayerInfo.CurrentCharacter()),
                                                dynamic_cast<fighter::NpcControl*>(NPCInfo.CurrentCharacter()));
            BattleTutorial::StartTutorialKI();
        }
    }
    if (auto* f = PlayerInfo.CurrentCharacter()) f->StartFight();
    if (auto* f = NPCInfo.CurrentCharacter()) f->StartFight();
    // No pause while the tutorial teaches; the second start after it shows the button.
    if (BattleMenu* menu = BattleMenu::I()) menu->ShowPauseButton(!BattleTutorial::Running());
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
            auto alive = [](const fighter::BattleInformation& side) {
                const auto* f = side.CurrentCharacter();
                return f && !f->isDead();
            };
            if (alive(PlayerInfo) || alive(NPCInfo)) {
                if (BattleMenu* menu = BattleMenu::I()) menu->Startx2DamageNotice();
                x2DamageTimeCount = kDamageStepSeconds;
                GlobalDamageModifier += 1;
            }
        }
    }
    // Fight time: while the fight runs unpaused with no popup over it.
    if (mFightStarted && !mBattleEnded && eng::Time::Scale() > 0 && !framework::CanvasManager::IsPopupShown())
        mFightTime += dt;
}

// The win is counted here for the last opponent only; ShowNewEnemy counts the earlier ones. Two
// waves replaced and then a final win make defeatNumber 3. The profile is updated before the save,
// or the save would miss this result.
void BattleManager::BattleEnd(bool isWin) {
    if (mBattleEnded) return;
    mBattleEnded = true;
    if (isWin) {
        ++defeatNumber;
        core::GameData::I().WinBattle();
    } else {
        core::GameData::I().LoseBattle();
    }
    eng::App::SetTargetFrameRate(core::GlobalInfo::MaxFPS_Menu);
    // The result is kept at once, whatever screen follows: the auto-save waits for the battle to
    // unload, and a player may quit from the result screen.
    framework::SaveGameManager::I().Save(true, true, true);
}

// Lets exactly one caller handle the end. If both fighters die together, the first call gets true
// and the second false, until ClearFightEnd resets the latch.
bool BattleManager::LatchFightEnd() {
    if (mFightEnded) return false;
    mFightEnded = true;
    return true;
}

bool BattleManager::CheckEndSurvivalMode() const {
    // No opponent left to draw also ends the run.
    if (remainFighters.empty()) return true;
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const int records = table ? int(table->records.size()) : 0;
    // Counts the table's records that are not in the pool, and the player's own fighter is among
    // them. With 10 records, a pool of 7 gives 3 and the run goes on; a pool of 6 gives 4 and ends
    // it.
    return records - int(remainFighters.size()) > 3;
}

void BattleManager::ShowNewEnemy() {
    ++defeatNumber;
    StartRoutine(CRShowNewEnemy());
}

eng::Routine BattleManager::CRShowNewEnemy() {
    co_await eng::WaitSeconds{1};
    // A copy, because CreateNPC empties the side's list. Without it the beaten fighters could not
    // be found for removal at the end.
    const fighter::BattleInformation::Roster oldFighters = NPCInfo.CharacterList;
    core::GameManager* game = Game();
    if (!game || remainFighters.empty()) {
        // The end rule keeps an opponent in the pool; without one the run ends here.
        eng::Log::Error("[BattleManager] No survival opponent left to bring in");
        if (fighter::BaseCharacter* winner = PlayerInfo.CurrentCharacter()) winner->OnWin();
        BattleEnd(true);
        if (BattleMenu* menu = BattleMenu::I()) menu->ActEndFight(true);
        co_return;
    }
    // The drawn id leaves the pool at once, so no opponent comes twice. It is stored in
    // P2FighterID because CreateSide reads its ids from there.
    const int pick = eng::Runtime::Current().rng.Range(0, int(remainFighters.size()));
    const int32_t id = remainFighters[size_t(pick)];
    remainFighters.erase(remainFighters.begin() + pick);
    game->P2FighterID = {id};
    if (!CreateNPC()) {
        eng::Log::Error("[BattleManager] The survival opponent {} could not be built", id);
        co_return;
    }
    Init2ndTime(true);
    fighter::BaseCharacter* npc = NPCInfo.CurrentCharacter();
    fighter::BaseCharacter* player = PlayerInfo.CurrentCharacter();
    if (npc && player) {
        // The player's mirror image across the middle of the view.
        const eng::Vec3 p = player->GetTransform().Position();
        const eng::Camera2D* camera = BattleSceneCamera.Get();
        const float cx = camera ? camera->GetTransform().Position().x : 0.0f;
        // Reflects x about the view's centre: with the centre at 2 and the player at -1, the
        // opponent lands at 5. Both are turned after the move, so that they face each other from
        // their new places.
        npc->GetTransform().SetPosition({cx - (p.x - cx), p.y, p.z});
        npc->UpdateFacingEnemy();
        player->UpdateFacingEnemy();
    }
    if (BattleMenu* menu = BattleMenu::I()) menu->UpdateNewNPC();
    if (npc) npc->StartFight();
    // The new opponent already fights while the beaten one stays for 3 seconds. A fighter
    // destroyed in the meantime resolves to null and is skipped.
    co_await eng::WaitSeconds{3};
    for (const auto& old : oldFighters)
        if (fighter::BaseCharacter* f = old.Get()) eng::Destroy(&f->Owner());
}

void BattleManager::ChangePlayer(int fighterId) {
    remainFighters.erase(std::remove(remainFighters.begin(), remainFighters.end(), fighterId), remainFighters.end());
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const core::ConfigFighterRecord* record = table ? table->GetRecord(fighterId) : nullptr;
    if (!record) {
        eng::Log::Error("[BattleManager] ChangePlayer: fighter id {} has no record", fighterId);
        return;
    }
    eng::Ref<eng::Template> tpl = eng::Assets::Load<eng::Template>(fighter::FighterTemplates::PlayerPath);
    eng::SceneObject* obj = tpl ? eng::Instantiate(tpl.Get(), eng::Vec3{}, eng::Quat{}) : nullptr;
    fighter::BaseCharacter* f = obj ? obj->Get<fighter::BaseCharacter>() : nullptr;
    if (!f) {
        eng::Log::Error("[BattleManager] ChangePlayer: no player fighter template");
        if (obj) eng::Destroy(obj);
        return;
    }
    // The old fighter is switched off only after the new one exists, so a missing record or
    // template leaves the current player in the fight. It is deactivated, not destroyed.
    if (fighter::BaseCharacter* old = PlayerInfo.CurrentCharacter()) old->Owner().SetActive(false);
    const size_t index = size_t(std::max(PlayerInfo.CurrentCharacterIndex, 0));
    if (index < PlayerInfo.CharacterList.size()) PlayerInfo.CharacterList[index] = f;
    else PlayerInfo.CharacterList.emplace_back(f);
    f->InitFighter(fighterId, &PlayerInfo, &NPCInfo, fighter::CharacterInfo::LoadLevels(record->GetLevelData()));
    if (const MapInfo* map = mCurrentMap.Get(); map && map->p1SpawmPoint)
        obj->GetTransform().SetPosition(map->p1SpawmPoint->GetTransform().Position() +
                                        eng::Vec3{0, fighter::FighterTemplates::CapsuleSize.y * 0.5f, 0});
    f->StartFight();
}

void BattleManager::Replay() { eng::Log::Error("TODO Replay"); }

// The copy is placed at height 1000, out of view, and its skill is started with the player's
// current fighter. The slot is written even when the copy could not be made, so it then holds
// null.
eng::SceneObject* BattleManager::CreateBullet(eng::Ref<eng::SceneObject>& slot) {
    eng::Template* tpl = bullet.Get();
    if (!tpl) return nullptr;
    eng::SceneObject* copy = eng::Instantiate(tpl, eng::Vec3{0, 1000, 0}, eng::Quat{});
    slot = copy;
    if (!copy) return nullptr;
    copy->GetTransform().SetPosition({0, 1000, 0});
    if (auto* skill = copy->Get<skills::UltimateControlSkill>()) skill->StartSkill(PlayerInfo.CurrentCharacter());
    return copy;
}

// Spreads the warm-up over several frames instead of loading one with all of it. It is started
// after both sides are built, because the skills need the player's fighter.
eng::Routine BattleManager::SpawnSkillInit() {
    co_await eng::NextFrame{};
    CreateBullet(bullet01);
    co_await eng::WaitSeconds{0.25};
    CreateBullet(bullet02);
    co_await eng::NextFrame{};
    if (eng::Template* tpl = particleBullet.Get()) {
        eng::SceneObject* copy = eng::Instantiate(tpl, eng::Vec3{0, 1000, 0}, eng::Quat{});
        particleBulletCopy = copy;
        if (copy) {
            copy->GetTransform().SetPosition({0, 1000, 0});
            if (auto* skill = copy->Get<skills::ChangeColorOnHitCombo>()) skill->StartSkill(PlayerInfo.CurrentCharacter());
        }
    }
}

// The flag is set first, which makes the continue a one-time offer and turns CanReborn false.
// Clearing the end flags lets LatchFightEnd and BattleEnd work again for the resumed fight;
// otherwise its outcome would be ignored.
void BattleManager::Reborn() {
    if (IsReborned) return;
    IsReborned = true;
    ClearFightEnd();
    PlayerInfo.AllReborn();
    const MapInfo* map = mCurrentMap.Get();
    auto place = [](fighter::BaseCharacter* f, const eng::SceneObject* spawn) {
        if (!f || !spawn) return;
        const eng::Vec3 s = spawn->GetTransform().Position();
        // Only x and z come from the spawn point. The height is taken from the body if there is
        // one: a spawn at (-3, 0, 0) and a body at height 1.2 give (-3, 1.2, 0).
        const float y = f->bodyTrans ? f->bodyTrans->GetTransform().Position().y : f->GetTransform().Position().y;
        f->GetTransform().SetPosition({s.x, y, s.z});
    };
    if (map) {
        place(PlayerInfo.CurrentCharacter(), map->p1SpawmPoint.Get());
        place(NPCInfo.CurrentCharacter(), map->p2SpawmPoint.Get());
    }
    for (fighter::BattleInformation* side : {&PlayerInfo, &NPCInfo})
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
    // The fighter may be destroyed during the waits, so each step asks the reference again. The
    // local shares its name with the namespace, but lookup before `::` ignores variables, so
    // `fighter::AnimationIndex` still resolves.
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
