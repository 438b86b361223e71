/*
 * Turns the JSON text of a move controller into a StoredControl, or into a list of faults, and
 * builds the template's object from it later. Parse finds the kind named by "class", sets the
 * looks aside, compares the remaining members with the kind's defaults and hands them to the
 * kind's reader. The results live in one shared AuthoredFiles store, which Find, Add and Clear
 * work on. What depends on the owner, such as the animations of its rig, is left to CheckForOwner.
 * Register must run before fighter levels load for their checks to include these, because it hooks
 * them into CharacterInfo::ExtraChecks.
 */
#include "skills/ControlStore.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/skeleton/SkeletonData.h"
#include "fighter/CharacterInfo.h"
#include "fighter/FighterJson.h"
#include "skills/AuthoredFiles.h"
#include "skills/ControlKinds.h"
#include "skills/RushSkillControl.h"

namespace skills {

namespace {

using eng::Json;

// ---- the checks ---------------------------------------------------------------------------------

// Members of `given` that the record (written out with its defaults as `known`) lacks; arrays of
// records are followed element by element when `elements` knows their record.
void UnknownMembers(const Json& given, const Json& known, const std::string& at,
                    const std::map<std::string, Json>& elements, std::vector<std::string>& out) {
    // A pair that is not two objects is passed over without a fault, since this check is about
    // member names and not about value types.
    if (!given.is_object() || !known.is_object()) return;
    for (auto it = given.begin(); it != given.end(); ++it) {
        // The path grows with the recursion, so a fault deep inside reads like
        // "AdditionNormalDamageObject[1].prefab: unknown member".
        const std::string path = at.empty() ? it.key() : at + "." + it.key();
        auto k = known.find(it.key());
        if (k == known.end()) {
            out.push_back(fmt::format("{}: unknown member", path));
            continue;
        }
        if (it->is_object()) {
            UnknownMembers(*it, *k, path, elements, out);
        } else if (it->is_array()) {
            // Looked up by the bare member name and not by the path, so one name stands for the
            // same record at every depth. An array without an entry is accepted unexamined.
            auto e = elements.find(it.key());
            if (e == elements.end()) continue;
            for (size_t i = 0; i < it->size(); ++i)
                UnknownMembers((*it)[i], e->second, fmt::format("{}[{}]", path, i), elements, out);
        }
    }
}

// A function-local static, so the store is built at the first call and does not depend on the
// order in which other globals are initialised.
AuthoredFiles<StoredControl>& Files() {
    static AuthoredFiles<StoredControl> files(&ControlStore::Parse);
    return files;
}

// Asks for the layer by name before registering it, so repeated calls settle on the same layer
// instead of adding another.
int SkillLayer() {
    int l = eng::Layers::NameToLayer("SKILL");
    return l >= 0 ? l : eng::Layers::Register("SKILL");
}

// Dust kicked up at the running fighter's feet, left behind in the world.
void AddDust(eng::SceneObject& root, eng::Color c) {
    eng::SceneObject* o = root.CreateChild("Dust");
    o->SetLayer(SkillLayer());
    auto* p = o->Add<eng::ParticleEmitter>();
    p->playOnAwake = false;
    // World space leaves the emitted particles where they rose while the root runs on; in local
    // space the cloud would travel with the fighter.
    p->worldSpace = true;
    p->hierarchyScaling = true;
    p->rateOverTime = 40;
    p->startLifetime = {0.25f, 0.45f};
    p->startSpeed = {0.8f, 2.2f};
    p->startSize = {0.12f, 0.28f};
    p->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    p->direction = 160;
    p->spread = 40;
    p->look = eng::ParticleEmitter::Look::SoftCircle;
    p->additive = false;
    p->startColor = c;
    // The second start colour is the first one darkened by a fifth with the same alpha, so (1,
    // 0.5, 0, 1) pairs with (0.8, 0.4, 0, 1).
    p->startColor2 = eng::Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a);
    p->drag = 3;
    p->sizeOverLifetimeEnabled = true;
    p->sizeStart = 0.6f;
    p->sizeEnd = 1.5f;
    p->colorOverLifetimeEnabled = true;
    p->colorOverLifetime = eng::Gradient::Between(eng::Color::White(), eng::Color(1, 1, 1, 0));
    p->sortingOrder = -10;
}

bool TemplateExists(const std::string& path) { return eng::Assets::Load<eng::Template>(path).Get() != nullptr; }

// The templates a fighter level's own moves name, with the member naming each.
std::vector<std::pair<std::string, std::string>> LevelTemplates(const fighter::CharacterInfo& info) {
    std::vector<std::pair<std::string, std::string>> out;
    // An empty path means that the move names no template, so it is dropped here and does not turn
    // into a missing one later.
    auto add = [&out](const std::string& member, const std::string& path) {
        if (!path.empty()) out.emplace_back(member, path);
    };
    add("normalMoveData.projectile", info.normalMoveData.projectile.prefab);
    add("normalMoveData.particleFx", info.normalMoveData.particleFx.prefab);
    for (size_t i = 0; i < info.superMoveData.Projectiles.size(); ++i)
        add(fmt::format("superMoveData.Projectiles[{}]", i), info.superMoveData.Projectiles[i].prefab);
    for (size_t i = 0; i < info.superMoveData.PrepareFx.size(); ++i)
        add(fmt::format("superMoveData.PrepareFx[{}]", i), info.superMoveData.PrepareFx[i].prefab);
    const fighter::UltimateMoveData& u = info.ultimateMoveData;
    for (size_t i = 0; i < u.projectiles.size(); ++i) add(fmt::format("ultimateMoveData.projectiles[{}]", i), u.projectiles[i].prefab);
    for (size_t i = 0; i < u.prepareFx.size(); ++i) add(fmt::format("ultimateMoveData.prepareFx[{}]", i), u.prepareFx[i].prefab);
    for (size_t i = 0; i < u.auraFx.size(); ++i) add(fmt::format("ultimateMoveData.auraFx[{}]", i), u.auraFx[i].prefab);
    for (size_t i = 0; i < info.counterStateData.projectile.size(); ++i)
        add(fmt::format("counterStateData.projectile[{}]", i), info.counterStateData.projectile[i].prefab);
    for (size_t i = 0; i < info.counterStateData.particleFx.size(); ++i)
        add(fmt::format("counterStateData.particleFx[{}]", i), info.counterStateData.particleFx[i].prefab);
    for (size_t i = 0; i < info.hitDataList.size(); ++i) add(fmt::format("hitDataList[{}].hitFx", i), info.hitDataList[i].hitFx);
    return out;
}

}  // namespace

// ---- the kinds ----------------------------------------------------------------------------------

namespace control {

// Only records the fault and returns, so checking goes on and one pass can report several. Parse
// notices the refusal by the list having grown. A zero DashTime ends up as the file name followed
// by "DashTime: must be above 0, not 0 (the run needs a time limit)".
void Checker::Fault(const std::string& member, const std::string& what) {
    out.push_back(fmt::format("{}: {}: {}", file, member, what));
}

// Written as a negated comparison so that NaN is refused too; a test for v <= 0 would let it
// through.
void Checker::Positive(const std::string& member, float v, const char* why) {
    if (!(v > 0)) Fault(member, fmt::format("must be above 0, not {} ({})", v, why));
}

// Zero passes, as it simply means no wait.
void Checker::NotNegative(const std::string& member, float v) {
    if (v < 0) Fault(member, fmt::format("negative time {}", v));
}

void Checker::Needed(const std::string& member, const std::string& v, const char* why) {
    if (v.empty()) Fault(member, fmt::format("must be set ({})", why));
}

// The member name is a prefix here, so the fault of a list entry points at the exact field, as in
// "AdditionNormalDamageObject[0].startDelay".
void Checker::Record(const std::string& member, const fighter::Projectile& p) {
    NotNegative(member + ".timeCreate", p.timeCreate);
    NotNegative(member + ".startDelay", p.startDelay);
    Template(member + ".prefab", p.prefab);
}

// Notes the path without looking it up; CheckForOwner tests later whether the template exists. A
// null list means that the caller does not collect templates.
void Checker::Template(const std::string& member, const std::string& path) {
    if (templates && !path.empty()) templates->emplace_back(member, path);
}

// Checks the settings that rushes share and gathers the animation names, which can be compared
// with a rig only once the owner is known.
void Checker::Rush(const RushSettings& s, std::vector<std::string>& anims) {
    Positive("DetectOffset", s.DetectOffset, "the contact ray would have no length");
    Positive("DashTime", s.DashTime, "the run needs a time limit");
    Positive("DashSpeed", s.DashSpeed, "the run would not move");
    for (size_t i = 0; i < s.AdditionNormalDamageObject.size(); ++i)
        Record(fmt::format("AdditionNormalDamageObject[{}]", i), s.AdditionNormalDamageObject[i]);
    // An unset animation is no fault at this point; it is left out so that the rig is not searched
    // for an empty name.
    for (const eng::SharedName* a : {&s.PrepareAnim, &s.DashAnim, &s.SkillAnim})
        if (!a->empty()) anims.push_back(*a);
}

// A dust alpha of 0 asks for no dust, and then no emitter is created at all.
void AddLooks(eng::SceneObject& root, const Looks& looks) {
    root.SetLayer(SkillLayer());
    if (looks.dust.a > 0) AddDust(root, looks.dust);
}

}  // namespace control

std::shared_ptr<const StoredControl> ControlStore::Parse(const std::string& file, std::string_view text,
                                                         std::vector<std::string>& errors) {
    // The caller's list may already hold faults from elsewhere, so success is judged by growth and
    // not by emptiness. With 2 faults on entry, one unknown member makes 3 and the controller is
    // refused.
    const size_t before = errors.size();
    std::optional<Json> json = eng::ParseJson(text);
    if (!json || !json->is_object()) {
        errors.push_back(fmt::format("{}: {}", file, json ? "must be a JSON object" : "not valid JSON"));
        return nullptr;
    }
    auto cls = json->find("class");
    if (cls == json->end() || !cls->is_string()) {
        errors.push_back(fmt::format("{}: class: must name the controller", file));
        return nullptr;
    }
    const control::Kind* kind = control::FindKind(cls->get<std::string>());
    if (!kind) {
        errors.push_back(fmt::format("{}: class: unknown controller \"{}\"", file, cls->get<std::string>()));
        return nullptr;
    }
    // Works on a copy without "class" and "dust". Both belong to the file and not to the
    // controller's fields, so UnknownMembers would otherwise report them.
    Json fields = *json;
    fields.erase("class");
    control::Looks looks;
    if (auto d = fields.find("dust"); d != fields.end()) {
        // A bad colour does not stop the parse, unlike a missing class: the remaining members can
        // still be checked and reported in the same go.
        if (!eng::FromJson(*d, looks.dust)) errors.push_back(fmt::format("{}: dust: must be a colour", file));
        fields.erase("dust");
    }
    std::vector<std::string> unknown;
    UnknownMembers(fields, kind->defaults, "", kind->elements, unknown);
    for (const std::string& u : unknown) errors.push_back(fmt::format("{}: {}", file, u));
    // The reader runs even after unknown members were found, so their faults and its own come back
    // together. What it returns is thrown away below if anything was reported.
    auto stored = kind->read(file, fields, looks, errors);
    if (errors.size() != before) return nullptr;
    return stored;
}

// The prefix is tested first, so a path of another sort gives null without adding a fault.
std::shared_ptr<const StoredControl> ControlStore::Find(std::string_view path, std::vector<std::string>* errors) {
    if (!IsControlPath(path)) return nullptr;
    return Files().Find(path, errors);
}

std::vector<std::string> ControlStore::CheckForOwner(std::string_view path, const eng::SkeletonData* rig,
                                                     const std::string& rigPath) {
    std::vector<std::string> out;
    if (!IsControlPath(path)) return out;
    // The faults of a refused file land in the result directly. The pointer is then null and both
    // checks below are skipped.
    auto c = Find(path, &out);
    // Without a rig the animations go unchecked, while the templates are still looked up.
    if (c && rig)
        for (const std::string& name : c->animations)
            if (!rig->FindAnimation(name))
                out.push_back(fmt::format("{}.json: the owner's rig \"{}\" has no animation \"{}\"", path, rigPath, name));
    if (c)
        for (const auto& [member, tpl] : c->templates)
            if (!TemplateExists(tpl))
                out.push_back(fmt::format("{}.json: {}: no template \"{}\"", path, member, tpl));
    return out;
}

std::vector<std::string> ControlStore::Add(const std::string& path, std::string_view text) {
    return Files().Add(path, text);
}

void ControlStore::Clear() { Files().Clear(); }

void ControlStore::Register() {
    SkillLayer();
    control::RegisterLooks();
    // A fighter level whose super or ultimate names a refused controller, or one playing an
    // animation its rig lacks, does not load (the ultimates' own checks stay in front).
    auto previous = fighter::CharacterInfo::ExtraChecks;
    fighter::CharacterInfo::ExtraChecks = [previous](const fighter::CharacterInfo& info) {
        std::vector<std::string> out;
        if (previous) out = previous(info);
        for (const auto& [member, tpl] : LevelTemplates(info))
            if (!TemplateExists(tpl)) out.push_back(fmt::format("{}: no template \"{}\"", member, tpl));
        // Pointers into info, used only within this call, so nothing is copied. Only super and
        // ultimate projectiles are gathered, as those are the records checked against the rig
        // here.
        std::vector<const fighter::Projectile*> records;
        for (const auto& p : info.superMoveData.Projectiles) records.push_back(&p);
        for (const auto& p : info.ultimateMoveData.projectiles) records.push_back(&p);
        std::shared_ptr<eng::SkeletonData> rig;
        // Kept apart from the pointer because a rig that could not be read is null as well; the
        // flag stops a new attempt for each record. A level without controllers does not read its
        // rig here at all.
        bool rigRead = false;
        for (const fighter::Projectile* p : records) {
            if (!IsControlPath(p->prefab)) continue;
            if (!rigRead) {
                rig = eng::SkeletonData::FromAssets(info.animatorController);
                rigRead = true;
            }
            std::vector<std::string> faults = CheckForOwner(p->prefab, rig.get(), info.animatorController);
            out.insert(out.end(), faults.begin(), faults.end());
        }
        return out;
    };
    // From here on, building a template under the prefix runs the stored build function on the new
    // root.
    Files().RegisterLoader(Prefix, "controller", [](eng::SceneObject& root, const StoredControl& c) { c.build(root); });
}

}  // namespace skills
