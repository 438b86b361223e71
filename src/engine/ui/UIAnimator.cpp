/*
 * Plays keyframe clips on a tree of interface objects. Loading turns JSON into clips stored by the
 * hash of their name; Play selects one, Advance moves the clock and Evaluate writes the sampled
 * values into the targets. The current hash and time are the whole playback state, with hash 0
 * standing for "none". As long as a clip is current, its tracks are written again on every frame,
 * even after it has stopped on its last one, so other code that sets the same property is
 * overwritten.
 */
#include "engine/ui/UIAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/NameHash.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"

namespace eng {

bool UIAnimator::LoadClips(const std::string& text, std::string* error) {
    // The false argument makes the parser return a discarded value instead of throwing on bad
    // text.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "the clips are not valid JSON";
        return false;
    }
    return LoadClipsJson(j, error);
}

bool UIAnimator::LoadClipsJson(const Json& data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!data.is_object() || !data.contains("clips") || !data["clips"].is_object()) return fail("no \"clips\" object");
    // Clips gather here first, so a failure in a later clip leaves the animator as it was.
    std::vector<Clip> made;
    for (auto& [name, c] : data["clips"].items()) {
        if (!c.is_object()) return fail("clip " + name + " is not an object");
        Clip clip;
        clip.name = name;
        clip.length = c.value("length", 1.0f);
        clip.loop = c.value("loop", false);
        if (c.contains("next") && c["next"].is_string()) clip.next = NameHash(c["next"].get<std::string>());
        if (c.contains("when") && c["when"].is_object()) {
            clip.whenParam = c["when"].value("param", std::string());
            clip.whenValue = c["when"].value("equals", 0);
        }
        if (c.contains("tracks")) {
            if (!c["tracks"].is_array()) return fail("tracks of " + name + " are not a list");
            for (auto& t : c["tracks"]) {
                if (!t.is_object()) return fail("a track of " + name + " is not an object");
                Track tr;
                tr.path = t.value("path", std::string());
                std::string prop = t.value("prop", std::string());
                static const std::pair<const char*, Track::Prop> kProps[] = {
                    {"scale", Track::Scale}, {"alpha", Track::Alpha}, {"pos", Track::Pos},
                    {"rot", Track::Rot},     {"active", Track::Active}, {"sprite", Track::SpriteSwap}};
                bool known = false;
                for (auto& [n, p] : kProps)
                    if (prop == n) {
                        tr.prop = p;
                        known = true;
                    }
                // An unknown property rejects the whole load, not just this track.
                if (!known) return fail("unknown property \"" + prop + "\" in " + name);
                if (!t.contains("keys") || !t["keys"].is_array()) return fail("a track of " + name + " has no keys");
                for (auto& k : t["keys"]) {
                    if (!k.is_array() || k.size() < 2 || !k[0].is_number()) return fail("a key of " + name + " is malformed");
                    Key key;
                    key.t = k[0].get<float>();
                    if (tr.prop == Track::SpriteSwap) {
                        if (!k[1].is_string()) return fail("a sprite key of " + name + " needs a name");
                        key.s = k[1].get<std::string>();
                    } else {
                        if (!k[1].is_number()) return fail("a key of " + name + " needs a number");
                        // One number fills both components, so a scale key [0.5, 1.1] grows x and
                        // y alike; a third element replaces the second component.
                        key.v[0] = key.v[1] = k[1].get<float>();
                        if (k.size() > 2 && k[2].is_number()) key.v[1] = k[2].get<float>();
                    }
                    tr.keys.push_back(key);
                }
                // Evaluate walks the keys in time order. The sort is stable so that keys sharing a
                // time keep their order in the data, and the last of them wins once that time is
                // reached.
                std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const Key& a, const Key& b) { return a.t < b.t; });
                clip.tracks.push_back(std::move(tr));
            }
        }
        made.push_back(std::move(clip));
    }
    // Nothing can be rejected from here on. A clip of the same name replaces the old one, and
    // other clips stay. The default is just recorded: loading does not start it, OnEnable does.
    for (auto& c : made) AddClip(std::move(c));
    if (data.contains("default") && data["default"].is_string()) mDefault = NameHash(data["default"].get<std::string>());
    return true;
}

void UIAnimator::AddClip(Clip c) {
    // The hash must be taken before the move empties the name.
    uint32_t h = NameHash(c.name);
    mClips[h] = std::move(c);
}

const UIAnimator::Clip* UIAnimator::FindClip(uint32_t hash) const {
    auto it = mClips.find(hash);
    return it == mClips.end() ? nullptr : &it->second;
}

// Samples at time 0 straight away, so the targets take the starting pose without waiting for the
// next frame. An unknown hash leaves the current state running.
void UIAnimator::Play(uint32_t hash) {
    if (!FindClip(hash)) return;
    mCurrent = hash;
    mTime = 0;
    Evaluate();
}

void UIAnimator::Play(const std::string& name) { Play(NameHash(name)); }

float UIAnimator::NormalizedTime() const {
    const Clip* c = FindClip(mCurrent);
    return c && c->length > 0 ? mTime / c->length : 0;
}

float UIAnimator::ClipLength(uint32_t hash) const {
    const Clip* c = FindClip(hash);
    return c ? c->length : 0;
}

// Reacts to each call, not just to a changed value. With Show set for state = 1 and followed by
// Idle, setting 1 again during Idle restarts Show, while setting it during Show does not. The map
// has no defined order, so give a parameter and value pair to one clip at most.
void UIAnimator::SetInteger(const std::string& name, int v) {
    mInts[name] = v;
    for (auto& [h, c] : mClips)
        if (c.whenParam == name && c.whenValue == v && mCurrent != h) {
            Play(h);
            return;
        }
}

int UIAnimator::GetInteger(const std::string& name) const {
    auto it = mInts.find(name);
    return it == mInts.end() ? 0 : it->second;
}

namespace {
// Walks one child name per step: "Panel/Icon" looks up "Panel" (i = 0, j = 5), then "Icon" (i = 6,
// j = 10). An empty path skips the loop and gives the root; a missing child ends it with null.
SceneObject* FindPath(SceneObject& root, const std::string& path) {
    Transform* t = &root.GetTransform();
    size_t i = 0;
    while (t && i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        t = t->Find(std::string_view(path).substr(i, j - i));
        i = j + 1;
    }
    return t ? &t->Object() : nullptr;
}
}  // namespace

void UIAnimator::Evaluate() {
    const Clip* c = FindClip(mCurrent);
    if (!c) return;
    for (auto& tr : c->tracks) {
        if (tr.keys.empty()) continue;
        SceneObject* o = FindPath(Owner(), tr.path);
        // A track whose target is missing is skipped, and the others still apply.
        if (!o) continue;
        // The keys around the current time.
        size_t k = 0;
        while (k + 1 < tr.keys.size() && tr.keys[k + 1].t <= mTime) ++k;
        const Key& a = tr.keys[k];
        const Key& b = k + 1 < tr.keys.size() ? tr.keys[k + 1] : a;
        // The test b.t > a.t prevents a division by zero on the last key, where b is a. For keys
        // [0, 1], [0.5, 1.1], time 0.25 gives f = 0.5 and the value 1.05.
        float f = (b.t > a.t && mTime > a.t) ? Clamp01((mTime - a.t) / (b.t - a.t)) : 0;
        if (mTime < tr.keys.front().t) f = 0;
        float v0 = Lerp(a.v[0], b.v[0], f), v1 = Lerp(a.v[1], b.v[1], f);
        switch (tr.prop) {
            case Track::Scale: o->GetTransform().SetLocalScale({v0, v1, 1}); break;
            case Track::Alpha:
                if (auto* g = o->Get<CanvasGroup>()) g->alpha = v0;
                else if (auto* gr = o->Get<Graphic>()) gr->SetAlpha(v0);
                break;
            case Track::Pos:
                if (auto* r = RectTransform::Of(*o)) r->SetAnchoredPosition({v0, v1});
                break;
            case Track::Rot: o->GetTransform().SetLocalEulerZ(v0); break;
            case Track::Active:
                // Before its first key a stepped track leaves the object untouched, whereas the
                // interpolated properties already take their first key's value.
                if (mTime >= a.t) o->SetActive(a.v[0] != 0);
                break;
            case Track::SpriteSwap:
                if (mTime >= a.t)
                    if (auto* img = o->Get<Image>()) img->SetSprite(a.s);
                break;
        }
    }
}

void UIAnimator::Advance(float dt) {
    const Clip* c = FindClip(mCurrent);
    if (!c) return;
    mTime += dt * speed;
    if (mTime >= c->length) {
        // The remainder carries the overshoot into the next round: length 1 and time 1.05 continue
        // at 0.05. A looping clip of zero length takes the other branch, since fmod by zero gives
        // NaN.
        if (c->loop && c->length > 0) mTime = std::fmod(mTime, c->length);
        else {
            mTime = c->length;
            // Shows the exact end pose before a following clip takes over, so that properties the
            // next clip does not animate keep their final values. The next clip starts at 0 and
            // the overshoot is dropped.
            Evaluate();
            if (c->next && FindClip(c->next)) Play(c->next);
            return;
        }
    }
    Evaluate();
}

void UIAnimator::OnEnable() {
    // Enabling again resumes the current clip where it was; the default starts just when nothing
    // has been played yet.
    if (!mCurrent && mDefault) Play(mDefault);
}

void UIAnimator::OnFrame() {
    auto& t = Runtime::Current().time;
    Advance(unscaledTime ? t.unscaledDelta : t.delta);
}

}  // namespace eng
