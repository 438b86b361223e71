#pragma once
// The controller classes the store knows: how each one's template values are read, checked and
// put on a template (used by ControlStore; not for other callers).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "fighter/Projectile.h"
#include "skills/ControlStore.h"

namespace skills {

struct RushSettings;

namespace control {

// What a file may ask for besides the controller's own values.
struct Looks {
    eng::Color dust{0, 0, 0, 0};
};

// Collects the faults of one file.
struct Checker {
    const std::string& file;
    std::vector<std::string>& out;

    void Fault(const std::string& member, const std::string& what);
    void Positive(const std::string& member, float v, const char* why);
    void NotNegative(const std::string& member, float v);
    void Needed(const std::string& member, const std::string& v, const char* why);
    void Record(const std::string& member, const fighter::Projectile& p);
    // The rush mechanism's values; the animations named go to `anims`.
    void Rush(const RushSettings& s, std::vector<std::string>& anims);
};

struct Kind {
    std::string name;
    // The values written out with their defaults (the members a file may give).
    eng::Json defaults;
    // The record of each element of the array members that hold records.
    std::map<std::string, eng::Json> elements;
    std::function<std::shared_ptr<StoredControl>(const std::string& file, const eng::Json& fields, const Looks& looks,
                                                 std::vector<std::string>& errors)>
        read;
};

const Kind* FindKind(const std::string& name);
// The layer and the looks every controller template gets.
void AddLooks(eng::SceneObject& root, const Looks& looks);
// The templates of the objects the controllers spawn (catch hand, rope, lightning, ...).
void RegisterLooks();

// A kind whose values are the Settings record of the Control component.
template <class Control, class Settings>
Kind MakeKind(std::string name, std::function<void(Checker&, const Settings&, std::vector<std::string>&)> check,
              std::map<std::string, eng::Json> elements = {}) {
    Kind k;
    k.name = name;
    k.defaults = eng::Json(Settings{});
    k.elements = std::move(elements);
    k.read = [name, check](const std::string& file, const eng::Json& fields, const Looks& looks,
                           std::vector<std::string>& errors) -> std::shared_ptr<StoredControl> {
        Settings s;
        try {
            fields.get_to(s);
        } catch (const std::exception& e) {
            errors.push_back(file + ": " + e.what());
            return nullptr;
        }
        auto stored = std::make_shared<StoredControl>();
        stored->className = name;
        Checker c{file, errors};
        check(c, s, stored->animations);
        stored->build = [s, looks](eng::SceneObject& root) {
            AddLooks(root, looks);
            static_cast<Settings&>(*root.Add<Control>()) = s;
        };
        return stored;
    };
    return k;
}

}  // namespace control
}  // namespace skills
