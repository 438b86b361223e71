#pragma once
// The authored move controllers: one JSON file per controller under assets/Controls/, loaded,
// checked and kept here. The template "Controls/<name>" (what a fighter's super or ultimate names
// as a projectile) builds an invisible object with that controller, its template values set from
// the file, and the looks the file asks for.
//
// File schema (assets/Controls/<name>.json):
//
//   {
//     "class": "RunAndHitSkillControl",    which controller (below)
//     "dust": {r, g, b, a},                optional: dust rising at the running fighter's feet
//     ...                                  the controller's template values, by field name;
//                                          members left out keep the controller's defaults
//   }
//
// Classes: RunAndHitSkillControl, RunAndTeleportSkillControl, DashAndHitSkillControl,
// CatchAndHitSkillControl, TeleportSkillControl, TimeBreakControl, SixthSenseControl,
// ThunderSkillControl, ImmuteSkillControl (their headers list the fields).
//
// Refused (each message names the file and the member): text that is not JSON or does not fit the
// fields, an unknown class or member, a rush or catch without a positive DetectOffset, DashTime or
// DashSpeed (a zero-length ray would end a rush only at the screen bound, and an unlimited one
// never ends by time), a strike without its animation, negative times, and (once the owner is
// known) an animation the owner's rig lacks.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class SceneObject;
struct SkeletonData;
}  // namespace eng

namespace skills {

// One authored controller, as stored.
struct StoredControl {
    std::string className;
    // The animations it plays on its owner (checked against the owner's rig).
    std::vector<std::string> animations;
    // Adds the controller and its looks to a template's root.
    std::function<void(eng::SceneObject&)> build;
};

class ControlStore {
public:
    static constexpr std::string_view Prefix = "Controls/";

    // Registers the loader of the "Controls/<name>" templates with the running engine and adds the
    // controllers of a fighter's moves to the checks a fighter level must pass to load.
    static void Register();

    static std::shared_ptr<const StoredControl> Parse(const std::string& file, std::string_view text,
                                                      std::vector<std::string>& errors);
    // The stored controller of a template path, loaded on first use; null when the path is no
    // controller or its file was refused (the faults then in `errors`).
    static std::shared_ptr<const StoredControl> Find(std::string_view path, std::vector<std::string>* errors = nullptr);
    static bool IsControlPath(std::string_view path) { return path.substr(0, Prefix.size()) == Prefix; }
    // The faults of a controller template for an owner with that rig; empty for other paths.
    static std::vector<std::string> CheckForOwner(std::string_view path, const eng::SkeletonData* rig,
                                                  const std::string& rigPath);
    // Stores a controller from text under a template path, replacing what the path held; returns
    // the faults (a refused text leaves the path refused).
    static std::vector<std::string> Add(const std::string& path, std::string_view text);
    static void Clear();
};

}  // namespace skills
