#pragma once
// Layout containers: place the active children in sibling order, with padding and spacing, and
// optionally grow the container to fit them. Children are anchored to the container's top-left
// corner. Laid out by the interface system every frame, children before parents.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Where the children sit along the cross axis (and along the main axis when they do not fill it).
enum class ChildAlign { Start, Center, End };

class LayoutGroup : public Component {
public:
    Padding padding;
    Vec2 spacing{0, 0};
    ChildAlign childAlign = ChildAlign::Start;
    // Resize the container along the axes to the children's extent.
    bool fitWidth = false, fitHeight = false;
    virtual void ApplyLayout() = 0;
    // A group coming or going asks for a new layout.
    void OnEnable() override;
    void OnDisable() override;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    void ApplyLayout() override;
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    void ApplyLayout() override;
};

// Cells of a fixed size, row by row; constraintCount columns (0: as many as fit the width).
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    int constraintCount = 0;
    void ApplyLayout() override;
};

// Excluded from layout (decorations inside a laid-out container).
class LayoutIgnore : public Component {
public:
    void OnAwake() override;
    void OnDestroyed() override;
};

}  // namespace eng
