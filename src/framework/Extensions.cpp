/*
 * Searches and counts objects in a scene hierarchy, with a few vector and picture helpers beside
 * them. The searches go depth first in child order and never test the starting transform itself.
 * They ignore letter case, apart from the last filter in FindChildsSameDeep. No state is kept
 * between calls.
 */
#include "framework/Extensions.h"

#include <cctype>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace framework {

namespace {

// The cast matters because std::tolower is undefined for negative values, which the bytes of
// non-ASCII names can be where char is signed.
char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// An empty start matches every name.
bool StartsWithIgnoreCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsIgnoreCase(text.substr(0, start.size()), start);
}

template <class Pred>
eng::Transform* FindDeep(const eng::Transform& parent, const Pred& match) {
    // A child's whole subtree is searched before its next sibling, so a match deep under the first
    // child wins over a direct second child.
    for (eng::Transform* child : parent.Children()) {
        if (match(child->Object().Name())) return child;
        if (eng::Transform* found = FindDeep(*child, match)) return found;
    }
    return nullptr;
}

void CollectStartName(const eng::Transform& parent, std::string_view start, std::vector<eng::SceneObject*>& out) {
    for (eng::Transform* child : parent.Children()) {
        // The search does not go below a match: with start "slot", a "SlotIcon" inside "Slot1" is
        // not listed.
        if (StartsWithIgnoreCase(child->Object().Name(), start)) out.push_back(&child->Object());
        else CollectStartName(*child, start, out);
    }
}

bool Finite(float f) { return std::isfinite(f); }

}  // namespace

// Sets the object itself and then all its descendants.
void Extensions::SetLayerRecursively(eng::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (eng::Transform* child : object.GetTransform().Children()) SetLayerRecursively(child->Object(), layer);
}

eng::Transform* Extensions::FindDeepChild(const eng::Transform& parent, std::string_view aName) {
    return FindDeep(parent, [&](const std::string& name) { return EqualsIgnoreCase(name, aName); });
}

eng::Transform* Extensions::FindDeepChildWithStartName(const eng::Transform& parent, std::string_view startName) {
    return FindDeep(parent, [&](const std::string& name) { return StartsWithIgnoreCase(name, startName); });
}

std::vector<eng::SceneObject*> Extensions::FindDeepChildsWithStartName(const eng::Transform& parent,
                                                                       std::string_view startName) {
    std::vector<eng::SceneObject*> out;
    CollectStartName(parent, startName, out);
    return out;
}

std::vector<eng::SceneObject*> Extensions::FindChildsSameDeep(const eng::Transform& trans, std::string_view startName,
                                                              bool includeInactive) {
    std::vector<eng::SceneObject*> out;
    // This search sees inactive objects too, so one of them can decide which level is listed even
    // when includeInactive is false.
    eng::Transform* first = FindDeepChildWithStartName(trans, startName);
    if (!first || !first->Parent()) return out;
    for (eng::Transform* sibling : first->Parent()->Children()) {
        const eng::SceneObject& obj = sibling->Object();
        if (!includeInactive && !obj.ActiveSelf()) continue;
        // Unlike the search above, this comparison respects letter case: start "item" can find the
        // level through "Item1" but then lists only names beginning with "item".
        if (obj.Name().starts_with(startName)) out.push_back(&sibling->Object());
    }
    return out;
}

// Counts direct children only, by their own active flag, so an inactive parent does not change the
// result.
int Extensions::GetChildCount(const eng::Transform& trans, bool includeInactive) {
    if (includeInactive) return int(trans.ChildCount());
    int count = 0;
    for (eng::Transform* child : trans.Children())
        if (child->Object().ActiveSelf()) ++count;
    return count;
}

// One NaN or infinite component is enough to fail. The length is not checked, so an all-zero
// quaternion passes.
bool Extensions::IsValid(eng::Quat q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
bool Extensions::IsValid(eng::Vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

// The axis runs through the origin. For direction (2, 0, 0) and point (3, 4, 0), the unit axis
// gives a dot product of 3 and the result (3, 0, 0). Passing isNormalized for a direction of
// another length scales the result wrongly.
eng::Vec3 Extensions::NearestPointOnAxis(eng::Vec3 axisDirection, eng::Vec3 point, bool isNormalized) {
    if (!isNormalized) axisDirection = axisDirection.Normalized();
    return axisDirection * eng::Vec3::Dot(point, axisDirection);
}

eng::Vec3 Extensions::NearestPointOnLine(eng::Vec3 lineDirection, eng::Vec3 point, eng::Vec3 pointOnLine,
                                         bool isNormalized) {
    if (!isNormalized) lineDirection = lineDirection.Normalized();
    // Measured from pointOnLine and shifted back: for the x direction through (0, 1, 0), the point
    // (3, 4, 0) gives (3, 1, 0).
    return pointOnLine + lineDirection * eng::Vec3::Dot(point - pointOnLine, lineDirection);
}

void Extensions::UpdatePivot(eng::Image& image, float scale) {
    eng::Sprite* picture = image.sprite.Get();
    eng::RectTransform* rect = image.Rect();
    // Without a sprite or a rect, nothing is changed.
    if (!picture || !rect) return;
    // Zeroing the position after the pivot is set puts the picture's own pivot on the anchor. A
    // 200 by 100 picture at scale 0.5 then gets the size 100 by 50.
    rect->SetPivot(picture->pivot);
    rect->SetAnchoredPosition({0, 0});
    rect->SetSize({float(picture->Width()) * scale, float(picture->Height()) * scale});
}

}  // namespace framework
