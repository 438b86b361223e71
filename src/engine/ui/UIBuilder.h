#pragma once
// Brief construction of interface trees in C++:
//
//   ui::Node root = ui::Node::Wrap(canvasObject);
//   auto panel = root.Child("Panel").Anchors({0.5f, 0.5f}).Size({900, 600}).Panel("panel");
//   panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 90}).Pos({0, -20})
//        .Label("SHOP", 56, Color::White());
//   panel.Child("Buy").Size({320, 110}).Pos({0, -200}).ButtonLook("button_orange", "BUY 30 <sprite=4>")
//        .OnClick([] { ... });
//
// Screens register their tree as a stored template under "UI/" + identifier with RegisterScreen;
// its root is a full-screen rectangle.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"

namespace eng {
class Slider;
class ScrollView;
class Template;
}

namespace eng::ui {

class Node {
public:
    Node() = default;
    static Node Wrap(SceneObject& obj);
    static Node Wrap(SceneObject* obj) { return obj ? Wrap(*obj) : Node(); }

    // A new child with a rectangle transform (layer "UI").
    Node Child(const std::string& name) const;
    // A descendant by slash-separated path ("Panel/Title"); empty node when missing.
    Node Find(const std::string& path) const;

    SceneObject* Object() const { return mObj; }
    RectTransform* Rect() const { return mRt; }
    explicit operator bool() const { return mObj != nullptr; }

    const Node& Anchors(Vec2 min, Vec2 max) const;
    const Node& Anchors(Vec2 both) const { return Anchors(both, both); }
    const Node& Pivot(Vec2 p) const;
    const Node& Pos(Vec2 p) const;
    const Node& Size(Vec2 s) const;
    const Node& Stretch(float l = 0, float b = 0, float r = 0, float t = 0) const;
    const Node& Scale(float s) const;
    const Node& Rotate(float deg) const;
    const Node& Active(bool on) const;
    const Node& Layer(const std::string& layerName) const;

    // Graphics.
    Image* AddImage(const std::string& sprite = "", Color c = Color::White()) const;
    const Node& Img(const std::string& sprite, Color c = Color::White(), bool preserveAspect = false) const;
    // A sliced themed panel.
    const Node& Panel(const std::string& sprite = "panel", Color c = Color::White()) const;
    Text* AddText(const std::string& text, float size = 40, Color c = DefaultTextColor(),
                  TextAlign align = TextAlign::MiddleCenter) const;
    const Node& Label(const std::string& text, float size = 40, Color c = DefaultTextColor(),
                      TextAlign align = TextAlign::MiddleCenter) const;
    // A themed button: a sliced sprite, a caption child "Text" with an outline, a Button.
    const Node& ButtonLook(const std::string& sprite, const std::string& caption, float fontSize = 44) const;
    const Node& OnClick(std::function<void()> fn) const;

    template <class T>
    T* Add() const { return mObj->Add<T>(); }
    template <class T>
    T* Get() const { return mObj ? mObj->Get<T>() : nullptr; }

private:
    SceneObject* mObj = nullptr;
    RectTransform* mRt = nullptr;
};

// A horizontal slider with a pill track, a gold fill and a round handle, under parent.
Slider* MakeSlider(const Node& parent, const std::string& name, Vec2 pos, Vec2 size);
// A scroll view with a clipped viewport and a content child laid out vertically (or horizontally).
ScrollView* MakeScrollList(const Node& parent, const std::string& name, Vec2 pos, Vec2 size, bool vertical,
                           float spacing = 16);

// Registers a screen template under "UI/" + id; the builder fills the full-screen root.
Template* RegisterScreen(const std::string& id, std::function<void(Node root)> build, bool active = true);

}  // namespace eng::ui
