/*
 * Animates a character and draws it from simple shapes. SetPose() picks the pose and restarts its
 * clock, Update() advances the stride and calls the footstep listeners while the pose is Running,
 * and Draw() turns pose, clock and stride into a Figure and paints it from the shadow up to the
 * eyes and stars. The drawing helpers share ctx.path and the per-thread Scratch() outlines, so a
 * shape has to be filled before the next helper is called, as that one may clear the path.
 */
#include "match/view/CharacterView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Colors.h"
#include "engine/render/Shapes.h"

using namespace engine;

namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

// Where the parts of the figure are, in units of the character's radius, local x right and
// z forward. Poses are made of these and blended into each other.
struct Figure {
    Vector2 body;
    Vector2 bodyRadii;
    Vector2 head;
    float headRadius = 0.52f;
    std::array<Vector2, 2> hands;
    std::array<Vector2, 2> feet;
    float lean = 0.0f;   // degrees the whole figure turns
    float lying = 0.0f;  // 0 standing, 1 flat on its back
};

Vector2 Lerp2(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Mixes two poses field by field: t = 0 gives a, t = 1 gives b. A field added to Figure has to be
// mixed here too, or a blended pose falls back to its default. t is not limited here; Draw()
// passes it through Smooth() first.
Figure Blend(const Figure& a, const Figure& b, float t) {
    Figure f;
    f.body = Lerp2(a.body, b.body, t);
    f.bodyRadii = Lerp2(a.bodyRadii, b.bodyRadii, t);
    f.head = Lerp2(a.head, b.head, t);
    f.headRadius = a.headRadius + (b.headRadius - a.headRadius) * t;
    for (size_t i = 0; i < 2; ++i) {
        f.hands[i] = Lerp2(a.hands[i], b.hands[i], t);
        f.feet[i] = Lerp2(a.feet[i], b.feet[i], t);
    }
    f.lean = a.lean + (b.lean - a.lean) * t;
    f.lying = a.lying + (b.lying - a.lying) * t;
    return f;
}

// `swing` is -1..1 through a stride: feet and hands on opposite sides go opposite ways.
Figure Standing(float swing, float breath) {
    Figure f;
    f.body = {0.0f, 0.0f};
    f.bodyRadii = {1.0f + breath, 0.7f + breath};
    f.head = {0.0f, 0.06f};
    // At swing = 1 the left foot is at z 0.6 and the left hand at 0.05 - 0.38 = -0.33, the right
    // foot at -0.6 and the right hand at 0.43. At swing = 0 both pairs are level, the plain stance
    // the other poses blend with.
    f.hands = {Vector2{-1.02f, 0.05f - 0.38f * swing}, Vector2{1.02f, 0.05f + 0.38f * swing}};
    f.feet = {Vector2{-0.38f, 0.6f * swing}, Vector2{0.38f, -0.6f * swing}};
    f.lean = 6.0f * swing;
    return f;
}

Figure Sliding() {
    Figure f;
    f.body = {0.0f, 0.15f};
    f.bodyRadii = {0.8f, 1.02f};
    f.head = {0.0f, 0.95f};
    f.hands = {Vector2{-0.5f, 1.55f}, Vector2{0.5f, 1.55f}};
    f.feet = {Vector2{-0.32f, -1.05f}, Vector2{0.32f, -1.0f}};
    return f;
}

// Laid end for end against the other poses: the head is at z -1.3 and the feet at about 0.6,
// though the object still faces +z. DrawEyes() reads lying to move the eyes.
Figure Lying() {
    Figure f;
    f.body = {0.0f, -0.35f};
    f.bodyRadii = {0.8f, 1.0f};
    f.head = {0.0f, -1.3f};
    f.hands = {Vector2{-1.2f, -0.75f}, Vector2{1.2f, -0.7f}};
    f.feet = {Vector2{-0.4f, 0.62f}, Vector2{0.4f, 0.6f}};
    f.lying = 1.0f;
    return f;
}

// Eases in and out: 0.25 becomes 0.0625 * 2.5, about 0.16, and 0.5 stays 0.5. Because of the
// clamp, callers can pass elapsed time over duration unchecked: past the end the result stays 1
// and the pose is held.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Palette {
    Color body;
    Color pattern;
    Color skin;
    Color hat;
    Color accent;
    Color ink;  // eyes and marks
};

Color Outline(Color c) {
    return Shade(c, 0.42f);
}

// The outlines a figure is cut from, kept from one drawing to the next so that drawing the
// figures every frame allocates nothing once they have grown; one set per drawing thread.
struct Outlines {
    // Has to stay intact until the end of Draw(): it is filled as the body and then clipped again
    // for the pattern, so the helpers must not reuse it.
    std::vector<Vector2> body;
    std::vector<Vector2> ellipse;
    std::vector<Vector2> piece;
    Path edge;
};

Outlines& Scratch() {
    thread_local Outlines outlines;
    return outlines;
}

// Fills the outline in `path` and strokes its edge in a darker shade of `color`.
void FillOutlined(RenderContext& ctx, Color color, float outlinePx) {
    ctx.painter.FillPath(ctx.path, Paint(color));
    // Thinner edges are left out. The halo asks for 0.6 of the usual width, so at the least width
    // of 0.8 px it comes to 0.48 and gets no edge.
    if (outlinePx >= 0.6f) {
        Path& edge = Scratch().edge;
        edge.Clear();
        for (int i = 0; i < ctx.path.contourCount(); ++i) {
            edge.AddPolyline(ctx.path.contour(i), outlinePx, true);
        }
        ctx.painter.FillPath(edge, Paint(Outline(color)));
    }
}

// A round part with its outline: the part grown by the outline in a darker shade, then the
// part over it (cheaper than stroking the edge, and the same for opaque parts).
// Several at once when they share a colour (both hands, both feet).
void Blobs(RenderContext& ctx, const FloorFrame& frame, std::span<const Vector2> centers,
           Vector2 radii, Color color, float outline) {
    // All the grown shapes go down before the parts, so the dark rim of one hand can't cover the
    // other. An outline of 0 skips this pass, for parts that already have a contour under them.
    if (outline > 0.0f) {
        ctx.path.Clear();
        for (const Vector2 c : centers) {
            frame.AddEllipse(ctx.path, c, {radii.x + outline, radii.y + outline});
        }
        ctx.painter.FillPath(ctx.path, Paint(Outline(color)));
    }
    ctx.path.Clear();
    for (const Vector2 c : centers) {
        frame.AddEllipse(ctx.path, c, radii);
    }
    ctx.painter.FillPath(ctx.path, Paint(color));
}

void Blob(RenderContext& ctx, const FloorFrame& frame, Vector2 center, Vector2 radii, Color color,
          float outline) {
    Blobs(ctx, frame, std::span<const Vector2>(&center, 1), radii, color, outline);
}

void DrawPattern(RenderContext& ctx, const FloorFrame& body, std::span<const Vector2> shape,
                 Vector2 radii, SkinPattern pattern, Color color) {
    Path& path = ctx.path;
    path.Clear();
    std::vector<Vector2>& piece = Scratch().piece;
    // Cuts a box out of the body's own outline, so stripes, checks and the split end exactly at
    // the body's edge in every pose. The box is given around the body's centre.
    const auto addPiece = [&](Vector2 low, Vector2 high) {
        ClipToBox(shape, low, high, piece);
        body.AddPolygon(path, piece);
    };
    switch (pattern) {
        case SkinPattern::Solid:
            return;
        case SkinPattern::Stripes:
            for (const float z : {-0.5f, 0.0f, 0.5f}) {
                addPiece({-2.0f, (z - 0.12f) * radii.y}, {2.0f, (z + 0.12f) * radii.y});
            }
            break;
        case SkinPattern::Dots:
            // Dots are not clipped, so they have to fit by themselves: the farthest centre is
            // about 0.63 of the way to the edge, which leaves room for the radius of 0.13. One
            // placed further out could stick out of the body.
            for (const Vector2 d :
                 {Vector2{-0.5f, 0.25f}, Vector2{0.45f, 0.3f}, Vector2{0.0f, -0.35f},
                  Vector2{-0.2f, 0.05f}, Vector2{0.6f, -0.2f}, Vector2{-0.6f, -0.2f}}) {
                body.AddCircle(path, {d.x * radii.x, d.y * radii.y}, 0.13f);
            }
            break;
        case SkinPattern::Checks:
            for (int row = -2; row < 2; ++row) {
                for (int column = -2; column < 2; ++column) {
                    // Skips every other cell of the four by four grid. The bit test also holds for
                    // negative sums: -3 & 1 is 1.
                    if (((row + column) & 1) != 0) {
                        continue;
                    }
                    const float cx = 0.5f * radii.x;
                    const float cz = 0.5f * radii.y;
                    addPiece(
                        {static_cast<float>(column) * cx, static_cast<float>(row) * cz},
                        {static_cast<float>(column + 1) * cx, static_cast<float>(row + 1) * cz});
                }
            }
            break;
        case SkinPattern::Split:
            addPiece({0.0f, -2.0f}, {2.0f, 2.0f});
            break;
    }
    ctx.painter.FillPath(path, Paint(color));
}

// A five-pointed star upright on screen.
void DrawStar(RenderContext& ctx, Vector2 center, float size, Color color) {
    std::array<Vector2, 10> star;
    for (size_t i = 0; i < star.size(); ++i) {
        const float r = (i % 2 == 0 ? 1.0f : 0.45f) * size;
        const float a = TAU * static_cast<float>(i) / 10.0f;
        // Screen y points down, so minus cos puts point 0 at the top.
        star[i] = {center.x + r * std::sin(a), center.y - r * std::cos(a)};
    }
    ctx.path.Clear();
    ctx.path.AddPolygon(star);
    ctx.painter.FillPath(ctx.path, Paint(color));
}

void DrawHat(RenderContext& ctx, const FloorFrame& head, float h, HatShape shape, const Palette& p,
             float outlinePx, float time) {
    Path& path = ctx.path;
    // disc() works in head units and FillOutlined() in pixels, so the width is needed in both.
    // Draw() returns before this for tiny figures, which keeps the divisor away from zero.
    const float outline = outlinePx / head.unit();
    const auto disc = [&](Vector2 c, float r, Color color) {
        Blob(ctx, head, c, {r, r}, color, outline);
    };
    switch (shape) {
        case HatShape::None:
            return;
        case HatShape::Cap: {
            path.Clear();
            Outlines& outlines = Scratch();
            // The peak comes first and the cap's disc then hides its straight back edge. The cut
            // ellipse runs from z 0.5h to 1.3h and the disc reaches 0.92h - 0.08h = 0.84h, so on
            // the middle line the peak shows from 0.84h forward.
            Ellipse({0.0f, 0.55f * h}, {0.85f * h, 0.75f * h}, 40, outlines.ellipse);
            ClipToBox(outlines.ellipse, {-2.0f * h, 0.5f * h}, {2.0f * h, 2.0f * h},
                      outlines.piece);
            head.AddPolygon(path, outlines.piece);
            FillOutlined(ctx, p.accent, outlinePx);
            disc({0.0f, -0.08f * h}, 0.92f * h, p.hat);
            path.Clear();
            head.AddCircle(path, {0.0f, -0.08f * h}, 0.14f * h);
            ctx.painter.FillPath(path, Paint(p.accent));
            break;
        }
        case HatShape::Beanie:
            disc({0.0f, -0.05f * h}, 0.95f * h, p.hat);
            path.Clear();
            head.AddRing(path, {0.0f, -0.05f * h}, 0.62f * h, 0.16f * h);
            ctx.painter.FillPath(path, Paint(p.accent));
            disc({0.0f, -0.05f * h}, 0.32f * h, p.accent);
            break;
        case HatShape::Crown: {
            std::array<Vector2, 10> crown;
            // Even points are the tips and odd ones the notches, with point 0 straight ahead. The
            // loop below steps by two to put a dot near each tip.
            for (size_t i = 0; i < crown.size(); ++i) {
                const float r = (i % 2 == 0 ? 0.98f : 0.7f) * h;
                const float a = TAU * static_cast<float>(i) / 10.0f;
                crown[i] = {r * std::sin(a), -0.05f * h + r * std::cos(a)};
            }
            path.Clear();
            head.AddPolygon(path, crown);
            FillOutlined(ctx, p.hat, outlinePx);
            path.Clear();
            for (size_t i = 0; i < crown.size(); i += 2) {
                head.AddCircle(path, crown[i] * 0.82f, 0.12f * h);
            }
            ctx.painter.FillPath(path, Paint(p.accent));
            path.Clear();
            head.AddCircle(path, {0.0f, -0.05f * h}, 0.3f * h);
            ctx.painter.FillPath(path, Paint(Lighten(p.hat, 0.35f)));
            break;
        }
        case HatShape::TopHat:
            // The hat is a stack seen from above: wide brim, band, then the smaller, lighter top,
            // which has to come last.
            disc({0.0f, -0.05f * h}, 1.18f * h, p.hat);
            path.Clear();
            head.AddRing(path, {0.0f, -0.05f * h}, 0.74f * h, 0.16f * h);
            ctx.painter.FillPath(path, Paint(p.accent));
            disc({0.0f, -0.05f * h}, 0.64f * h, Lighten(p.hat, 0.12f));
            break;
        case HatShape::Horns:
            for (const float side : {-1.0f, 1.0f}) {
                const Vector2 horn[] = {{side * 0.55f * h, 0.25f * h},
                                        {side * 0.75f * h, -0.2f * h},
                                        {side * 1.35f * h, 0.35f * h},
                                        {side * 1.45f * h, 0.85f * h}};
                path.Clear();
                head.AddPolygon(path, horn);
                FillOutlined(ctx, p.hat, outlinePx);
                path.Clear();
                head.AddCircle(path, {side * 0.66f * h, 0.03f * h}, 0.2f * h);
                ctx.painter.FillPath(path, Paint(p.accent));
            }
            break;
        case HatShape::Halo: {
            // glow runs through 0..1 about every 2.1 seconds, which moves the alpha between 0.25
            // and 0.40.
            const float glow = 0.5f + 0.5f * std::sin(time * 3.0f);
            ctx.painter.FillGlow(head.origin, 1.5f * h * head.unit(),
                                 WithAlpha(p.hat, 0.25f + 0.15f * glow));
            path.Clear();
            head.AddRing(path, {0.0f, 0.0f}, 1.0f * h, 0.2f * h);
            FillOutlined(ctx, p.hat, outlinePx * 0.6f);
            break;
        }
        case HatShape::Antenna:
            disc({0.0f, -0.1f * h}, 0.7f * h, p.hat);
            path.Clear();
            head.AddLine(path, {0.0f, -0.1f * h}, {0.35f * h, -0.75f * h}, 0.1f * h);
            ctx.painter.FillPath(path, Paint(Outline(p.hat)));
            disc({0.35f * h, -0.75f * h}, 0.26f * h, p.accent);
            break;
        case HatShape::Helmet:
            disc({0.0f, -0.02f * h}, 1.06f * h, p.hat);
            path.Clear();
            head.AddBox(path, {0.0f, 0.72f * h}, {1.5f * h, 0.3f * h}, 0.12f * h);
            ctx.painter.FillPath(path, Paint(p.accent));
            path.Clear();
            head.AddBox(path, {0.0f, -0.15f * h}, {0.22f * h, 1.3f * h}, 0.1f * h);
            ctx.painter.FillPath(path, Paint(Shade(p.hat, 0.8f)));
            break;
    }
}

void DrawEyes(RenderContext& ctx, const FloorFrame& head, const Figure& f, CharacterPose pose,
              Color ink) {
    Path& path = ctx.path;
    const float h = f.headRadius;
    // Standing, the eyes are at z (0.3 + 0.22)h = 0.52h; lying, at (0.08 + 0.22)h = 0.30h, nearer
    // the middle of the head. As lying is blended, the eyes glide between the two.
    const float forward = 0.3f - 0.22f * f.lying;
    const Vector2 eyes[] = {{-0.34f * h, forward * h + 0.22f * h},
                            {0.34f * h, forward * h + 0.22f * h}};
    // These marks follow the pose and not the blend, so they appear at once when the fall begins,
    // and StandingUp has open eyes from its first moment.
    if (pose == CharacterPose::Dead || pose == CharacterPose::Fallen) {
        path.Clear();
        for (const Vector2 eye : eyes) {
            if (pose == CharacterPose::Dead) {
                const float d = 0.12f * h;
                head.AddLine(path, {eye.x - d, eye.y - d}, {eye.x + d, eye.y + d}, 0.07f);
                head.AddLine(path, {eye.x - d, eye.y + d}, {eye.x + d, eye.y - d}, 0.07f);
            } else {
                head.AddRing(path, eye, 0.1f * h, 0.05f);
            }
        }
        ctx.painter.FillPath(path, Paint(ink));
        return;
    }
    // White eyes with dark pupils looking ahead: they read on any hat and any skin.
    path.Clear();
    for (const Vector2 eye : eyes) {
        head.AddEllipse(path, eye, {0.24f * h, 0.28f * h});
    }
    ctx.painter.FillPath(path, Paint(Color::white()));
    path.Clear();
    for (const Vector2 eye : eyes) {
        head.AddCircle(path, {eye.x, eye.y + 0.1f * h}, 0.13f * h);
    }
    ctx.painter.FillPath(path, Paint(ink));
}

}  // namespace

void CharacterView::SetPose(CharacterPose pose) {
    // Lets a caller set the pose every frame: without this the clock would restart each time and a
    // blend would never get past its start.
    if (pose == pose_) {
        return;
    }
    pose_ = pose;
    poseStart_ = Time::time();
}

float CharacterView::poseTime() const {
    return Time::time() - poseStart_;
}

int CharacterView::AddFootstepListener(std::function<void()> listener) {
    // The id stored is the id returned, since nextListener_ rises after both uses. Ids start at 1
    // and are not given out again after a removal.
    footstepListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void CharacterView::RemoveFootstepListener(int id) {
    if (notifyingFootstep_) {
        // Taken out after the step: the list is being gone through by position.
        for (auto& [listenerId, listener] : footstepListeners_) {
            if (listenerId == id) {
                // Emptied in place so the other entries keep their positions; Update() skips empty
                // entries and erases them after the step. An id that is not in the list changes
                // nothing.
                listener = nullptr;
            }
        }
        return;
    }
    std::erase_if(footstepListeners_, [id](const auto& entry) { return entry.first == id; });
}

void CharacterView::OnEnable() {
    // Restarts the clock but keeps the pose, so a view enabled while Fallen plays the fall again
    // from standing.
    poseStart_ = Time::time();
}

void CharacterView::Update() {
    if (pose_ != CharacterPose::Running) {
        // A new run starts with the feet level, and the first footfall comes a quarter cycle
        // later.
        stride_ = 0.0f;
        return;
    }
    const float before = stride_;
    // 3.2 * 0.5 gives 1.6 cycles a second, with two footfalls in each. The count below goes up as
    // stride_ passes 0.25, 0.75 and 1.25, where sin(stride_ * TAU) in Draw() is 1 or -1. A long
    // frame can pass several of these, and the loop raises each one.
    stride_ += Time::deltaTime() * STEPS_PER_SECOND * 0.5f;
    // A footfall at every half cycle, when one foot is fully forward.
    const auto steps = static_cast<int>(std::floor(stride_ * 2.0f + 0.5f)) -
                       static_cast<int>(std::floor(before * 2.0f + 0.5f));
    for (int i = 0; i < steps; ++i) {
        // By position and without a copy: a running figure steps several times a second, and
        // a copy of the listeners would allocate at every step. A listener added meanwhile
        // hears this step too; one removed meanwhile is skipped and taken out afterwards.
        notifyingFootstep_ = true;
        for (size_t j = 0; j < footstepListeners_.size(); ++j) {
            if (footstepListeners_[j].second) {
                // A copy of the one call: the list may grow (and move) while it runs.
                const std::function<void()> listener = footstepListeners_[j].second;
                listener();
            }
        }
        notifyingFootstep_ = false;
        // Runs once the flag is cleared and no position is in use. It drops what
        // RemoveFootstepListener() emptied, and also a listener that was empty when added.
        std::erase_if(footstepListeners_, [](const auto& entry) { return !entry.second; });
    }
}

float CharacterView::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    // The factor has to cover the figure at its widest. Lying, the head is 1.3 out, the stars
    // circle up to 0.72 from it and are 0.2 in size: 2.22 in all. A pose or hat that reaches
    // further needs a larger factor.
    return radius * 2.3f * std::max(std::abs(s.x), std::abs(s.z)) * HeightScale(elevation());
}

void CharacterView::Draw(RenderContext& ctx) const {
    const float t = poseTime();
    Figure f;
    switch (pose_) {
        case CharacterPose::Idle:
            f = Standing(0.0f, 0.02f * std::sin(Time::time() * 2.5f));
            break;
        case CharacterPose::Running:
            f = Standing(std::sin(stride_ * TAU), 0.0f);
            break;
        case CharacterPose::Sliding:
            // The blend starts from plain standing whatever was shown before, and is over after
            // 0.08 seconds.
            f = Blend(Standing(0.0f, 0.0f), Sliding(), Smooth(t / 0.08f));
            break;
        case CharacterPose::Fallen:
        case CharacterPose::Dead:
            f = Blend(Standing(0.0f, 0.0f), Lying(), Smooth(t / 0.22f));
            break;
        case CharacterPose::StandingUp:
            f = Blend(Lying(), Standing(0.0f, 0.0f), Smooth(t / STAND_UP_SECONDS));
            break;
    }

    // A copy of the view's colours: a dead character is greyed in the copy, so the fields keep the
    // skin's real ones.
    Palette p{bodyColor, patternColor,   skinColor,
              hatColor,  hatAccentColor, Color(0.12f, 0.1f, 0.12f)};
    if (pose_ == CharacterPose::Dead) {
        for (Color* c : {&p.body, &p.pattern, &p.skin, &p.hat, &p.accent}) {
            *c = Shade(Greyed(*c, 0.7f), 0.8f);
        }
    }

    const float lift = HeightScale(elevation());
    if (castShadow) {
        // The offset moves the shadow aside as the character rises, and y is set to 0 so that it
        // stays on the floor. It is drawn first so that the figure lies over it.
        Vector3 floor = transform().position() + ShadowOffset(elevation());
        floor.y = 0.0f;
        const FloorFrame shadow = ctx.view.FrameAt(floor, FloorHeading(transform()), radius * lift);
        ctx.painter.FillGlow(shadow.origin, 1.25f * shadow.unit(), Color(0, 0, 0, 0.35f));
    }

    // One unit of this frame is the character's radius on screen, enlarged with height, so the
    // Figure's numbers can be used as they are. The lean turns the whole frame, and bodyFrame and
    // head, derived from it, turn along.
    const FloorFrame frame = ctx.view.FrameOf(transform(), radius * lift).Moved(0, 0, f.lean);
    const float unit = frame.unit();
    if (unit < 0.5f) {
        return;
    }
    Path& path = ctx.path;
    std::vector<Vector2>& body = Scratch().body;
    Ellipse({}, f.bodyRadii, unit < 12.0f ? 20 : 40, body);
    const FloorFrame bodyFrame = frame.Moved(f.body.x, f.body.y);
    const FloorFrame head = frame.Moved(f.head.x, f.head.y);
    if (unit < 5.0f) {
        // Too small for details (a minimap): the body and the head.
        path.Clear();
        bodyFrame.AddPolygon(path, body);
        ctx.painter.FillPath(path, Paint(p.body));
        path.Clear();
        head.AddCircle(path, {}, f.headRadius);
        ctx.painter.FillPath(path, Paint(p.skin));
        return;
    }
    // 8 percent of the radius, but at least 0.8 px. The minimum takes over below unit 10, the size
    // at which hands and feet lose their outlines.
    const float outlinePx = std::max(0.8f, 0.08f * unit);
    const float outline = outlinePx / unit;
    // Hands and feet are small: below this size their outlines would be all there is.
    const float limbOutline = unit >= 10.0f ? outline : 0.0f;

    // One dark contour under the feet, the hands and the body, then each in its colour.
    path.Clear();
    if (limbOutline > 0.0f) {
        for (const Vector2 foot : f.feet) {
            frame.AddEllipse(path, foot, {0.2f + limbOutline, 0.28f + limbOutline});
        }
        for (const Vector2 hand : f.hands) {
            frame.AddCircle(path, hand, 0.24f + limbOutline);
        }
    }
    bodyFrame.AddEllipse(path, {}, {f.bodyRadii.x + outline, f.bodyRadii.y + outline});
    ctx.painter.FillPath(path, Paint(Outline(p.body)));
    // The outline is 0 as the contour is already down. The body is filled after these two, so it
    // covers the inner parts of the feet and hands.
    Blobs(ctx, frame, f.feet, {0.2f, 0.28f}, Shade(p.body, 0.5f), 0.0f);
    Blobs(ctx, frame, f.hands, {0.24f, 0.24f}, p.skin, 0.0f);
    path.Clear();
    bodyFrame.AddPolygon(path, body);
    ctx.painter.FillPath(path, Paint(p.body));
    // From 5 to 7 px per unit the hat and eyes are drawn but the body stays plain.
    if (unit >= 7.0f) {
        DrawPattern(ctx, bodyFrame, body, f.bodyRadii, pattern, p.pattern);
    }

    // The order matters from here: skin, hat over it, eyes over the hat. Eyes drawn earlier would
    // vanish under a disc such as the top hat's brim, which at 1.18h is larger than the head.
    Blob(ctx, head, {}, {f.headRadius, f.headRadius}, p.skin, outline);
    DrawHat(ctx, head, f.headRadius, hat, p, outlinePx, Time::time());
    DrawEyes(ctx, head, f, pose_, p.ink);

    if (pose_ == CharacterPose::Fallen ||
        (pose_ == CharacterPose::StandingUp && t < STAND_UP_SECONDS * 0.5f)) {
        // Stars circle the dazed head.
        const float spin = Time::time() * 4.0f;
        // The stars are placed in pixels around the head's centre, so their path stays a flat oval
        // on screen however the figure is turned. They stand a third of a turn apart and go round
        // in about 1.6 seconds.
        const Vector2 centre = head.At(0.0f, 0.0f);
        for (int i = 0; i < 3; ++i) {
            const float a = spin + TAU * static_cast<float>(i) / 3.0f;
            DrawStar(ctx,
                     {centre.x + 0.72f * unit * std::cos(a), centre.y + 0.42f * unit * std::sin(a)},
                     0.2f * unit, Color(1.0f, 0.86f, 0.2f));
        }
    }
}
