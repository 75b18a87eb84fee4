// How matches play out with the player's character standing still at its spawn point: many
// headless matches through the real scenes, per level row size, each on an arena taken in
// turn from "1" to "15" with a seed of its own. For every size it prints how matches end (the
// clock or the head count, and how often the player had been put out by then), the median kills of
// a match, how many of each item are taken per match and what share of the landed items is taken,
// and how often a bot is stuck: in its normal state (not sliding, not knocked over) for 3 s without
// getting 0.5 units from where that stretch began. Stuck stretches are also listed by arena,
// since walls and play zones differ between them.
//
//     bench_balance [--matches N] [--sizes 4,6,8,10,11] [--first-seed S]
//                   [--stuck-seconds 3] [--stuck-distance 0.5]

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GameRun.h"
#include "data/LevelData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Vector3.h"
#include "match/character/CharacterBase.h"
#include "match/drops/ItemOnGround.h"
#include "match/flow/GameManager.h"
#include "match/items/ItemType.h"
#include "simulate/SimulationReport.h"
#include "simulate/TraceValues.h"

namespace {

using app::Median;
using bench_support::GameRun;
using engine::Vector3;

constexpr int ARENAS = 15;
// What counts as stuck; --stuck-seconds and --stuck-distance make it stricter or looser.
struct StuckRule {
    double seconds = 3.0;
    float distance = 0.5f;
};
// Beyond any row's clock, the revive offer and the end screen's arrival.
constexpr double MATCH_LIMIT_SECONDS = 400.0;

// The clock of the first row of each size in the level table: the row a player of that size
// meets first.
int ClockOf(int characters) {
    switch (characters) {
        case 4:
            return 60;
        case 6:
            return 85;
        case 8:
            return 110;
        case 10:
            return 135;
        default:
            return 145;
    }
}

enum class Ending { Clock, HeadCount, None };

struct MatchResult {
    Ending ending = Ending::None;
    // The player's character had left the match (killed, no revive) when it ended.
    bool playerOut = false;
    int kills = 0;
    std::map<std::string, int> taken;
    int landed = 0;
    int stuck = 0;
    // What the stuck bots were going for: an item, a character, their roaming point.
    int stuckOnItem = 0;
    int stuckOnPrey = 0;
    // Roaming to a point too far from the walkable floor to be put on it.
    int stuckOffFloor = 0;
    double botSeconds = 0.0;

    // Adds the counts of `other` (not its ending or whether the player was out).
    void Add(const MatchResult& other) {
        kills += other.kills;
        for (const auto& [item, count] : other.taken) {
            taken[item] += count;
        }
        landed += other.landed;
        stuck += other.stuck;
        stuckOnItem += other.stuckOnItem;
        stuckOnPrey += other.stuckOnPrey;
        stuckOffFloor += other.stuckOffFloor;
        botSeconds += other.botSeconds;
    }
};

// A bot's current stretch: where it began and when.
struct Stretch {
    bool open = false;
    Vector3 from;
    double since = 0.0;
};

MatchResult PlayMatch(const std::string& arena, int characters, uint64_t seed,
                      const StuckRule& rule) {
    MatchResult result;
    const int listener = engine::Trace::AddListener([&result](const engine::Trace::Line& line) {
        if (line["kind"].get_ref<const std::string&>() != "bus") {
            return;
        }
        const std::string& type = line["type"].get_ref<const std::string&>();
        if (type == "OnCharacterKilled") {
            ++result.kills;
        } else if (type == "OnTakeItem") {
            ++result.taken[TracedEnumName(line["data"][0])];
        } else if (type == "OnSpawnItemOnGround") {
            ++result.landed;
        }
    });
    GameRun run(arena, LevelData{1, ClockOf(characters), characters}, seed);
    std::map<const CharacterBase*, Stretch> stretches;
    while (run.Seconds() < MATCH_LIMIT_SECONDS) {
        run.Frame();
        if (!GameManager::HasInstance()) {
            continue;
        }
        const GameManager& match = *GameManager::Instance();
        if (match.GameState() == GameState::End) {
            result.ending = match.TimeLeft() > 0.0f ? Ending::HeadCount : Ending::Clock;
            result.playerOut = std::find(match.charactersAlive.begin(), match.charactersAlive.end(),
                                         match.Player()) == match.charactersAlive.end();
            break;
        }
        if (match.GameState() != GameState::Play) {
            continue;
        }
        // Game time: the revive offer stops the clock, and nobody moves while it is up.
        const double now = engine::Time::time();
        for (const CharacterBase* character : match.charactersAlive) {
            if (character->IsPlayer()) {
                continue;
            }
            result.botSeconds += engine::Time::deltaTime();
            Stretch& stretch = stretches[character];
            const Vector3 here = character->transform().position();
            if (character->state != CharacterState::Normal || character->IsSliding()) {
                stretch.open = false;
            } else if (!stretch.open || Vector3::Distance(here, stretch.from) >= rule.distance) {
                stretch = {true, here, now};
            } else if (now - stretch.since >= rule.seconds) {
                ++result.stuck;
                if (character->target && character->target->GetComponent<ItemOnGround>()) {
                    ++result.stuckOnItem;
                } else if (character->target) {
                    ++result.stuckOnPrey;
                } else if (Vector3::Distance(
                               character->GetProjectiledPositionOnNavMesh(character->targetPos),
                               here) < rule.distance) {
                    ++result.stuckOffFloor;
                }
                stretch = {true, here, now};
            }
        }
    }
    engine::Trace::RemoveListener(listener);
    return result;
}

// The whole of `text` as a number, or a one-line error naming the flag and the exit code 2.
template <class Number>
Number ParseNumber(const char* flag, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        std::fprintf(stderr, "%s: '%s' is not a number\n", flag, text.c_str());
        std::exit(2);
    }
    return value;
}

std::vector<int> ParseSizes(const std::string& text) {
    std::vector<int> sizes;
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        sizes.push_back(ParseNumber<int>("--sizes", text.substr(start, comma - start)));
        start = comma == std::string::npos ? text.size() : comma + 1;
    }
    return sizes;
}

void Report(int characters, const std::vector<MatchResult>& results,
            const std::array<int, ARENAS>& stuckByArena) {
    const double n = static_cast<double>(results.size());
    std::array<int, 3> endings{};
    int playerOut = 0;
    std::vector<int> kills;
    MatchResult all;
    for (const MatchResult& result : results) {
        ++endings[static_cast<size_t>(result.ending)];
        playerOut += result.playerOut ? 1 : 0;
        kills.push_back(result.kills);
        all.Add(result);
    }
    int takenAll = 0;
    for (const auto& [item, count] : all.taken) {
        takenAll += count;
    }
    std::printf("%d characters, %zu matches\n", characters, results.size());
    std::printf(
        "  ends: clock %.1f%%, head count %.1f%%, unfinished %.1f%%; player out by then "
        "%.1f%%\n",
        100.0 * endings[0] / n, 100.0 * endings[1] / n, 100.0 * endings[2] / n,
        100.0 * playerOut / n);
    std::printf("  kills per match: median %.1f\n", Median(kills));
    std::printf("  items taken: %.1f%% of %d landed;",
                all.landed > 0 ? 100.0 * takenAll / all.landed : 0.0, all.landed);
    for (const auto& [item, count] : all.taken) {
        std::printf(" %s %.2f", item.c_str(), count / n);
    }
    std::printf(" per match\n");
    std::printf(
        "  stuck: %d stretches (%d going for an item, %d for a character, %d for a roaming "
        "point off the floor), %.2f per bot-minute; by arena:",
        all.stuck, all.stuckOnItem, all.stuckOnPrey, all.stuckOffFloor,
        all.botSeconds > 0.0 ? 60.0 * all.stuck / all.botSeconds : 0.0);
    for (int arena = 0; arena < ARENAS; ++arena) {
        std::printf(" %d:%d", arena + 1, stuckByArena[static_cast<size_t>(arena)]);
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 200;
    std::vector<int> sizes = {4, 6, 8, 10, 11};
    uint64_t firstSeed = 1;
    StuckRule rule;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--matches") {
            matches = ParseNumber<int>("--matches", argv[i + 1]);
        } else if (flag == "--sizes") {
            sizes = ParseSizes(argv[i + 1]);
        } else if (flag == "--stuck-seconds") {
            rule.seconds = ParseNumber<double>("--stuck-seconds", argv[i + 1]);
        } else if (flag == "--stuck-distance") {
            rule.distance = ParseNumber<float>("--stuck-distance", argv[i + 1]);
        } else if (flag == "--first-seed") {
            firstSeed = ParseNumber<uint64_t>("--first-seed", argv[i + 1]);
        } else {
            std::fprintf(stderr, "unknown flag %s\n", argv[i]);
            return 2;
        }
    }
    for (const int characters : sizes) {
        std::vector<MatchResult> results;
        std::array<int, ARENAS> stuckByArena{};
        for (int i = 0; i < matches; ++i) {
            const int arena = i % ARENAS;
            results.push_back(PlayMatch(std::to_string(arena + 1), characters,
                                        firstSeed + static_cast<uint64_t>(i), rule));
            stuckByArena[static_cast<size_t>(arena)] += results.back().stuck;
        }
        Report(characters, results, stuckByArena);
    }
    return 0;
}
