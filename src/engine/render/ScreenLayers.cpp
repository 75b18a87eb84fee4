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
    bool removed = false;
};

struct Registry {
    std::vector<Layer> layers;  // sorted by order, then by when they were added
    // While the layers draw, one of them may add or remove layers: the list must not move
    // under the drawer that runs, so additions wait here and removals are only marked, both
    // settled once the frame's drawing is over.
    std::vector<Layer> added;
    bool drawing = false;
    int nextId = 1;
};

Registry& Layers() {
    static Registry registry;
    return registry;
}

void Insert(std::vector<Layer>& layers, Layer layer) {
    const auto at = std::upper_bound(layers.begin(), layers.end(), layer.order,
                                     [](int o, const Layer& l) { return o < l.order; });
    layers.insert(at, std::move(layer));
}

}  // namespace

int ScreenLayers::Add(int order, Drawer drawer) {
    Registry& r = Layers();
    const int id = r.nextId++;
    Layer layer{id, order, std::move(drawer)};
    if (r.drawing) {
        r.added.push_back(std::move(layer));
    } else {
        Insert(r.layers, std::move(layer));
    }
    return id;
}

void ScreenLayers::Remove(int id) {
    Registry& r = Layers();
    std::erase_if(r.added, [id](const Layer& layer) { return layer.id == id; });
    if (!r.drawing) {
        std::erase_if(r.layers, [id](const Layer& layer) { return layer.id == id; });
        return;
    }
    for (Layer& layer : r.layers) {
        if (layer.id == id) {
            layer.removed = true;
        }
    }
}

void ScreenLayers::DrawAll(Painter& painter) {
    Registry& r = Layers();
    r.drawing = true;
    for (const Layer& layer : r.layers) {
        if (layer.removed) {
            continue;
        }
        try {
            layer.draw(painter);
        } catch (const std::exception& e) {
            Log::Error("Screen layer {} failed to draw: {}", layer.id, e.what());
        }
    }
    r.drawing = false;
    std::erase_if(r.layers, [](const Layer& layer) { return layer.removed; });
    for (Layer& layer : r.added) {
        Insert(r.layers, std::move(layer));
    }
    r.added.clear();
}

}  // namespace engine
