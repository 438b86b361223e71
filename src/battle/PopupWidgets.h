#pragma once
// Small helpers the fight's popups share: finding their widgets by path in their own tree and
// showing or hiding them.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIBuilder.h"

namespace battle::popup {

// The component T on the descendant at the slash-separated path; empty when missing.
template <class T>
eng::Ref<T> Bind(eng::SceneObject& owner, const std::string& path) {
    eng::ui::Node n = eng::ui::Node::Wrap(owner).Find(path);
    return eng::Ref<T>(n ? n.Get<T>() : nullptr);
}

inline eng::Ref<eng::SceneObject> BindObject(eng::SceneObject& owner, const std::string& path) {
    return eng::Ref<eng::SceneObject>(eng::ui::Node::Wrap(owner).Find(path).Object());
}

inline void SetActive(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

inline void SetActive(const eng::Ref<eng::Button>& b, bool on) {
    if (eng::Button* button = b.Get()) button->Owner().SetActive(on);
}

inline bool ActiveInHierarchy(const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveInHierarchy(); }

}  // namespace battle::popup
