#include "engine/render/ScreenLayers.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Layer {
    int id;
    int order;
    ScreenLayers::Drawer draw;
};

struct Registry {
    std::vector<Layer> layers;  // sorted by order, then by when they were added
    int nextId = 1;
};

Registry& Layers() {
    static Registry registry;
    return registry;
}

}  // namespace

int ScreenLayers::Add(int order, Drawer drawer) {
    Registry& r = Layers();
    const auto at = std::upper_bound(r.layers.begin(), r.layers.end(), order,
                                     [](int o, const Layer& layer) { return o < layer.order; });
    const int id = r.nextId++;
    r.layers.insert(at, Layer{id, order, std::move(drawer)});
    return id;
}

void ScreenLayers::Remove(int id) {
    std::erase_if(Layers().layers, [id](const Layer& layer) { return layer.id == id; });
}

void ScreenLayers::DrawAll(Painter& painter) {
    // A layer may add or remove layers while it draws; walk a copy.
    const std::vector<Layer> layers = Layers().layers;
    for (const Layer& layer : layers) {
        try {
            layer.draw(painter);
        } catch (const std::exception& e) {
            Log::Error("Screen layer {} failed to draw: {}", layer.id, e.what());
        }
    }
}

}  // namespace engine
