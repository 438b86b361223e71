/*
 * Builds rig data from JSON text or packed bytes, checks it, and answers lookups by name. JSON
 * goes through Parse, which resolves names to indices and throws on bad input; both routes then
 * end in Validate, so data handed out by the loaders has parents before children, indices in range
 * and keys in time order. FromAssets sits on top, choosing the file and keeping results per
 * engine, while the decipher hook is consulted for packed data alone. A failed load comes back as
 * null with a logged reason.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/NameHash.h"
#include "engine/core/Runtime.h"

namespace eng {

// ---------------------------------------------------------------- small lookups

const AttachmentData* SkinData::Find(int slot, std::string_view n) const {
    for (auto& e : attachments)
        if (e.slot == slot && e.attachment.name == n) return &e.attachment;
    return nullptr;
}

const BoneSetup* SkinData::FindBone(int bone) const {
    for (auto& b : bones)
        if (b.bone == bone) return &b.setup;
    return nullptr;
}

const Color* SkinData::FindColor(int slot) const {
    for (auto& [s, c] : colors)
        if (s == slot) return &c;
    return nullptr;
}

// Times before the first key or after the last take that key's value. Between keys the result is
// linear: with x 10 at 1 s and x 20 at 3 s, t = 1.5 gives f = 0.25 and x = 12.5. The keys must be
// sorted by time, as the search is binary. A timeline without keys gives the neutral value, (1, 1)
// for scale and (0, 0) otherwise.
Vec2 BoneTimeline::Evaluate(float t) const {
    if (keys.empty()) return kind == BoneTimelineKind::Scale ? Vec2{1, 1} : Vec2{};
    if (t <= keys.front().time) return {keys.front().x, keys.front().y};
    if (t >= keys.back().time) return {keys.back().x, keys.back().y};
    // First key with time > t.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    // The two returns above leave t strictly between the first and last times, so both neighbours
    // exist.
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    // A stepped key holds its value until the next one. The time test guards the division below.
    if (a.stepped || b.time <= a.time) return {a.x, a.y};
    float f = (t - a.time) / (b.time - a.time);
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

int SkeletonData::FindBone(std::string_view n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return int(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return int(i);
    return -1;
}

const Animation* SkeletonData::FindAnimation(std::string_view n) const {
    for (auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

// If two names share a hash, the first in order wins.
const Animation* SkeletonData::FindAnimation(uint32_t hash) const {
    for (auto& a : animations)
        if (a.hash == hash) return &a;
    return nullptr;
}

// The name "default" is answered before the list is searched. An empty name gets no special
// treatment here; Skeleton::SetSkin maps it to the default skin before calling.
const SkinData* SkeletonData::FindSkin(std::string_view n) const {
    if (n == "default") return &defaultSkin;
    for (auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

// The skin's own attachment wins and the default skin fills the gaps, so a skin needs to list only
// what differs. A null skin means the default one. The pointer leads into this data's vectors and
// lasts only while they are unchanged.
const AttachmentData* SkeletonData::FindAttachment(const SkinData* skin, int slot, std::string_view n) const {
    if (n.empty()) return nullptr;
    if (skin && skin != &defaultSkin)
        if (auto* a = skin->Find(slot, n)) return a;
    return defaultSkin.Find(slot, n);
}

// ---------------------------------------------------------------- validation

namespace {
bool Finite(float v) { return std::isfinite(v); }
bool FiniteColor(const Color& c) { return Finite(c.r) && Finite(c.g) && Finite(c.b) && Finite(c.a); }

// Numbers are checked whatever the shape, so a bad radius on a polygon is refused too. The why
// pointer must not be null, and its text is written only on failure.
bool ValidAttachment(const AttachmentData& a, std::string* why) {
    bool ok = Finite(a.x) && Finite(a.y) && Finite(a.rotation) && Finite(a.length) && Finite(a.radius) &&
              Finite(a.radius2) && Finite(a.rx) && Finite(a.ry) && FiniteColor(a.color) && FiniteColor(a.outline) &&
              Finite(a.outlineWidth) && Finite(a.shade);
    for (Vec2 p : a.points) ok = ok && Finite(p.x) && Finite(p.y);
    if (!ok) {
        *why = "attachment \"" + a.name + "\" has a value that is not a finite number";
        return false;
    }
    if (int(a.kind) > 2) {
        *why = "attachment \"" + a.name + "\" has an unknown shape";
        return false;
    }
    if (a.kind == AttachmentKind::Polygon && a.points.size() < 3) {
        *why = "polygon \"" + a.name + "\" needs at least three points";
        return false;
    }
    return true;
}

bool ValidSkin(const SkinData& s, size_t slotCount, size_t boneCount, std::string* why) {
    for (auto& b : s.bones) {
        const BoneSetup& v = b.setup;
        if (b.bone < 0 || size_t(b.bone) >= boneCount ||
            !(Finite(v.x) && Finite(v.y) && Finite(v.rotation) && Finite(v.scaleX) && Finite(v.scaleY))) {
            *why = "skin \"" + s.name + "\" has a bad bone setup";
            return false;
        }
    }
    for (auto& e : s.attachments) {
        if (e.slot < 0 || size_t(e.slot) >= slotCount) {
            *why = "skin \"" + s.name + "\" names a missing slot";
            return false;
        }
        if (!ValidAttachment(e.attachment, why)) return false;
    }
    for (auto& [slot, c] : s.colors)
        if (slot < 0 || size_t(slot) >= slotCount || !FiniteColor(c)) {
            *why = "skin \"" + s.name + "\" has a bad slot colour";
            return false;
        }
    return true;
}
}  // namespace

// Stops at the first problem and describes it in *error, which stays untouched on success. The
// attachment names held by slots and attachment timelines are not compared with the skins; for a
// slot's missing attachment FindAttachment simply returns null, so nothing is shown.
bool SkeletonData::Validate(std::string* error) const {
    std::string dummy;
    std::string* why = error ? error : &dummy;
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& b = bones[i];
        // Skeleton::UpdateWorldTransform computes world matrices in one forward pass and relies on
        // this order. Bone 2 may have parent -1, 0 or 1.
        if (b.parent >= int(i) || b.parent < -1) {
            *why = "bone \"" + b.name + "\" must come after its parent";
            return false;
        }
        if (!(Finite(b.x) && Finite(b.y) && Finite(b.rotation) && Finite(b.scaleX) && Finite(b.scaleY) &&
              Finite(b.length))) {
            *why = "bone \"" + b.name + "\" has a value that is not a finite number";
            return false;
        }
    }
    for (auto& s : slots) {
        if (s.bone < 0 || size_t(s.bone) >= bones.size()) {
            *why = "slot \"" + s.name + "\" names a missing bone";
            return false;
        }
        if (!FiniteColor(s.color)) {
            *why = "slot \"" + s.name + "\" has a bad colour";
            return false;
        }
    }
    if (!ValidSkin(defaultSkin, slots.size(), bones.size(), why)) return false;
    for (auto& s : skins)
        if (!ValidSkin(s, slots.size(), bones.size(), why)) return false;
    for (auto& a : animations) {
        if (!Finite(a.duration) || a.duration < 0) {
            *why = "animation \"" + a.name + "\" has a bad duration";
            return false;
        }
        for (auto& t : a.bones) {
            if (t.bone < 0 || size_t(t.bone) >= bones.size() || int(t.kind) > 2) {
                *why = "animation \"" + a.name + "\" has a bad bone timeline";
                return false;
            }
            for (size_t k = 0; k < t.keys.size(); ++k) {
                const CurveKey& key = t.keys[k];
                // Equal times are allowed, since two keys at one time make a jump; only going
                // backwards is refused, because Evaluate uses a binary search.
                if (!Finite(key.time) || !Finite(key.x) || !Finite(key.y) || (k > 0 && key.time < t.keys[k - 1].time)) {
                    *why = "animation \"" + a.name + "\" has keys out of order or not finite";
                    return false;
                }
            }
        }
        for (auto& t : a.attachments) {
            if (t.slot < 0 || size_t(t.slot) >= slots.size()) {
                *why = "animation \"" + a.name + "\" switches a missing slot";
                return false;
            }
            for (size_t k = 0; k < t.keys.size(); ++k)
                if (!Finite(t.keys[k].time) || (k > 0 && t.keys[k].time < t.keys[k - 1].time)) {
                    *why = "animation \"" + a.name + "\" has attachment keys out of order";
                    return false;
                }
        }
        for (size_t k = 0; k < a.events.size(); ++k)
            if (!Finite(a.events[k].time) || !Finite(a.events[k].floatValue) ||
                (k > 0 && a.events[k].time < a.events[k - 1].time)) {
                *why = "animation \"" + a.name + "\" has events out of order";
                return false;
            }
        // FindAnimation by hash compares this field alone, so a stale hash would make the
        // animation unreachable or let it answer for another name.
        if (a.hash != NameHash(a.name)) {
            *why = "animation \"" + a.name + "\" has a wrong id";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- JSON

namespace {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A missing key and an explicit null both give the fallback; text such as "5" is refused rather
// than converted.
float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw JsonError(std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

std::string Str(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (!it->is_string()) throw JsonError(std::string("\"") + key + "\" must be text");
    return it->get<std::string>();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Arrays hold floats taken as they are, without clamping; text holds bytes. "#ff8000" gives 255, 8
// x 16 + 0 = 128 and 0, with alpha left at 255. Alpha is opaque in both forms when left out, and
// the # may be omitted.
Color ParseColor(const Json& j) {
    if (j.is_array()) {
        if (j.size() < 3 || j.size() > 4) throw JsonError("a colour array needs 3 or 4 numbers");
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) throw JsonError("a colour array needs numbers");
            v[i] = j[i].get<float>();
        }
        return {v[0], v[1], v[2], v[3]};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) throw JsonError("a colour text is #rrggbb or #rrggbbaa");
        uint8_t ch[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) throw JsonError("bad digit in colour \"" + s + "\"");
            ch[i] = uint8_t(hi * 16 + lo);
        }
        return Color::RGBA8(ch[0], ch[1], ch[2], ch[3]);
    }
    throw JsonError("a colour must be text or an array");
}

Color ColorOf(const Json& j, const char* key, Color fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    return ParseColor(*it);
}

// Hands back its own argument so that a check can be written inline, as in Obj(*it, ...).items(),
// without a copy that would die before the loop.
const Json& Obj(const Json& j, const char* what) {
    if (!j.is_object()) throw JsonError(std::string(what) + " must be an object");
    return j;
}

// A missing type means a capsule. Fields are read whatever the type is, so values for another
// shape are kept here but lost when the rig is packed.
AttachmentData ParseAttachment(const std::string& name, const Json& j) {
    Obj(j, "an attachment");
    AttachmentData a;
    a.name = name;
    std::string type = Str(j, "type");
    if (type.empty() || type == "capsule") a.kind = AttachmentKind::Capsule;
    else if (type == "ellipse") a.kind = AttachmentKind::Ellipse;
    else if (type == "polygon") a.kind = AttachmentKind::Polygon;
    else throw JsonError("unknown attachment type \"" + type + "\"");
    a.x = Num(j, "x", 0);
    a.y = Num(j, "y", 0);
    a.rotation = Num(j, "rotation", 0);
    a.length = Num(j, "length", 0);
    a.radius = Num(j, "radius", 0);
    a.radius2 = Num(j, "radius2", -1);
    a.rx = Num(j, "rx", 0);
    // An ellipse with rx alone is a circle, so rx has to be read first.
    a.ry = Num(j, "ry", a.rx);
    if (auto it = j.find("points"); it != j.end()) {
        if (!it->is_array()) throw JsonError("\"points\" must be an array");
        for (auto& p : *it) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                throw JsonError("a point is [x, y]");
            a.points.push_back({p[0].get<float>(), p[1].get<float>()});
        }
    }
    a.color = ColorOf(j, "color", Color::White());
    a.outline = ColorOf(j, "outline", Color::Clear());
    // Depends on the outline being parsed already: a visible one gets width 2 unless told
    // otherwise, and a fully transparent one gets 0.
    a.outlineWidth = Num(j, "outlineWidth", a.outline.a > 0 ? 2.0f : 0.0f);
    a.shade = Num(j, "shade", 0);
    if (auto it = j.find("additive"); it != j.end() && !it->is_null()) {
        if (!it->is_boolean()) throw JsonError("\"additive\" must be true or false");
        a.additive = it->get<bool>();
    }
    return a;
}

// Slots are found by name, so Parse must fill d.slots before calling this. It serves both the
// default skin and the named ones, and adds to whatever the skin already holds.
void ParseSkinAttachments(const SkeletonData& d, const Json& j, SkinData& skin) {
    Obj(j, "\"attachments\"");
    for (auto& [slotName, atts] : j.items()) {
        int slot = d.FindSlot(slotName);
        if (slot < 0) throw JsonError("attachments for the missing slot \"" + slotName + "\"");
        Obj(atts, "a slot's attachments");
        for (auto& [attName, att] : atts.items()) {
            // A later entry of the same name replaces an earlier one.
            bool replaced = false;
            for (auto& e : skin.attachments)
                if (e.slot == slot && e.attachment.name == attName) {
                    // Replaced in place, because SkinData::Find returns the first match and an
                    // appended duplicate would never be seen.
                    e.attachment = ParseAttachment(attName, att);
                    replaced = true;
                }
            if (!replaced) skin.attachments.push_back({slot, ParseAttachment(attName, att)});
        }
    }
}

// Rotation uses x alone, read from "value" or else "angle"; the other kinds use both axes. An axis
// left out is neutral: with only x = 2, a scale key gives (2, 1) and a translate key (2, 0).
std::vector<CurveKey> ParseKeys(const Json& arr, BoneTimelineKind kind) {
    if (!arr.is_array()) throw JsonError("a timeline must be an array of keys");
    std::vector<CurveKey> keys;
    float fallback = kind == BoneTimelineKind::Scale ? 1.0f : 0.0f;
    for (auto& k : arr) {
        Obj(k, "a key");
        CurveKey key;
        key.time = Num(k, "time", 0);
        if (kind == BoneTimelineKind::Rotate) {
            key.x = Num(k, "value", Num(k, "angle", 0));
        } else {
            key.x = Num(k, "x", fallback);
            key.y = Num(k, "y", fallback);
        }
        std::string curve = Str(k, "curve");
        if (curve == "stepped") key.stepped = true;
        else if (!curve.empty() && curve != "linear") throw JsonError("unknown curve \"" + curve + "\"");
        keys.push_back(key);
    }
    // Keys may be listed in any order. The sort is stable so that keys of equal time stay as
    // written: after an earlier key, x 0 and then x 5, both at 1 s, make the value approach 0 and
    // jump to 5 at 1 s.
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    return keys;
}

// Names become indices here, so bones and slots must be complete. The latest time among keys and
// events is gathered in last for the default duration: a rotation ending at 0.8 s and an event at
// 1.2 s give 1.2.
Animation ParseAnimation(const SkeletonData& d, const std::string& name, const Json& j) {
    Obj(j, "an animation");
    Animation a;
    a.name = name;
    a.hash = NameHash(name);
    float last = 0;
    if (auto it = j.find("bones"); it != j.end()) {
        for (auto& [boneName, tls] : Obj(*it, "\"bones\"").items()) {
            int bone = d.FindBone(boneName);
            if (bone < 0) throw JsonError("animation \"" + name + "\" keys the missing bone \"" + boneName + "\"");
            Obj(tls, "a bone's timelines");
            // The fixed table gives a bone's timelines the same order whatever the file's order,
            // and other keys under the bone are ignored.
            static const std::pair<const char*, BoneTimelineKind> kinds[] = {
                {"rotate", BoneTimelineKind::Rotate}, {"translate", BoneTimelineKind::Translate},
                {"scale", BoneTimelineKind::Scale}};
            for (auto& [key, kind] : kinds) {
                auto t = tls.find(key);
                if (t == tls.end()) continue;
                BoneTimeline tl;
                tl.bone = bone;
                tl.kind = kind;
                tl.keys = ParseKeys(*t, kind);
                if (!tl.keys.empty()) last = std::max(last, tl.keys.back().time);
                a.bones.push_back(std::move(tl));
            }
        }
    }
    if (auto it = j.find("attachments"); it != j.end()) {
        for (auto& [slotName, keys] : Obj(*it, "\"attachments\"").items()) {
            int slot = d.FindSlot(slotName);
            if (slot < 0) throw JsonError("animation \"" + name + "\" switches the missing slot \"" + slotName + "\"");
            if (!keys.is_array()) throw JsonError("attachment keys must be an array");
            AttachmentTimeline tl;
            tl.slot = slot;
            for (auto& k : keys) {
                Obj(k, "an attachment key");
                // A key without a name is kept with an empty one, the value that
                // Skeleton::SetAttachment takes as clearing the slot.
                tl.keys.push_back({Num(k, "time", 0), Str(k, "name")});
            }
            std::stable_sort(tl.keys.begin(), tl.keys.end(),
                             [](const AttachmentKey& x, const AttachmentKey& y) { return x.time < y.time; });
            if (!tl.keys.empty()) last = std::max(last, tl.keys.back().time);
            a.attachments.push_back(std::move(tl));
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array()) throw JsonError("\"events\" must be an array");
        for (auto& e : *it) {
            Obj(e, "an event key");
            AnimationEvent ev;
            ev.name = Str(e, "name");
            ev.time = Num(e, "time", 0);
            auto iv = e.find("int");
            if (iv != e.end() && !iv->is_null()) {
                if (!iv->is_number_integer()) throw JsonError("an event's \"int\" must be a whole number");
                ev.intValue = iv->get<int>();
            }
            ev.floatValue = Num(e, "float", 0);
            ev.stringValue = Str(e, "string");
            last = std::max(last, ev.time);
            a.events.push_back(std::move(ev));
        }
        std::stable_sort(a.events.begin(), a.events.end(),
                         [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
    }
    // A given duration wins even when it is shorter than the last key.
    a.duration = Num(j, "duration", last);
    return a;
}

// The sections are read in a fixed order, bones, slots, attachments, skins, animations, whatever
// their order in the file, since later ones look up names from earlier ones. A section may be
// missing, which leaves its list empty. Throws on the first problem.
std::shared_ptr<SkeletonData> Parse(const Json& j) {
    Obj(j, "a rig");
    auto d = std::make_shared<SkeletonData>();
    d->name = Str(j, "name");
    d->defaultSkin.name = "default";
    if (auto it = j.find("bones"); it != j.end()) {
        if (!it->is_array()) throw JsonError("\"bones\" must be an array");
        for (auto& b : *it) {
            Obj(b, "a bone");
            BoneData bd;
            bd.name = Str(b, "name");
            if (bd.name.empty()) throw JsonError("a bone needs a name");
            // References in the file are by name and FindBone returns the first match, so a second
            // bone of that name could not be reached.
            if (d->FindBone(bd.name) >= 0) throw JsonError("two bones are named \"" + bd.name + "\"");
            std::string parent = Str(b, "parent");
            if (!parent.empty()) {
                // Only bones already added can be found, which forces parents to come first and
                // rules out cycles and a bone being its own parent.
                bd.parent = d->FindBone(parent);
                if (bd.parent < 0) throw JsonError("bone \"" + bd.name + "\" comes before its parent \"" + parent + "\"");
            }
            bd.x = Num(b, "x", 0);
            bd.y = Num(b, "y", 0);
            bd.rotation = Num(b, "rotation", 0);
            bd.scaleX = Num(b, "scaleX", 1);
            bd.scaleY = Num(b, "scaleY", 1);
            bd.length = Num(b, "length", 0);
            // The value true makes a follower named after the bone, text makes one with that name,
            // and false makes none; null is refused here.
            if (auto f = b.find("follow"); f != b.end()) {
                if (f->is_boolean()) {
                    bd.follow = f->get<bool>();
                } else if (f->is_string()) {
                    bd.followName = f->get<std::string>();
                    if (bd.followName.empty()) throw JsonError("bone \"" + bd.name + "\" has an empty follower name");
                    bd.follow = true;
                } else {
                    throw JsonError("bone \"" + bd.name + "\": \"follow\" must be true, false or a name");
                }
            }
            d->bones.push_back(std::move(bd));
        }
    }
    if (auto it = j.find("slots"); it != j.end()) {
        if (!it->is_array()) throw JsonError("\"slots\" must be an array");
        for (auto& s : *it) {
            Obj(s, "a slot");
            SlotData sd;
            sd.name = Str(s, "name");
            if (sd.name.empty()) throw JsonError("a slot needs a name");
            if (d->FindSlot(sd.name) >= 0) throw JsonError("two slots are named \"" + sd.name + "\"");
            std::string bone = Str(s, "bone");
            // A missing "bone" is an empty name, which no bone has, so it is refused as well.
            sd.bone = d->FindBone(bone);
            if (sd.bone < 0) throw JsonError("slot \"" + sd.name + "\" names the missing bone \"" + bone + "\"");
            sd.attachment = Str(s, "attachment");
            sd.color = ColorOf(s, "color", Color::White());
            d->slots.push_back(std::move(sd));
        }
    }
    if (auto it = j.find("attachments"); it != j.end()) ParseSkinAttachments(*d, *it, d->defaultSkin);
    if (auto it = j.find("skins"); it != j.end()) {
        if (!it->is_array()) throw JsonError("\"skins\" must be an array");
        for (auto& s : *it) {
            Obj(s, "a skin");
            SkinData skin;
            skin.name = Str(s, "name");
            // FindSkin answers "default" itself, so a skin of that name could never be picked.
            if (skin.name.empty() || skin.name == "default") throw JsonError("a skin needs a name other than \"default\"");
            if (auto a = s.find("attachments"); a != s.end()) ParseSkinAttachments(*d, *a, skin);
            if (auto c = s.find("colors"); c != s.end()) {
                for (auto& [slotName, col] : Obj(*c, "\"colors\"").items()) {
                    int slot = d->FindSlot(slotName);
                    if (slot < 0) throw JsonError("skin colour for the missing slot \"" + slotName + "\"");
                    skin.colors.push_back({slot, ParseColor(col)});
                }
            }
            if (auto b = s.find("bones"); b != s.end()) {
                for (auto& [boneName, v] : Obj(*b, "\"bones\"").items()) {
                    int bone = d->FindBone(boneName);
                    if (bone < 0) throw JsonError("skin bone setup for the missing bone \"" + boneName + "\"");
                    Obj(v, "a skin's bone setup");
                    // Values the skin omits come from the bone: with its own x 10 and y 4, a skin
                    // giving only x 12 stores (12, 4). The entry is complete, so Skeleton::SetSkin
                    // can use it alone.
                    const BoneData& own = d->bones[size_t(bone)];
                    skin.bones.push_back({bone, {Num(v, "x", own.x), Num(v, "y", own.y), Num(v, "rotation", own.rotation),
                                                 Num(v, "scaleX", own.scaleX), Num(v, "scaleY", own.scaleY)}});
                }
            }
            d->skins.push_back(std::move(skin));
        }
    }
    if (auto it = j.find("animations"); it != j.end()) {
        for (auto& [name, anim] : Obj(*it, "\"animations\"").items()) d->animations.push_back(ParseAnimation(*d, name, anim));
    }
    return d;
}

}  // namespace

// Parse covers structure and names; Validate adds what it leaves open, such as finite numbers, a
// negative duration and polygons with too few points. A failure in either is logged here and gives
// null.
std::shared_ptr<SkeletonData> SkeletonData::FromJson(const Json& json, std::string* error) {
    std::string why;
    std::shared_ptr<SkeletonData> d;
    try {
        d = Parse(json);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (d && !d->Validate(&why)) d.reset();
    if (!d) {
        Log::Error("rig JSON could not be loaded: {}", why);
        if (error) *error = why;
    }
    return d;
}

std::shared_ptr<SkeletonData> SkeletonData::FromJsonText(std::string_view text, std::string* error) {
    auto j = ParseJson(text);
    if (!j) {
        Log::Error("rig JSON could not be loaded: malformed JSON");
        if (error) *error = "malformed JSON";
        return nullptr;
    }
    return FromJson(*j, error);
}

// ---------------------------------------------------------------- decipher and assets

namespace {
// The decipher belongs to the running engine (a fresh engine starts with none); tools that run
// without an engine share one process-wide hook.
struct DecipherSlot {
    SkeletonData::Decipher hook;
};
// The choice is made on each call, so a hook set before an engine runs is not seen while one is
// running, and the process-wide one applies again when there is none.
SkeletonData::Decipher& DecipherHook() {
    if (auto* rt = Runtime::CurrentOrNull()) return rt->Slot<DecipherSlot>().hook;
    static SkeletonData::Decipher hook;
    return hook;
}

// Loaded rigs by path; a rig that failed to load is held as null, so that it is read, deciphered
// and reported once per engine, however often it is asked for.
struct RigCache {
    std::unordered_map<std::string, std::shared_ptr<SkeletonData>> rigs;
};
}  // namespace

// Setting an empty function switches deciphering off. Rigs already held by FromAssets are not read
// again.
void SkeletonData::SetDecipher(Decipher decipher) { DecipherHook() = std::move(decipher); }
const SkeletonData::Decipher& SkeletonData::GetDecipher() { return DecipherHook(); }

// A ".rig" file is preferred, and ".json" is read only when there is none; a packed file that
// fails does not fall back to the JSON. Inside an engine the same object is handed to all who ask
// for a path, and the key is the path as written, so two spellings load twice. Without an engine
// nothing is kept and each call reads the file.
std::shared_ptr<SkeletonData> SkeletonData::FromAssets(std::string_view path) {
    RigCache* cache = nullptr;
    if (auto* rt = Runtime::CurrentOrNull()) {
        cache = &rt->Slot<RigCache>();
        auto it = cache->rigs.find(std::string(path));
        if (it != cache->rigs.end()) return it->second;
    }
    std::shared_ptr<SkeletonData> d;
    if (auto bin = Assets::ReadFile(std::string(path) + ".rig")) {
        d = FromBinary(Bytes(bin->begin(), bin->end()));
    } else if (auto text = Assets::ReadFile(std::string(path) + ".json")) {
        d = FromJsonText(*text);
    } else {
        Log::Error("rig \"{}\" not found", path);
    }
    if (d) d->name = d->name.empty() ? std::string(path) : d->name;
    else Log::Error("rig \"{}\" cannot be used; it is not loaded again in this run", path);
    if (cache) cache->rigs[std::string(path)] = d;
    return d;
}

}  // namespace eng
