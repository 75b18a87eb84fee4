/*
 * Measures and places the children of a layout element. Sizes flow upwards through
 * PreferredSizeOf, which asks a child's own group and so recurses through nested layouts;
 * positions flow downwards through SetLayout, which hands each child to Place. Both passes collect
 * children with LayoutChildren into a list owned by the group. The fitter uses the same
 * measurement to resize its own element rather than its children.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

// Later sources override earlier ones, and a LayoutElement does so per axis. Example: a group that
// prefers 200 x 80 with a preferredWidth of 120 and a preferredHeight of -1 yields 120 x 80. Zero
// counts as a request.
Vector2 LayoutGroup::PreferredSizeOf(const RectTransform& element) {
    Vector2 size = element.size();
    if (const auto* group = element.GetComponent<LayoutGroup>();
        group != nullptr && group->enabled()) {
        size = group->PreferredSize();
    }
    if (const auto* asked = element.GetComponent<LayoutElement>(); asked != nullptr) {
        if (asked->preferredWidth >= 0.0f) {
            size.x = asked->preferredWidth;
        }
        if (asked->preferredHeight >= 0.0f) {
            size.y = asked->preferredHeight;
        }
    }
    return size;
}

// Returns the group's own scratch list, so a second call on this group refills what the caller
// holds. Measuring a nested group is fine during a loop, because that group fills its own list.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*>& out = children_;
    out.clear();
    for (const Transform* child : transform().children()) {
        GameObject* object = child->gameObject();
        auto* rect = object->GetComponent<RectTransform>();
        const auto* element = object->GetComponent<LayoutElement>();
        if (object->activeSelf() && rect != nullptr &&
            (element == nullptr || !element->ignoreLayout)) {
            out.push_back(rect);
        }
    }
    return out;
}

// Padding larger than the element gives zero, not a negative size.
Vector2 LayoutGroup::InnerSize() const {
    const auto* own = GetComponent<RectTransform>();
    const Vector2 size = own != nullptr ? own->size() : Vector2{};
    return {std::max(0.0f, size.x - padding.left - padding.right),
            std::max(0.0f, size.y - padding.top - padding.bottom)};
}

// With both anchors on the parent's upper-left corner, sizeDelta is the full size and the position
// runs from that corner to the child's pivot, y up. Example: padding left 10 and top 5, topLeft
// (0, 20), size 100 x 40 and a centred pivot give (60, -45).
void LayoutGroup::Place(RectTransform& child, Vector2 topLeft, Vector2 size) const {
    child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    child.sizeDelta = size;
    child.SetAnchoredPosition({padding.left + topLeft.x + size.x * child.pivot.x,
                               -(padding.top + topLeft.y + size.y * (1.0f - child.pivot.y))});
}

// --- vertical ------------------------------------------------------------------------------

Vector2 VerticalLayoutGroup::ChildSize(const RectTransform& child) const {
    const Vector2 preferred = PreferredSizeOf(child);
    const Vector2 current = child.size();
    Vector2 size;
    if (!childControlWidth) {
        size.x = current.x;
    } else {
        size.x = childForceExpandWidth ? InnerSize().x : preferred.x;
    }
    size.y = childControlHeight ? preferred.y : current.y;
    return size;
}

void VerticalLayoutGroup::SetLayout() {
    const std::vector<RectTransform*>& children = LayoutChildren();
    // Also keeps the unsigned size() - 1 below from wrapping.
    if (children.empty()) {
        return;
    }
    const Vector2 inner = InnerSize();
    std::vector<Vector2>& sizes = sizes_;
    sizes.clear();
    float total = spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children) {
        sizes.push_back(ChildSize(*child));
        total += sizes.back().y;
    }
    float y = 0.0f;
    // Example: two children of 60 with spacing 10 total 130; an inner height of 190 leaves 60, so
    // each grows by 30 and the stack fills the area exactly from y = 0.
    if (childControlHeight && childForceExpandHeight && total < inner.y) {
        const float extra = (inner.y - total) / static_cast<float>(children.size());
        for (Vector2& size : sizes) {
            size.y += extra;
        }
    } else {
        // A stack taller than the area starts at the top and overflows downwards, whatever the
        // alignment.
        y = std::max(0.0f, inner.y - total) * VerticalFraction(childAlignment);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const float x = (inner.x - sizes[i].x) * HorizontalFraction(childAlignment);
        Place(*children[i], {x, y}, sizes[i]);
        y += sizes[i].y + spacing;
    }
}

// An expanded width is still measured by the child's preference, not by InnerSize as in ChildSize,
// so the result does not depend on this group's current width.
Vector2 VerticalLayoutGroup::PreferredSize() const {
    const std::vector<RectTransform*>& children = LayoutChildren();
    float width = 0.0f;
    float height = children.empty() ? 0.0f : spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children) {
        const Vector2 preferred = PreferredSizeOf(*child);
        width = std::max(width, childControlWidth ? preferred.x : child->size().x);
        height += childControlHeight ? preferred.y : child->size().y;
    }
    return {width + padding.left + padding.right, height + padding.top + padding.bottom};
}

// --- grid ----------------------------------------------------------------------------------

int GridLayoutGroup::ColumnCount(int childCount) const {
    const int count = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return count;
        case Constraint::FixedRowCount:
            // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. Cells still
            // fill row by row, so there can be fewer rows than asked: 4 children make 2 rows of 2.
            return std::max(1, (childCount + count - 1) / count);
        case Constraint::Flexible:
            break;
    }
    const float step = cellSize.x + spacing.x;
    if (step <= 0.0f) {
        return 1;
    }
    // The last column needs no gap after it, so one gap is added to the width first. Example:
    // width 320, cells of 100 and gaps of 10 give 330 / 110 = 3 columns, where 320 / 110 would
    // give 2.
    return std::max(1, static_cast<int>(std::floor((InnerSize().x + spacing.x) / step)));
}

void GridLayoutGroup::SetLayout() {
    const std::vector<RectTransform*>& children = LayoutChildren();
    if (children.empty()) {
        return;
    }
    const int n = static_cast<int>(children.size());
    // Unused columns are dropped, so alignment works on the width the cells really take.
    const int columns = std::min(ColumnCount(n), n);
    const int rows = (n + columns - 1) / columns;
    const Vector2 block{
        cellSize.x * static_cast<float>(columns) + spacing.x * static_cast<float>(columns - 1),
        cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1)};
    const Vector2 inner = InnerSize();
    const Vector2 start{(inner.x - block.x) * HorizontalFraction(childAlignment),
                        std::max(0.0f, inner.y - block.y) * VerticalFraction(childAlignment)};
    for (int i = 0; i < n; ++i) {
        const Vector2 cell{static_cast<float>(i % columns), static_cast<float>(i / columns)};
        Place(*children[static_cast<size_t>(i)],
              {start.x + cell.x * (cellSize.x + spacing.x),
               start.y + cell.y * (cellSize.y + spacing.y)},
              cellSize);
    }
}

Vector2 GridLayoutGroup::PreferredSize() const {
    const int n = static_cast<int>(LayoutChildren().size());
    // A flexible grid counts its columns from its current width, so its preferred size changes
    // with that width.
    const int columns = n == 0 ? 0 : std::min(ColumnCount(n), n);
    const int rows = n == 0 ? 0 : (n + columns - 1) / columns;
    auto extent = [](int count, float cell, float gap) {
        return count == 0 ? 0.0f
                          : cell * static_cast<float>(count) + gap * static_cast<float>(count - 1);
    };
    return {extent(columns, cellSize.x, spacing.x) + padding.left + padding.right,
            extent(rows, cellSize.y, spacing.y) + padding.top + padding.bottom};
}

// --- fitter --------------------------------------------------------------------------------

void ContentSizeFitter::SetLayout() {
    auto* own = GetComponent<RectTransform>();
    if (own == nullptr) {
        return;
    }
    // Both axes use this one measurement, taken before either is changed.
    const Vector2 preferred = LayoutGroup::PreferredSizeOf(*own);
    if (horizontalFit == FitMode::PreferredSize) {
        own->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    }
    if (verticalFit == FitMode::PreferredSize) {
        own->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
    }
}

}  // namespace engine
