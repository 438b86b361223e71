/*
 * Builds interface trees through Node, a small handle of two raw pointers that owns nothing, so
 * copies of it refer to the same object. The chained setters change that object at once and do
 * nothing on an empty node, while the calls that add components need a real one. MakeSlider and
 * MakeScrollList assemble whole controls from such nodes, and RegisterScreen wraps a builder
 * function as a template. The sprites "pill", "button_orange" and "panel" are not among the
 * engine's own, so the game's look has to register them.
 */
#include "engine/ui/UIBuilder.h"

#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace eng::ui {

Node Node::Wrap(SceneObject& obj) {
    Node n;
    n.mObj = &obj;
    // The object may have no rectangle transform, which is why the layout setters test mRt
    // separately from mObj.
    n.mRt = RectTransform::Of(obj);
    return n;
}

Node Node::Child(const std::string& name) const {
    // On an empty node the child is created without a parent.
    RectTransform* rt = RectTransform::Create(name, mObj ? &mObj->GetTransform() : nullptr);
    // The layer is set on each child rather than taken from the parent, so a parent moved by
    // Layer() does not pass its layer on.
    rt->Object().SetLayer(5);
    return Wrap(rt->Object());
}

// An empty path returns this node itself, and a missing step gives an empty node, on which the
// chained setters are harmless.
Node Node::Find(const std::string& path) const {
    if (!mObj) return {};
    Transform* t = &mObj->GetTransform();
    size_t i = 0;
    while (t && i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        t = t->Find(std::string_view(path).substr(i, j - i));
        i = j + 1;
    }
    return t ? Wrap(t->Object()) : Node();
}

const Node& Node::Anchors(Vec2 min, Vec2 max) const { if (mRt) mRt->SetAnchors(min, max); return *this; }
const Node& Node::Pivot(Vec2 p) const { if (mRt) mRt->SetPivot(p); return *this; }
const Node& Node::Pos(Vec2 p) const { if (mRt) mRt->SetAnchoredPosition(p); return *this; }
const Node& Node::Size(Vec2 s) const { if (mRt) mRt->SetSizeDelta(s); return *this; }
const Node& Node::Stretch(float l, float b, float r, float t) const { if (mRt) mRt->Stretch(l, b, r, t); return *this; }
const Node& Node::Scale(float s) const { if (mObj) mObj->GetTransform().SetLocalScale({s, s, 1}); return *this; }
const Node& Node::Rotate(float deg) const { if (mObj) mObj->GetTransform().SetLocalEulerZ(deg); return *this; }
const Node& Node::Active(bool on) const { if (mObj) mObj->SetActive(on); return *this; }
const Node& Node::Layer(const std::string& name) const {
    int l = Layers::NameToLayer(name);
    // A negative index means the name is unknown, and the object keeps its layer.
    if (mObj && l >= 0) mObj->SetLayer(l);
    return *this;
}

// Needs a non-empty node, since mObj is used without a test; Img, Panel and ButtonLook inherit
// this through their calls.
Image* Node::AddImage(const std::string& sprite, Color c) const {
    auto* img = mObj->Add<Image>();
    if (!sprite.empty()) img->SetSprite(sprite);
    img->color = c;
    return img;
}

const Node& Node::Img(const std::string& sprite, Color c, bool preserveAspect) const {
    AddImage(sprite, c)->preserveAspect = preserveAspect;
    return *this;
}

const Node& Node::Panel(const std::string& sprite, Color c) const {
    AddImage(sprite, c)->type = ImageType::Sliced;
    return *this;
}

Text* Node::AddText(const std::string& text, float size, Color c, TextAlign align) const {
    auto* t = mObj->Add<::eng::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    return t;
}

const Node& Node::Label(const std::string& text, float size, Color c, TextAlign align) const {
    AddText(text, size, c, align);
    return *this;
}

const Node& Node::ButtonLook(const std::string& sprite, const std::string& caption, float fontSize) const {
    Panel(sprite);
    if (!caption.empty()) {
        Node t = Child("Text");
        // The bottom inset of 14 against 8 at the top lifts the caption's centre by 3 units.
        t.Stretch(12, 14, 12, 8);
        auto* tx = t.AddText(caption, fontSize, DefaultTextColor());
        tx->bold = true;
        tx->wrap = false;
        tx->outlineColor = Color(0.1f, 0.08f, 0.2f, 0.85f);
        tx->outlineWidth = 2.5f;
        tx->shadowColor = Color(0, 0, 0, 0.35f);
    }
    mObj->Add<Button>();
    return *this;
}

// Connects to a Button already on the object, so it must follow ButtonLook or an added Button;
// otherwise the handler is dropped silently.
const Node& Node::OnClick(std::function<void()> fn) const {
    if (auto* b = Get<Button>()) b->OnClick.Connect(std::move(fn));
    return *this;
}

Slider* MakeSlider(const Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node s = parent.Child(name);
    s.Pos(pos).Size(size);
    s.AddImage("pill")->type = ImageType::Sliced;
    Node fillArea = s.Child("Fill Area");
    fillArea.Stretch(8, 8, 8, 8);
    Node fill = fillArea.Child("Fill");
    // Half the width matches the starting value of 0.5 set at the end.
    fill.Anchors({0, 0}, {0.5f, 1}).Size({0, 0});
    auto* fi = fill.AddImage("button_orange", Color(1, 1, 1, 1));
    fi->type = ImageType::Sliced;
    fi->borderScale = 0.5f;
    fi->raycastTarget = false;
    Node handleArea = s.Child("Handle Slide Area");
    // Insets the handle's travel by half the slider's height at both ends: with a height of 40
    // that is 20 units each, and the handle is 44 wide.
    handleArea.Stretch(size.y * 0.5f, 0, size.y * 0.5f, 0);
    Node handle = handleArea.Child("Handle");
    handle.Anchors({0.5f, 0}, {0.5f, 1}).Size({size.y * 1.1f, size.y * 0.3f});
    handle.Img("round_button", Color::White(), true);
    auto* slider = s.Add<Slider>();
    slider->fillRect = fill.Rect();
    slider->handleRect = handle.Rect();
    // Set after both rectangles are assigned, and without notifying, as this is setup and not a
    // user's change.
    slider->SetValueWithoutNotify(0.5f);
    return slider;
}

ScrollView* MakeScrollList(const Node& parent, const std::string& name, Vec2 pos, Vec2 size, bool vertical, float spacing) {
    Node root = parent.Child(name);
    root.Pos(pos).Size(size);
    auto* bg = root.AddImage("pill", Color(1, 1, 1, 0.9f));
    bg->type = ImageType::Sliced;
    Node view = root.Child("Viewport");
    view.Stretch(10, 10, 10, 10);
    view.Add<RectMask>();
    Node content = view.Child("Content");
    // Subtracting 20 matches the viewport's inset of 10 on both sides, so a 600 x 400 list starts
    // with content of 580 x 380. Anchor and pivot share the top left corner, which keeps the start
    // of the list in place when the content grows.
    content.Anchors({0, 1}).Pivot({0, 1}).Pos({0, 0}).Size({size.x - 20, size.y - 20});
    // The casts are needed because the two branches of a conditional must agree on one type, and
    // pointers to sibling classes do not convert to each other.
    LayoutGroup* lg = vertical ? static_cast<LayoutGroup*>(content.Add<VerticalLayoutGroup>())
                               : static_cast<LayoutGroup*>(content.Add<HorizontalLayoutGroup>());
    lg->spacing = {spacing, spacing};
    lg->padding = {12, 12, 12, 12};
    lg->childAlign = ChildAlign::Center;
    // The content is fitted to its children along the scrolling axis alone; the other dimension
    // keeps the size given above.
    if (vertical) lg->fitHeight = true;
    else lg->fitWidth = true;
    auto* sv = root.Add<ScrollView>();
    sv->content = content.Rect();
    sv->viewport = view.Rect();
    sv->horizontal = !vertical;
    sv->vertical = vertical;
    return sv;
}

Template* RegisterScreen(const std::string& id, std::function<void(Node root)> build, bool active) {
    // The builder is copied into the callback, so it remains usable after this call returns.
    Template* t = Assets::RegisterTemplate("UI/" + id, [build](SceneObject& root) {
        Node n = Node::Wrap(root);
        root.SetLayer(5);
        // Layer and stretch are applied before the builder runs, so it can still override them on
        // the root.
        if (n.Rect()) n.Rect()->Stretch();
        build(n);
    }, active);
    // Gives the template a root with a rectangle transform, which the stretch above relies on.
    t->makeRoot = RectTransform::Factory();
    return t;
}

}  // namespace eng::ui
