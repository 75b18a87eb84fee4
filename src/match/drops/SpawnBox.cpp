#include "match/drops/SpawnBox.h"

#include "engine/core/Log.h"

using namespace engine;

namespace {

// A moment for the player to look around before the box appears.
constexpr float DROP_DELAY = 0.5f;

}  // namespace

void SpawnBox::Start() {
    StartRoutine(Drop());
}

Routine SpawnBox::Drop() {
    co_await WaitForSeconds(DROP_DELAY);
    GameObject* box =
        Instantiate(supplyBoxTemplate.object, transform().position(), Quaternion::identity());
    auto* boxAir = box->GetComponent<BoxAir>();
    if (boxAir == nullptr) {
        Log::Error("Box spawner '{}' made '{}', which is no supply box", name(), box->name());
        co_return;
    }
    boxAir->Setup(ItemType::Knife);
}
