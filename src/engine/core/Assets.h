#pragma once
// Resources by path. JSON and binary data come from the assets folder ("DataTable/ConfigAI" is
// assets/DataTable/ConfigAI.json); stored templates ("prefabs") are builder functions that the
// game registers under their path. Load gives nothing for a missing path or another type.
// Parsed JSON files are JsonAssets (JsonAsset.h).
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class SceneObject;
class Transform;

class Asset : public Object {
public:
    const std::string& Path() const { return mPath; }
    void SetPath(std::string p) { mPath = std::move(p); }

private:
    std::string mPath;
};

// A file's bytes.
class TextAsset : public Asset {
public:
    std::string text;
};

// A stored template: building it creates the object tree under the given root.
class Template : public Asset {
public:
    using Builder = std::function<void(SceneObject& root)>;
    Template(std::string templateName, Builder b, bool startsActive = true)
        : name(std::move(templateName)), build(std::move(b)), active(startsActive) {}
    std::string name;
    Builder build;
    bool active;
    // Makes the root's transform (the interface's rectangle transform); a plain one when empty.
    std::function<std::unique_ptr<Transform>(SceneObject*)> makeRoot;
};

class Assets {
public:
    template <class T>
    static Ref<T> Load(std::string_view path) {
        return Ref<T>(dynamic_cast<T*>(LoadAny(path)));
    }
    static Asset* LoadAny(std::string_view path);
    // Adds an asset made by code; it replaces an earlier one at the same path.
    static Asset* Add(std::string path, std::unique_ptr<Asset> asset);
    static Template* RegisterTemplate(std::string path, Template::Builder build, bool active = true);
    // A loader for paths below a prefix; tried before the folder (for typed tables and rigs).
    using Loader = std::function<std::unique_ptr<Asset>(std::string_view path)>;
    static void RegisterLoader(std::string prefix, Loader loader);
    static bool Exists(std::string_view path);
    // The folder the data assets come from.
    static std::string Folder();
    // Reads a data file below the assets folder; nullopt when missing.
    static std::optional<std::string> ReadFile(std::string_view relativePath);
};

// Builds a template's tree, places it, then runs the hooks of everything in it. A template marked
// inactive gives an inactive copy whose components wake on first activation.
SceneObject* Instantiate(const Template* tpl, Transform* parent = nullptr, bool worldStays = false);
SceneObject* Instantiate(const Template* tpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
inline SceneObject* Instantiate(const Ref<Template>& tpl, Transform* parent = nullptr) {
    return Instantiate(tpl.Get(), parent);
}

}  // namespace eng
