#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/World.h"
#include "engine/render/CameraView.h"
#include "engine/render/Colors.h"
#include "engine/render/Painter.h"
#include "engine/render/ScreenLayers.h"

namespace engine {
namespace {

constexpr Color DEFAULT_SURFACE{0.55f, 0.57f, 0.6f};

// Walls rise toward the bottom of the screen by this much per unit of height, at most
// MAX_SIDE, the way a player reads a block seen from slightly south of straight above.
constexpr float SIDE_PER_HEIGHT = 0.3f;
constexpr float MAX_SIDE = 0.7f;

float Property(const Material& m, const char* name, float fallback) {
    const auto it = m.floats.find(name);
    return it != m.floats.end() ? it->second : fallback;
}

// The box's footprint on the floor: its corners' world (x, z), in order around it.
std::vector<Vector2> Footprint(const MeshRenderer& mesh) {
    const Transform& t = mesh.transform();
    const Vector3 lo = mesh.localBounds.min();
    const Vector3 hi = mesh.localBounds.max();
    std::vector<Vector2> out;
    for (const Vector3 corner : {Vector3(lo.x, hi.y, lo.z), Vector3(hi.x, hi.y, lo.z),
                                 Vector3(hi.x, hi.y, hi.z), Vector3(lo.x, hi.y, hi.z)}) {
        const Vector3 p = t.TransformPoint(corner);
        out.emplace_back(p.x, p.z);
    }
    return out;
}

void DrawMesh(const MeshRenderer& mesh, const WorldView& view, Painter& painter, Path& path) {
    const Material* material = mesh.material.get();
    const Color color = material != nullptr ? material->color : DEFAULT_SURFACE;
    const float height = mesh.localBounds.size().y * std::abs(mesh.transform().lossyScale().y);
    const std::vector<Vector2> footprint = Footprint(mesh);
    Vector2 top[4];
    for (size_t i = 0; i < 4; ++i) {
        top[i] = view.ToScreen({footprint[i].x, 0.0f, footprint[i].y});
    }

    const float side = std::min(MAX_SIDE, height * SIDE_PER_HEIGHT) * view.pixelsPerUnit();
    // Below a couple of pixels the side and the shadow do not read (a minimap): the top alone.
    if (height > 0.01f && side >= 2.0f) {
        const Vector2 down{0.0f, side};
        // Shadow first, falling to the bottom right, then the side as the top face's edges
        // swept down, then the top face.
        const Vector2 shadowShift = Vector2(side * 0.6f, side * 1.4f);
        path.Clear();
        for (const Vector2 p : top) {
            path.LineTo(p + shadowShift);
        }
        painter.FillPath(path, Paint(Color(0.0f, 0.0f, 0.0f, 0.22f)));
        path.Clear();
        for (int i = 0; i < 4; ++i) {
            const Vector2 a = top[i];
            const Vector2 b = top[(i + 1) % 4];
            const Vector2 quad[] = {a, b, b + down, a + down};
            path.AddPolygon(quad);
        }
        painter.FillPath(path, Paint(Shade(color, 0.62f)));
    }
    path.Clear();
    path.AddPolygon(top);
    painter.FillPath(path, Paint(color));
    if (material != nullptr) {
        const float cell = Property(*material, "cell", 2.0f);
        if (const auto it = material->colors.find("secondary");
            it != material->colors.end() && cell * view.pixelsPerUnit() >= 6.0f) {
            path.Clear();
            view.AddCheckers(path, footprint, cell);
            painter.FillPath(path, Paint(it->second));
        }
        const float outline = Property(*material, "outline", height > 0.01f ? 0.06f : 0.0f);
        if (outline * view.pixelsPerUnit() >= 0.5f) {
            path.Clear();
            path.AddPolyline(top, outline * view.pixelsPerUnit(), true);
            painter.FillPath(path, Paint(Lighten(color, 0.35f)));
        }
    }
}

}  // namespace

void WorldRenderer::Collect() {
    items_.clear();
    World* world = World::Current();
    // The plain meshes are the arena itself (floor and walls): among equal keys they go first.
    for (const MeshRenderer* mesh : world->Components<MeshRenderer>()) {
        const Bounds b = mesh->bounds();
        const SortingLayer layer = b.size().y > 0.01f ? SortingLayer::Ground : SortingLayer::Floor;
        items_.push_back({nullptr, mesh, layer, 0.0f, 0,
                          CameraView::LayerBit(mesh->gameObject()->layer()), b.center,
                          Vector2(b.extents.x, b.extents.z).magnitude() + MAX_SIDE * 2,
                          items_.size()});
    }
    for (const Renderable* renderable : world->Components<Renderable>()) {
        const Vector3 position = renderable->transform().position();
        items_.push_back({renderable, nullptr, renderable->sortingLayer, position.y,
                          renderable->sortingOrder,
                          CameraView::LayerBit(renderable->gameObject()->layer()), position,
                          renderable->BoundingRadius(), items_.size()});
    }
    // std::sort with the scene order as the last key: as stable as a stable sort, without the
    // buffer a stable sort asks for every frame.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) {
            return a.layer < b.layer;
        }
        if (a.layer == SortingLayer::Object && a.elevation != b.elevation) {
            return a.elevation < b.elevation;
        }
        if (a.order != b.order) {
            return a.order < b.order;
        }
        return a.sequence < b.sequence;
    });
}

void WorldRenderer::Render(Painter& painter) {
    drawn_ = 0;
    cameras_.clear();
    for (Camera* camera : World::Current()->Components<Camera>()) {
        // After the cameras of the same depth: those keep their scene order.
        const auto at =
            std::upper_bound(cameras_.begin(), cameras_.end(), camera,
                             [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        cameras_.insert(at, camera);
    }
    // What no camera covers is black; most frames a camera covers it all.
    const bool covered = std::any_of(cameras_.begin(), cameras_.end(), [&painter](const Camera* c) {
        const Rect r = c->PixelRect();
        return r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= static_cast<float>(painter.width()) &&
               r.y + r.height >= static_cast<float>(painter.height());
    });
    if (!covered) {
        painter.Clear(Color::black());
    }
    if (!cameras_.empty()) {
        Collect();
    }
    for (const Camera* camera : cameras_) {
        RenderCamera(painter, *camera);
    }
    ScreenLayers::DrawAll(painter);
}

void WorldRenderer::RenderCamera(Painter& painter, const Camera& camera) {
    const WorldView view(camera);
    const Rect& viewport = view.viewport();
    if (viewport.width <= 0.0f || viewport.height <= 0.0f || camera.orthographicSize <= 0.0f) {
        return;
    }
    const uint32_t mask = CameraView::MaskOf(camera);
    painter.PushClip(viewport);
    painter.FillRect(viewport, WithAlpha(camera.backgroundColor, 1.0f));
    RenderContext context{painter, view, path_};
    for (const Item& item : items_) {
        if ((item.layerBit & mask) == 0 || !view.Sees(item.position, item.radius)) {
            continue;
        }
        try {
            if (item.renderable != nullptr) {
                item.renderable->Draw(context);
            } else {
                DrawMesh(*item.mesh, view, painter, path_);
            }
            ++drawn_;
        } catch (const std::exception& e) {
            Log::Error("Drawing {} failed: {}",
                       item.renderable != nullptr ? item.renderable->gameObject()->path()
                                                  : item.mesh->gameObject()->path(),
                       e.what());
        }
    }
    if (const CameraView* extras = camera.GetComponent<CameraView>();
        extras != nullptr && extras->isActiveAndEnabled() && extras->borderWidth > 0.0f) {
        const float w = extras->borderWidth;
        painter.StrokeRect(
            {viewport.x + w * 0.5f, viewport.y + w * 0.5f, viewport.width - w, viewport.height - w},
            extras->borderColor, w);
    }
    painter.PopClip();
}

}  // namespace engine
