/*
 * Collects the configuration tables, layer numbers and pictures that the rest of the game reads
 * from one object. OnAwake does the work in a fixed order: it registers the asset loaders, loads
 * the tables, has GlobalArt paint, and stores the sprites. The remaining methods choose between
 * variants of menus and story tables through remote switches. The switch reader is shared by the
 * whole process, whereas loader registration is tracked per runtime.
 */
#include "core/GlobalInfo.h"

#include <cmath>

#include "core/ConfigBattleMap.h"
#include "core/ConfigDataManager.h"
#include "core/DataAssetLoader.h"
#include "core/GlobalArt.h"
#include "core/GameData.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/Utility.h"

namespace core {

// GetConfigGameMode uses the mode's number as an index, so this order must match the GameMode
// values.
const std::array<std::string_view, 5> GlobalInfo::ConfigGameModePaths = {
    "DataTable/ConfigGameMode_Versus", "DataTable/ConfigGameMode_Tournament", "DataTable/ConfigGameMode_Survival",
    "DataTable/ConfigGameMode_Training", "DataTable/ConfigGameMode_Story"};

namespace {

// A function-local static is built on first use, so a reader can be installed before any
// GlobalInfo object exists.
GlobalInfo::RemoteSwitchReader& SwitchReader() {
    static GlobalInfo::RemoteSwitchReader reader;
    return reader;
}

struct GlobalInfoLoaders {
    bool registered = false;
};

std::vector<eng::Ref<eng::Sprite>> Refs(const std::vector<eng::Sprite*>& sprites) {
    return {sprites.begin(), sprites.end()};
}

// As many thumbnails as the map table has arenas (five before the table is loaded).
int MapCount() {
    const ConfigBattleMap* maps = ConfigDataManager::configBattleMap();
    return maps && !maps->records.empty() ? int(maps->records.size()) : 5;
}

template <class T>
eng::Ref<T> LoadConfig(std::string_view path) {
    // A failed load is logged and the empty reference is still returned, so callers must test it,
    // as OnAwake does before SetID.
    eng::Ref<T> asset = eng::Assets::Load<T>(path);
    if (!asset) eng::Log::Error("[GlobalInfo] configuration \"{}\" is missing or of the wrong kind", path);
    return asset;
}

}  // namespace

void InterfaceMaterial::ApplyTo(eng::Image& image) const {
    image.grey = grey;
    image.color = tint;
}

void GlobalInfo::SetRemoteSwitchReader(RemoteSwitchReader reader) { SwitchReader() = std::move(reader); }

// Without a reader every switch counts as off, which selects the "Old" shop names and the first
// story table.
bool GlobalInfo::RemoteSwitch(std::string_view key) { return SwitchReader() ? SwitchReader()(key) : false; }

std::string GlobalInfo::UIMenuShop() { return RemoteSwitch("NewIAP") ? "ShopMenu" : "ShopMenuOld"; }
std::string GlobalInfo::UIMenuStoryMode() {
    return RemoteSwitch("ChangeStoryMap") ? "StoryModeMenu02" : "StoryModeMenu";
}
std::string GlobalInfo::UIPopupIAPPack() {
    return RemoteSwitch("NewIAP") ? "Popup/IAPPackPopup" : "Popup/IAPPackPopupOld";
}

// Rounds up, so 1500 ms left reads as 2 seconds, and 0 appears only once the time is up. After the
// deadline the result can be negative.
double GlobalInfo::GetRemainSecondsStarterPack() {
    const framework::DateTime left = GameData::I().SpecialOfferTime() - framework::Utility::GetCurrentTime();
    return std::ceil(double(left) / 1000.0);
}

ConfigStoryMode* GlobalInfo::GetConfigStoryMode() const {
    // The switch is read on each call, so a changed value takes effect at once; both tables are
    // already loaded.
    return RemoteSwitch("ChangeStoryMap") ? _ConfigStoryMode02.Get() : _ConfigStoryMode.Get();
}

ConfigGameMode* GlobalInfo::GetConfigGameMode(GameMode mode) const {
    const int i = int(mode);
    // Checked while still signed: a negative mode cast to size_t would become a huge index.
    if (i < 0 || i >= int(_ConfigGameMode.size())) {
        eng::Log::Error("[GlobalInfo] no game-mode configuration for mode {}", i);
        return nullptr;
    }
    return _ConfigGameMode[size_t(i)].Get();
}

void GlobalInfo::RegisterLoaders() {
    auto& flags = eng::Runtime::Current().Slot<GlobalInfoLoaders>();
    // Another GlobalInfo waking in the same runtime must not register the loaders again.
    if (flags.registered) return;
    flags.registered = true;
    RegisterDataAsset<ConfigStoryMode>(std::string(ConfigStoryModePath));
    RegisterDataAsset<ConfigStoryMode>(std::string(ConfigStoryMode02Path));
    RegisterDataAsset<ConfigDailyReward>(std::string(ConfigDailyRewardPath));
    for (std::string_view p : ConfigGameModePaths) RegisterDataAsset<ConfigGameMode>(std::string(p));
}

void GlobalInfo::OnAwake() {
    PlayerMask = eng::Layers::NameToLayer("PLAYER");
    NPCMask = eng::Layers::NameToLayer("NPC");
    IgnoreRaycastMask = eng::Layers::NameToLayer("Ignore Raycast");

    // Must come before the loads below, which depend on these registrations.
    RegisterLoaders();
    _ConfigStoryMode = LoadConfig<ConfigStoryMode>(ConfigStoryModePath);
    _ConfigStoryMode02 = LoadConfig<ConfigStoryMode>(ConfigStoryMode02Path);
    _ConfigDailyReward = LoadConfig<ConfigDailyReward>(ConfigDailyRewardPath);
    for (size_t i = 0; i < ConfigGameModePaths.size(); ++i)
        _ConfigGameMode[i] = LoadConfig<ConfigGameMode>(ConfigGameModePaths[i]);

    if (_ConfigStoryMode) _ConfigStoryMode->SetID();
    if (_ConfigStoryMode02) _ConfigStoryMode02->SetID();

    const int maps = MapCount();
    // Has to precede the GlobalArt getters, which only find sprites already registered; the same
    // count goes to MiniMaps.
    GlobalArt::Ensure(maps);
    RewardIcon = Refs(GlobalArt::RewardIcons());
    IconRewardGold = Refs(GlobalArt::GoldPiles());
    IconRewardDiamond = Refs(GlobalArt::DiamondPiles());
    TournamentNodeStatus = Refs(GlobalArt::TournamentNodes());
    Hits = Refs(GlobalArt::HitWords());
    TournamentMessageSpirte = GlobalArt::TournamentTrophy();
    MiniMap = Refs(GlobalArt::MiniMaps(maps));
    eng::SceneObject* orb = Owner().CreateChild("OrbKI");
    auto* glow = orb->Add<eng::SpriteRenderer>();
    glow->SetShape(eng::SpriteRenderer::Shape::Glow, {0.6f, 0.6f});
    glow->color = eng::Color(0.45f, 0.9f, 1, 0.9f);
    glow->additive = true;
    // Built once as a child object and left inactive, so the glow does not show until something
    // activates it.
    orb->SetActive(false);
    OrbKI = orb;
}

}  // namespace core
