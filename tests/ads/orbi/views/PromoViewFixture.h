#pragma once
// The in-house network with its real views: the controller under a facade-like parent with
// the four templates the boot scene gives it, an event system for clicks, the image decoder,
// and campaigns kept on the device whose media are real pictures and a real video.

#include <string>
#include <vector>

#include "ads/orbi/OrbiFixture.h"
#include "ads/orbi/OrbiTemplates.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/media/MediaSamples.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiScript.h"
#include "platform/sdl/FrameBuffer.h"

namespace orbitest {

class PromoViewFixture : public OrbiFixture {
  protected:
    PromoViewFixture() {
        engine::InstallImageDecoder();
        engine::RegisterUiScriptSteps();
        engine::Screen::SetSize(540, 960);
        engine::UiInput::Driver::Reset();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GiveAdsTemplates(*MakeController(false));
    }

    ~PromoViewFixture() override { engine::Time::SetTimeScale(1.0f); }

    // Keeps `campaigns` as an earlier run would have, writes a real file for every element
    // (a video for types 6 and 7, a picture otherwise) and runs until the list is loaded.
    void Offer(const std::vector<AdsCampaign>& campaigns) {
        for (const AdsCampaign& campaign : campaigns) {
            for (const AdsElement& element : campaign.arrImages) {
                if (element.type == "6" || element.type == "7") {
                    testing_support::WriteVideo(dataDir / element.name,
                                                {.width = 160, .height = 90, .frames = 10});
                } else {
                    testing_support::WritePicture(dataDir / element.name, 64, 64, 0xFF4060E0u);
                }
            }
        }
        Keep(Collection(campaigns));
        RunToCacheLoad();
    }

    // The status reports sent so far with this act (1 shown, 2 clicked), as campId/type.
    std::vector<std::string> Reports(int act) const {
        std::vector<std::string> out;
        for (const auto& line : TraceOf("crosspromo")) {
            if (line["op"] == "status" && line["act"] == act) {
                out.push_back(line["campId"].get<std::string>() + "/" +
                              std::to_string(line["type"].get<int>()));
            }
        }
        return out;
    }

    std::vector<std::string> Attributions() const {
        std::vector<std::string> out;
        for (const auto& line : TraceOf("attribution")) {
            out.push_back(line["app"].get<std::string>() + "/" +
                          line["campaign"].get<std::string>());
        }
        return out;
    }

    // The player leaves the game for a moment and comes back.
    void LeaveAndComeBack() {
        Pump().SetPaused(true);
        Step(3);
        Pump().SetPaused(false);
        Step(1);
    }

    // The active object of that name, or null.
    static engine::GameObject* Find(const std::string& name) {
        engine::GameObject* found = nullptr;
        engine::World::Current()->ForEachObject(
            [&found, &name](engine::GameObject& object) {
                if (found == nullptr && object.name() == name && object.activeInHierarchy()) {
                    found = &object;
                }
            },
            false);
        return found;
    }
};

}  // namespace orbitest
