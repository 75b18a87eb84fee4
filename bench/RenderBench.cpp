// One frame of a busy match drawn into the off-screen picture at 540×960: a map's floor and
// walls, 20 characters with their name tags, bars and shadows, 10 supply boxes (half of them
// still falling under parachutes), 20 items on the floor, the player's effects, the main
// camera at the match's size and the minimap in its corner. Goal: at most 4 ms a frame.
// The argument is the number of threads that paint (1, and what the game uses here).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/CameraView.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Scenery.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WorldRenderer.h"
#include "match/map/MapData.h"
#include "match/view/BarRenderer.h"
#include "match/view/CharacterView.h"
#include "match/view/CrateRenderer.h"
#include "match/view/IconRenderer.h"
#include "match/view/ParachuteRenderer.h"
#include "match/view/ParticlePresets.h"
#include "platform/sdl/FrameBuffer.h"

namespace {

using namespace engine;

// The builders index these tables with literal sizes (`% 8`, `% 5`), so a table that shrinks or
// grows needs its modulo changed too. As 8 and 5 share no factor, skin and pattern together repeat
// only after 40 characters, and all 20 here differ.
constexpr Color SKINS[] = {{0.91f, 0.27f, 0.23f}, {0.18f, 0.5f, 0.88f},  {0.49f, 0.81f, 0.23f},
                           {0.96f, 0.77f, 0.09f}, {0.56f, 0.27f, 0.68f}, {0.24f, 0.86f, 0.69f},
                           {0.23f, 0.23f, 0.25f}, {1.0f, 0.49f, 0.71f}};
constexpr SkinPattern PATTERNS[] = {SkinPattern::Solid, SkinPattern::Stripes, SkinPattern::Dots,
                                    SkinPattern::Checks, SkinPattern::Split};
constexpr HatShape HATS[] = {HatShape::Cap,     HatShape::Beanie, HatShape::Crown,
                             HatShape::TopHat,  HatShape::Horns,  HatShape::Halo,
                             HatShape::Antenna, HatShape::Helmet};
// The order matters: BuildItem colours the first four blue and the last four, the weapons, red.
constexpr Icon ICONS[] = {Icon::Camera,   Icon::Jetpack, Icon::Shield, Icon::Lightning,
                          Icon::Chainsaw, Icon::Flame,   Icon::Knife,  Icon::Shotgun};

void BuildMap(const MapData& map) {
    for (const auto& piece : map.floor) {
        std::vector<Vector2> outline;
        // The floor is outlined in the ground plane, so the height y is dropped and z becomes the
        // outline's second coordinate.
        for (const Vector3 p : piece) {
            outline.emplace_back(p.x, p.z);
        }
        AddFloorRenderer(*GameObject::Create("Floor"), outline);
    }
    for (const MapWall& wall : map.walls) {
        GameObject* object = GameObject::Create("Wall");
        object->transform().SetPosition(wall.center);
        object->transform().SetEulerAngles({0.0f, wall.yaw, 0.0f});
        AddWallRenderer(*object, wall.size);
    }
}

// Builds one character as a root with its parts as children, so that position and turn are set
// once, on the root. The index alone decides the looks, which makes every run draw the same crowd.
void BuildCharacter(int i, Vector3 at) {
    GameObject* root = GameObject::Create("Character");
    root->transform().SetPosition(at);
    root->transform().SetEulerAngles({0.0f, static_cast<float>(i) * 37.0f, 0.0f});
    auto* shadow = GameObject::Create("Shadow", root)->AddComponent<ShapeRenderer>();
    shadow->shape = ShapeKind::Circle;
    shadow->size = {1.5f, 1.5f};
    shadow->color = Color(0.0f, 0.0f, 0.0f, 0.3f);
    shadow->softness = 0.5f;
    auto* body = GameObject::Create("Body", root)->AddComponent<CharacterView>();
    body->bodyColor = SKINS[i % 8];
    body->pattern = PATTERNS[i % 5];
    body->hat = HATS[i % 8];
    // The offset of 3 keeps the hat's colour different from the body's for every index.
    body->hatColor = SKINS[(i + 3) % 8];
    // Every fourth character stands still: 3, 7, 11, 15 and 19, leaving 15 running.
    body->SetPose(i % 4 == 3 ? CharacterPose::Idle : CharacterPose::Running);
    GameObject* tag = GameObject::Create("Name", root);
    tag->transform().SetLocalPosition({0.0f, 2.4f, 0.0f});
    // Each tag gets its own text, from "Player1131" to "Player19694", so no two characters share a
    // string.
    tag->AddComponent<TextMesh>()->text = "Player" + std::to_string(1131 + i * 977);
    GameObject* bar = GameObject::Create("SliderSlide", root);
    bar->transform().SetLocalPosition({0.0f, 1.8f, 0.0f});
    bar->AddComponent<BarRenderer>()->value = 0.5f;
    GameObject* marker = GameObject::Create("MiniMapPivot", root);
    // This layer is in the cullingMask that Match gives the minimap camera.
    marker->SetLayer(RenderLayers::MINIMAP);
    auto* sprite = marker->AddComponent<SpriteRenderer>();
    sprite->size = {2.5f, 2.5f};
    // Character 0 stands for the player and gets the blue marker; Match puts the effects at its
    // position.
    sprite->color = i == 0 ? Color(0.0f, 0.0f, 1.0f) : Color(1.0f, 0.0f, 0.0f);
}

void BuildBox(int i, Vector3 at) {
    GameObject* box = GameObject::Create("SupplyBox");
    box->transform().SetPosition(at);
    box->AddComponent<CrateRenderer>();
    // The height alone tells a falling box from a landed one: Match passes 8 or more for the first
    // five and 0.7 for the rest.
    if (at.y > 1.0f) {
        GameObject* chute = GameObject::Create("Parachute", box);
        chute->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
        chute->AddComponent<ParachuteRenderer>()->stripeColor = SKINS[i % 8];
        // The shadow has no parent: it is placed on the ground at y 0 below the box, where a child
        // would be placed relative to the box in the air.
        auto* shadow = GameObject::Create("Shadow")->AddComponent<ShapeRenderer>();
        shadow->transform().SetPosition({at.x, 0.0f, at.z});
        shadow->shape = ShapeKind::Circle;
        shadow->size = {1.6f, 1.6f};
        shadow->color = Color(0.0f, 0.0f, 0.0f, 0.35f);
        shadow->softness = 0.4f;
    }
}

void BuildItem(int i, Vector3 at) {
    GameObject* item = GameObject::Create("Item");
    item->transform().SetPosition(at);
    auto* icon = item->AddComponent<IconRenderer>();
    icon->icon = ICONS[i % 8];
    const bool weapon = i % 8 >= 4;
    icon->color = weapon ? Color(0.95f, 0.35f, 0.2f) : Color(0.2f, 0.55f, 0.95f);
    icon->glowColor = weapon ? Color(1.0f, 0.4f, 0.2f, 0.6f) : Color(0.3f, 0.7f, 1.0f, 0.6f);
}

// The whole scene and what draws it. The world is declared first, so it exists before the
// constructor body creates objects, and it is destroyed last, after the renderer and the picture.
// The constructor does all the set-up and the play, leaving only rendering for the benchmark to
// time.
struct Match {
    World world;
    FrameBuffer picture;
    WorldRenderer renderer;

    explicit Match(int threads) : picture(540, 960, threads) {
        // This must agree with the picture's size above, and comes before any camera is made or
        // frame is played.
        Screen::SetSize(540, 960);
        const MapData map = MapData::Load(std::filesystem::path(SA_ASSETS_DIR) / "maps" / "3.json");
        BuildMap(map);
        for (int i = 0; i < 20; ++i) {
            // Five columns 5 apart and four rows 6.5 apart; `i / 5` is a whole-number division,
            // which gives the row. Character 7 is in column 2, row 1, at x 0 and z -4.5.
            BuildCharacter(i, {-10.0f + static_cast<float>(i % 5) * 5.0f, 0.0f,
                               -11.0f + static_cast<float>(i / 5) * 6.5f});
        }
        for (int i = 0; i < 10; ++i) {
            // The first five hang at 8, 18, 28, 38 and 48 in a row at z 9; the others lie on the
            // floor at z -8.
            const float height = i < 5 ? 8.0f + static_cast<float>(i) * 10.0f : 0.7f;
            BuildBox(i, {-10.0f + static_cast<float>(i % 5) * 5.0f, height, i < 5 ? 9.0f : -8.0f});
        }
        for (int i = 0; i < 20; ++i) {
            // Two rows of ten: x runs from -11.5 to 11 in steps of 2.5, at z -4 and then -1.
            BuildItem(i, {-11.5f + static_cast<float>(i % 10) * 2.5f, 0.5f,
                          -4.0f + static_cast<float>(i / 10) * 3.0f});
        }
        GameObject* player = GameObject::Create("Effects");
        // The same spot as character 0, so the effects surround the player. The speed and trail
        // effects are children and take their place from this object.
        player->transform().SetPosition({-10.0f, 0.0f, -11.0f});
        player->AddComponent<ParticleEffect>()->settings = ParticlePresets::Get("Shield");
        GameObject::Create("Speed", player)->AddComponent<ParticleEffect>()->settings =
            ParticlePresets::Get("Speed");
        GameObject::Create("Trail", player)->AddComponent<ParticleEffect>()->settings =
            ParticlePresets::Get("SlideTrail");

        auto* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
        main->isMain = true;
        main->orthographicSize = 22.0f;
        main->transform().SetPosition({0.0f, 30.0f, 0.0f});
        GameObject* minimap = GameObject::Create("MiniMap Camera");
        auto* mini = minimap->AddComponent<Camera>();
        mini->orthographicSize = 24.0f;
        // The left edge 0.66 and the width 0.32 add up to 0.98, which leaves the same 0.02 margin
        // at the side as the y value does.
        mini->viewport = {0.66f, 0.02f, 0.32f, 0.2f};
        mini->depth = 1.0f;
        auto* view = minimap->AddComponent<CameraView>();
        // Both layers are needed: the default one for objects whose layer is never changed here,
        // the other for the characters' markers.
        view->cullingMask = CameraView::LayerBit(RenderLayers::DEFAULT) |
                            CameraView::LayerBit(RenderLayers::MINIMAP);
        view->borderColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
        view->borderWidth = 3.0f;
        // A second of play, so the effects are going and every component has started.
        for (int frame = 1; frame <= 60; ++frame) {
            // Time is passed as the end of each step, from 1/60 up to exactly 1.0, which is why
            // the count starts at 1. Dividing the frame number avoids the rounding error that
            // adding up steps would gather.
            world.Frame(1.0f / 60.0f, frame / 60.0);
        }
    }
};

// Renders the same standing moment over and over: the world is not advanced inside the loop, so
// every iteration has equal work and the thread counts can be compared.
void BM_RenderMatchFrame(benchmark::State& state) {
    Match match(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        match.renderer.Render(match.picture.painter());
        // Reading a pixel, here the centre of 540 by 960, makes the picture paint what Render
        // recorded. Without it the loop could time the recording and miss the painting.
        benchmark::DoNotOptimize(match.picture.PixelAt(270, 480));
    }
    // The count left by the last frame; a change in it shows that two runs did not draw the same
    // scene.
    state.counters["drawn"] = static_cast<double>(match.renderer.drawnCount());
}
// Wall-clock time is used because the painting is shared among threads: the main thread's CPU time
// would leave out the work of the others and make more threads look better than they are.
BENCHMARK(BM_RenderMatchFrame)
    ->Arg(1)
    ->Arg(SdlPainter::DefaultThreads())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
