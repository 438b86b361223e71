/*
 * Positions the children of a container in a row, a column or a grid, measuring downwards from its
 * top-left corner. Each ApplyLayout gathers the children that take part, places them by their
 * current sizes, and lastly hands the total extent to Fit, which may resize the container. Groups
 * and ignore markers report a layout change when they come or go.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
// Looks at each child's own active flag, not its ancestors', and keeps sibling order.
std::vector<RectTransform*> LaidChildren(const Component& c) {
    std::vector<RectTransform*> out;
    for (Transform* t : c.GetTransform().Children()) {
        SceneObject& o = t->Object();
        if (!o.ActiveSelf() || o.Get<LayoutIgnore>()) continue;
        if (auto* r = dynamic_cast<RectTransform*>(t)) out.push_back(r);
    }
    return out;
}
float AlignOffset(ChildAlign a, float room) {
    return a == ChildAlign::Start ? 0 : a == ChildAlign::Center ? room * 0.5f : room;
}
// Puts a child's top-left corner at (x, -y) from the container's top-left corner.
void Place(RectTransform* r, float x, float y) {
    r->SetAnchors({0, 1}, {0, 1});
    Vec2 s = r->SizeDelta();
    Vec2 pv = r->Pivot();
    // The anchored position locates the pivot, and y runs upwards. A child of 100 by 40 with a
    // centred pivot, placed at x = 10, y = 20, gets (60, -40).
    r->SetAnchoredPosition({x + pv.x * s.x, -y - (1 - pv.y) * s.y});
}
// An axis that is not fitted keeps its present size.
void Fit(LayoutGroup& g, float w, float h) {
    auto* self = RectTransform::Of(g.Owner());
    if (!self) return;
    Vec2 size = self->Size();
    if (g.fitWidth) size.x = w;
    if (g.fitHeight) size.y = h;
    if (g.fitWidth || g.fitHeight) self->SetSize(size);
}
}  // namespace

void LayoutGroup::OnEnable() { RectTransform::LayoutChanged(); }
void LayoutGroup::OnDisable() { RectTransform::LayoutChanged(); }
void LayoutIgnore::OnAwake() { RectTransform::LayoutChanged(); }
void LayoutIgnore::OnDestroyed() { RectTransform::LayoutChanged(); }

void HorizontalLayoutGroup::ApplyLayout() {
    auto* self = RectTransform::Of(Owner());
    if (!self) return;
    auto kids = LaidChildren(*this);
    float x = padding.left, maxH = 0;
    for (auto* k : kids) maxH = std::max(maxH, k->SizeDelta().y);
    // When the height will be fitted, children align within the tallest one, because the container
    // gets its new height only at the end.
    float inner = fitHeight ? maxH : self->Size().y - padding.top - padding.bottom;
    for (auto* k : kids) {
        Vec2 s = k->SizeDelta();
        Place(k, x, padding.top + AlignOffset(childAlign, inner - s.y));
        x += s.x + spacing.x;
    }
    // The loop adds a spacing after the last child too, so one is taken off. Widths 50 and 30 with
    // spacing 10 and padding 5 leave x at 105, and w is 100.
    float w = kids.empty() ? padding.left + padding.right : x - spacing.x + padding.right;
    Fit(*this, w, maxH + padding.top + padding.bottom);
}

void VerticalLayoutGroup::ApplyLayout() {
    auto* self = RectTransform::Of(Owner());
    if (!self) return;
    auto kids = LaidChildren(*this);
    float y = padding.top, maxW = 0;
    for (auto* k : kids) maxW = std::max(maxW, k->SizeDelta().x);
    float inner = fitWidth ? maxW : self->Size().x - padding.left - padding.right;
    for (auto* k : kids) {
        Vec2 s = k->SizeDelta();
        Place(k, padding.left + AlignOffset(childAlign, inner - s.x), y);
        // The gap falls back to spacing.x when spacing.y is 0, so children touch only if both are
        // 0.
        y += s.y + (spacing.y != 0 ? spacing.y : spacing.x);
    }
    float gap = spacing.y != 0 ? spacing.y : spacing.x;
    float h = kids.empty() ? padding.top + padding.bottom : y - gap + padding.bottom;
    Fit(*this, maxW + padding.left + padding.right, h);
}

void GridLayoutGroup::ApplyLayout() {
    auto* self = RectTransform::Of(Owner());
    if (!self) return;
    auto kids = LaidChildren(*this);
    int cols = constraintCount;
    if (cols <= 0) {
        // n columns have only n - 1 gaps, so one extra spacing is added before dividing. A width
        // of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3 columns.
        float room = self->Size().x - padding.left - padding.right + spacing.x;
        cols = std::max(1, int(std::floor(room / (cellSize.x + spacing.x))));
    }
    // Rounds up so that a part-filled last row counts: 7 children in 3 columns make 3 rows.
    int rows = kids.empty() ? 0 : (int(kids.size()) + cols - 1) / cols;
    float usedW = cols * cellSize.x + (cols - 1) * spacing.x;
    float room = self->Size().x - padding.left - padding.right - usedW;
    // A fitted width leaves no spare room to align in. Otherwise the block of columns moves as a
    // whole, so a short last row still starts at the first column.
    float x0 = padding.left + (fitWidth ? 0 : AlignOffset(childAlign, room));
    for (size_t i = 0; i < kids.size(); ++i) {
        int c = int(i) % cols, r = int(i) / cols;
        kids[i]->SetSizeDelta(cellSize);
        Place(kids[i], x0 + c * (cellSize.x + spacing.x), padding.top + r * (cellSize.y + spacing.y));
    }
    // The width counts every column, even when there are too few children to fill one row.
    Fit(*this, usedW + padding.left + padding.right,
        rows * cellSize.y + std::max(0, rows - 1) * spacing.y + padding.top + padding.bottom);
}

}  // namespace eng
