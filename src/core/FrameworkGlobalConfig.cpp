/*
 * Loads the framework's configuration asset, making sure its type is registered with the asset
 * loader before the first load in the running engine.
 */
#include "core/FrameworkGlobalConfig.h"

#include "core/DataAssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace core {

namespace {
struct LoaderRegistered {
    bool done = false;
};
}  // namespace

eng::Ref<FrameworkGlobalConfig> FrameworkGlobalConfig::Load() {
    auto& flag = eng::Runtime::Current().Slot<LoaderRegistered>();
    if (!flag.done) {
        // Set through a reference into the engine's slot, so later loads skip the registration.
        flag.done = true;
        RegisterDataAsset<FrameworkGlobalConfig>(std::string(Path));
    }
    eng::Ref<FrameworkGlobalConfig> config = eng::Assets::Load<FrameworkGlobalConfig>(Path);
    if (!config) eng::Log::Error("[FrameworkGlobalConfig] \"{}\" is missing or of the wrong kind", Path);
    return config;
}

}  // namespace core
