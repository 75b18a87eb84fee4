// Screen layers added and removed by a layer while the frame's layers draw: the one drawing
// is never pulled from under itself, a removed layer draws no more (not even later in the same
// frame), and a new one draws from the next frame on, in its place by order.

#include "engine/render/ScreenLayers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/RecordingPainter.h"

namespace {

using engine::ScreenLayers;

class ScreenLayersTest : public ::testing::Test {
  protected:
    ~ScreenLayersTest() override {
        for (const int id : ids) {
            ScreenLayers::Remove(id);
        }
    }
    int Add(int order, std::string name, std::function<void()> then = {}) {
        const int id = ScreenLayers::Add(order, [this, name, then](engine::Painter&) {
            drawn.push_back(name);
            if (then) {
                then();
            }
        });
        ids.push_back(id);
        return id;
    }
    std::vector<std::string> Frame() {
        drawn.clear();
        ScreenLayers::DrawAll(painter);
        return drawn;
    }

    testing_support::RecordingPainter painter{540, 960};
    std::vector<std::string> drawn;
    std::vector<int> ids;
};

TEST_F(ScreenLayersTest, ChangesMadeWhileDrawingTakeEffectSafelyAndInOrder) {
    int below = 0;
    int self = 0;
    below = Add(5, "below");
    self = Add(10, "self", [&] {
        ScreenLayers::Remove(self);
        ScreenLayers::Remove(below);
        Add(1, "added first");
        Add(20, "added on top");
    });
    Add(30, "top", [&] { ScreenLayers::Remove(ids[0]); });
    const int later = Add(40, "later");
    Add(15, "remover", [&] { ScreenLayers::Remove(later); });

    EXPECT_EQ(Frame(), (std::vector<std::string>{"below", "self", "remover", "top"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"added first", "remover", "added on top", "top"}));
}

TEST_F(ScreenLayersTest, ALayerAddedAndRemovedInTheSameFrameNeverDraws) {
    bool added = false;
    Add(10, "adder", [&] {
        if (!added) {
            added = true;
            ScreenLayers::Remove(Add(20, "gone"));
        }
    });
    EXPECT_EQ(Frame(), (std::vector<std::string>{"adder"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"adder"}));
}

}  // namespace
