#pragma once
// Small operations over lists, the object tree, layer masks and vectors.
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {
class Image;
}

namespace framework {

class Extensions {
public:
    Extensions() = delete;

    // ---- lists ("random" is the engine's shared generator) ----
    // Fisher-Yates from the end.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        eng::Rng& rng = eng::Runtime::Current().rng;
        for (size_t n = list.size(); n > 1; --n) {
            size_t k = size_t(rng.Range(0, int(n)));
            std::swap(list[k], list[n - 1]);
        }
    }
    template <class T>
    static T& RandomItem(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
        return list[size_t(eng::Runtime::Current().rng.Range(0, int(list.size())))];
    }
    template <class T>
    static T RemoveRandom(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Cannot remove a random item from an empty list");
        size_t index = size_t(eng::Runtime::Current().rng.Range(0, int(list.size())));
        T item = std::move(list[index]);
        list.erase(list.begin() + std::ptrdiff_t(index));
        return item;
    }

    // ---- object tree (children in their order; depth first, parent before children) ----
    static void SetLayerRecursively(eng::SceneObject& object, int layer);
    // The first descendant (the parent itself excluded) whose name equals aName, ignoring case.
    static eng::Transform* FindDeepChild(const eng::Transform& parent, std::string_view aName);
    static eng::Transform* FindDeepChildLower(const eng::Transform& parent, std::string_view aName) {
        return FindDeepChild(parent, aName);
    }
    // The same with a name that starts with startName, ignoring case.
    static eng::Transform* FindDeepChildWithStartName(const eng::Transform& parent, std::string_view startName);
    // Every matching descendant; a match is taken and not searched further.
    static std::vector<eng::SceneObject*> FindDeepChildsWithStartName(const eng::Transform& parent,
                                                                      std::string_view startName);
    // The first match's parent's children whose names start with startName (case-sensitive);
    // without includeInactive only those whose own active flag is set.
    static std::vector<eng::SceneObject*> FindChildsSameDeep(const eng::Transform& trans, std::string_view startName,
                                                             bool includeInactive);
    static int GetChildCount(const eng::Transform& trans, bool includeInactive);

    // ---- images ----
    // Fits the image's rectangle to its picture: the picture's own pivot (a sprite keeps it as a
    // fraction of its width and height already), anchored position (0, 0), and the picture's
    // pixel size times `scale`. An image without a picture or a rectangle is left alone.
    static void UpdatePivot(eng::Image& image, float scale);

    // ---- masks and vectors ----
    // Reads the mask's value as one layer index and gives that layer's one-bit mask.
    static int GetRaycastValue(int layerMask) { return int(1u << (unsigned(layerMask) & 31u)); }
    static bool IsValid(eng::Quat q);
    static bool IsValid(eng::Vec3 v);
    static eng::Vec3 NearestPointOnAxis(eng::Vec3 axisDirection, eng::Vec3 point, bool isNormalized);
    static eng::Vec3 NearestPointOnLine(eng::Vec3 lineDirection, eng::Vec3 point, eng::Vec3 pointOnLine,
                                        bool isNormalized);
};

}  // namespace framework
