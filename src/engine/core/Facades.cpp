// The static facades (Time, App, Screen, Scenes, Assets, Layers) over the current runtime.
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace eng {

// ---- Time
float Time::Delta() { return Runtime::Current().time.delta; }
// Each getter in this group looks up Runtime::Current() anew on every call and keeps nothing
// itself, so a value read here belongs to the runtime that is current at that moment.
float Time::UnscaledDelta() { return Runtime::Current().time.unscaledDelta; }
double Time::GameTime() { return Runtime::Current().time.gameTime; }
double Time::RealTime() { return Runtime::Current().time.realTime; }
float Time::Scale() { return Runtime::Current().time.scale; }
// Negative scales become 0, so -0.5 stops the scaled clock instead of running it backwards, while
// 2 is stored as 2. The argument order matters: with 0.0f first, a NaN fails the comparison and
// also ends up as 0.
void Time::SetScale(float s) { Runtime::Current().time.scale = std::max(0.0f, s); }
float Time::FixedStep() { return Runtime::Current().time.fixedStep; }
uint64_t Time::FrameCount() { return Runtime::Current().time.frame; }

// ---- App
int App::TargetFrameRate() { return Runtime::Current().app.targetFrameRate; }
void App::SetTargetFrameRate(int fps) { Runtime::Current().app.targetFrameRate = fps; }
bool App::VSync() { return Runtime::Current().app.vsync; }
void App::SetVSync(bool on) { Runtime::Current().app.vsync = on; }
bool App::HasFocus() { return Runtime::Current().app.focus; }
bool App::IsPaused() { return Runtime::Current().app.paused; }
bool App::IsHeadless() { return Runtime::Current().app.headless; }
const std::string& App::Version() { return Runtime::Current().app.version; }
const std::string& App::DataFolder() { return Runtime::Current().app.dataFolder; }
// Only raises a flag, so the call returns and its caller goes on running. The exit code keeps
// whatever an earlier Quit(int) stored.
void App::Quit() { Runtime::Current().app.quit = true; }
void App::Quit(int exitCode) {
    Runtime::Current().app.exitCode = exitCode;
    Runtime::Current().app.quit = true;
}
int App::ExitCode() { return Runtime::Current().app.exitCode; }
bool App::QuitRequested() { return Runtime::Current().app.quit; }
// The address is recorded before the handler is tried, so OpenedURLs lists it even when no handler
// is installed or the handler throws.
void App::OpenURL(const std::string& url) {
    auto& app = Runtime::Current().app;
    app.openedUrls.push_back(url);
    if (app.openUrl) app.openUrl(url);
}
// This is the live list, not a copy: a later OpenURL may reallocate it, so don't hold iterators or
// element references across such a call.
const std::vector<std::string>& App::OpenedURLs() { return Runtime::Current().app.openedUrls; }
bool App::InternetReachable() { return Runtime::Current().app.internet; }
void App::SetInternetReachable(bool on) { Runtime::Current().app.internet = on; }

int Screen::Width() { return Runtime::Current().app.width; }
int Screen::Height() { return Runtime::Current().app.height; }
float Screen::Dpi() { return Runtime::Current().app.dpi; }

// ---- Scenes
void Scenes::Register(int buildIndex, std::string name, ScenePopulate populate) {
    Runtime::Current().SceneList().Register(buildIndex, std::move(name), std::move(populate));
}
std::shared_ptr<SceneLoad> Scenes::Load(int buildIndex, bool additive) {
    return Runtime::Current().SceneList().Load(buildIndex, additive);
}
std::shared_ptr<SceneLoad> Scenes::Unload(int buildIndex) { return Runtime::Current().SceneList().Unload(buildIndex); }
Scene* Scenes::Active() { return Runtime::Current().SceneList().Active(); }
// A null scene or one that is not loaded is ignored without a log entry, and the active scene
// stays as it was.
void Scenes::SetActive(Scene* scene) {
    if (scene && scene->IsLoaded()) Runtime::Current().SceneList().SetActive(scene);
}
Scene* Scenes::Get(int buildIndex) { return Runtime::Current().SceneList().Loaded(buildIndex); }
std::vector<Scene*> Scenes::Loaded() { return Runtime::Current().SceneList().LoadedScenes(); }
void Scenes::KeepAcrossScenes(SceneObject* root) { Runtime::Current().SceneList().KeepAcrossScenes(root); }

// ---- Assets
Asset* Assets::LoadAny(std::string_view path) { return Runtime::Current().AssetFiles().Load(path); }
Asset* Assets::Add(std::string path, std::unique_ptr<Asset> asset) {
    return Runtime::Current().AssetFiles().Add(std::move(path), std::move(asset));
}
// The template is named after the last part of the path: "ui/Popup" gives "Popup". Without a
// slash, find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is the name.
Template* Assets::RegisterTemplate(std::string path, Template::Builder build, bool active) {
    auto t = std::make_unique<Template>(path.substr(path.find_last_of('/') + 1), std::move(build), active);
    // Must come after the name is cut out above, because it moves `path` away. The cast is
    // unchecked and relies on Add returning a Template.
    return static_cast<Template*>(Add(std::move(path), std::move(t)));
}
void Assets::RegisterLoader(std::string prefix, Loader loader) {
    Runtime::Current().AssetFiles().AddLoader(std::move(prefix), std::move(loader));
}
// Answers by loading, so a check costs as much as LoadAny does, and a path for which that returns
// null counts as missing.
bool Assets::Exists(std::string_view path) { return LoadAny(path) != nullptr; }
std::string Assets::Folder() { return Runtime::Current().AssetFiles().Folder(); }
// A missing file gives nullopt silently; one that exists but fails to read is logged as well. An
// empty file gives an empty string, so callers can tell it from a missing one.
std::optional<std::string> Assets::ReadFile(std::string_view relativePath) {
    std::string p = Folder() + "/" + std::string(relativePath);
    try {
        if (!Files::Exists(p)) return std::nullopt;
        return Files::ReadAll(p);
    } catch (const std::exception& e) {
        Log::Error("cannot read \"{}\": {}", p, e.what());
        return std::nullopt;
    }
}

namespace {
// Shared by both Instantiate overloads. A null `pos` or `rot` means that the value is left as the
// template's builder and the parenting made it. A null template is logged and gives null, so
// callers must check the result.
SceneObject* Build(const Template* tpl, Transform* parent, bool worldStays, const Vec3* pos, const Quat* rot) {
    if (!tpl) {
        Log::Error("Instantiate of a missing template");
        return nullptr;
    }
    // Built inactive, so that no hook runs before the whole tree exists and is placed.
    SceneObject* root = tpl->makeRoot ? SceneObject::CreateWith(tpl->name, nullptr, tpl->makeRoot)
                                      : SceneObject::Create(tpl->name, static_cast<Transform*>(nullptr));
    root->SetActive(false);
    if (tpl->build) tpl->build(*root);
    Transform& t = root->GetTransform();
    // The parent comes before position and rotation, so that the given values are applied under
    // the final parent and reparenting cannot alter them afterwards.
    if (parent) t.SetParent(parent, worldStays);
    if (pos) t.SetPosition(*pos);
    if (rot) t.SetRotation(*rot);
    // Activation comes last. A template registered as inactive leaves its root inactive, and the
    // caller has to activate it.
    if (tpl->active) root->SetActive(true);
    return root;
}
}  // namespace

SceneObject* Instantiate(const Template* tpl, Transform* parent, bool worldStays) {
    return Build(tpl, parent, worldStays, nullptr, nullptr);
}
// The pointers refer to the by-value parameters, which live until Build returns; Build must not
// keep them.
SceneObject* Instantiate(const Template* tpl, Vec3 position, Quat rotation, Transform* parent) {
    return Build(tpl, parent, true, &position, &rotation);
}

// ---- Layers
LayerTable::LayerTable() {
    // Slots 3, 6 and 7 stay unnamed here, and Register does not hand them out because its search
    // starts at 8.
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
}
// Empty slots are skipped, so an empty name gives -1 instead of the first free slot. The match is
// exact and case-sensitive.
int Layers::NameToLayer(std::string_view name) {
    auto& n = Runtime::Current().layers.names;
    for (int i = 0; i < 32; ++i)
        if (!n[size_t(i)].empty() && n[size_t(i)] == name) return i;
    return -1;
}
// An index outside 0 to 31 gives an empty string, the same result as a slot without a name.
std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Runtime::Current().layers.names[size_t(layer)];
}
// Registering a known name again returns its present index, built-in names included: "UI" gives 5.
// The first new name gets 8, the next 9, and once slots 8 to 31 are all taken the result is -1.
int Layers::Register(std::string_view name) {
    int existing = NameToLayer(name);
    if (existing >= 0) return existing;
    auto& n = Runtime::Current().layers.names;
    for (int i = 8; i < 32; ++i)
        if (n[size_t(i)].empty()) {
            n[size_t(i)] = std::string(name);
            return i;
        }
    return -1;
}
// An empty list gives 0, and repeating a name changes nothing because the bits are joined with OR.
// For "Default" and "UI", Bit receives 0 and 5.
int Layers::Mask(std::initializer_list<std::string_view> names) {
    int m = 0;
    for (auto nm : names) m |= Bit(NameToLayer(nm));
    return m;
}

}  // namespace eng
