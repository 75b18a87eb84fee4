#pragma once
// Automatic placement of an element's children: a vertical stack or a grid of equal cells,
// and an element that takes the size its layout needs (a scroll view's content). Children
// that are inactive, have no rect transform or carry a LayoutElement with ignoreLayout are
// left where they are. Layouts are arranged every frame before the pointer events and before
// drawing (Canvas::UpdateLayouts), from the canvas down, so a stack of stacks works out.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Sizes an element asks of the layout it sits in; a negative size asks for nothing.
class LayoutElement : public Component {
  public:
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    bool ignoreLayout = false;
};

class LayoutGroup : public Component {
  public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now.
    virtual void SetLayout() = 0;
    // The size that holds every child with the padding.
    virtual Vector2 PreferredSize() const = 0;

    // What `element` asks for: its LayoutElement's sizes, else its own layout's preferred
    // size, else its current size.
    static Vector2 PreferredSizeOf(const RectTransform& element);

  protected:
    // The children it places, in order. Layout runs every frame, so the list is kept and
    // refilled; it holds until the next call on this group.
    const std::vector<RectTransform*>& LayoutChildren() const;
    Vector2 InnerSize() const;
    // Puts `child` at `topLeft` (from the inner area's top-left corner, y down) with `size`.
    void Place(RectTransform& child, Vector2 topLeft, Vector2 size) const;

  private:
    mutable std::vector<RectTransform*> children_;
};

class VerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0.0f;
    // A controlled width follows the child's preferred width, or the whole inner width when
    // expanded; an uncontrolled one is left as it is (the same for heights).
    bool childControlWidth = true;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = false;

    void SetLayout() override;
    Vector2 PreferredSize() const override;

  private:
    Vector2 ChildSize(const RectTransform& child) const;

    std::vector<Vector2> sizes_;  // kept between frames, like the children's list
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    Vector2 PreferredSize() const override;
    // Cells filled row by row from the top left.
    int ColumnCount(int childCount) const;
};

class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();
};

}  // namespace engine
