/*
 * Turns the outcomes of a batch of matches into text, JSON and a picture. Each outcome holds
 * either a record or a failure reason. Counts, averages and charts are built from the records
 * alone, while failures are listed with their reasons. Summarize gathers the totals into one JSON
 * object, and SummaryTable formats that object without seeing the outcomes, so the two must agree
 * on keys and value types. DrawReport does not use the summary: it counts again from the outcomes.
 * Nothing is kept between calls.
 */
#include "simulate/SimulationReport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include <fmt/format.h>

#include "engine/core/Camera.h"
#include "engine/core/Color.h"
#include "engine/render/Painter.h"
#include "platform/sdl/FrameBuffer.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;
using engine::Color;
using engine::Rect;
using engine::Vector2;

// The levels the progression table always names, reached or not.
constexpr int NAMED_LEVELS[] = {2, 3, 5, 10};

double Round(double value, int digits = 2) {
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

// Keeps the order of the outcomes. The pointers lead into the records inside `outcomes`, so they
// hold only while that vector lives and is not changed.
std::vector<const Json*> Played(const std::vector<MatchOutcome>& outcomes) {
    std::vector<const Json*> played;
    for (const MatchOutcome& outcome : outcomes) {
        if (outcome.record) {
            played.push_back(&*outcome.record);
        }
    }
    return played;
}

// The first match after which `reached` holds, with the minutes of play up to its end.
Json FirstMatch(const std::vector<MatchOutcome>& outcomes,
                const std::function<bool(const Json&)>& reached) {
    double seconds = 0.0;
    for (const MatchOutcome& outcome : outcomes) {
        if (!outcome.record) {
            continue;
        }
        // Added before the test, so the time of the match that gets there counts too. A failed
        // match adds no time, but the match number returned still counts it.
        seconds += outcome.record->value("duration", 0.0);
        if (reached(*outcome.record)) {
            return {{"match", outcome.match}, {"minutes", Round(seconds / 60.0, 1)}};
        }
    }
    // Becomes a JSON null, which SummaryTable prints as "not reached".
    return nullptr;
}

// Lists when each level was first reached, plus the point where all skins and all hats were owned.
// It relies on `outcomes` being in match order, since FirstMatch stops at the first hit.
Json Progression(const std::vector<MatchOutcome>& outcomes, const SimulationRun& run) {
    int top = 1;
    for (const Json* record : Played(outcomes)) {
        top = std::max(top, record->value("level", 1));
    }
    Json levels = Json::array();
    // Runs to 10 at least so that the named levels get an entry even if play stopped earlier. With
    // a top level of 4 the list is 2, 3, 4, 5 and 10, the last two with a null "reached"; with 12
    // it is every level from 2 to 12.
    for (int level = 2; level <= std::max(top, 10); ++level) {
        const bool named = std::find(std::begin(NAMED_LEVELS), std::end(NAMED_LEVELS), level) !=
                           std::end(NAMED_LEVELS);
        if (level > top && !named) {
            continue;
        }
        // At least, not equal: a match may raise the player by more than one level, and the levels
        // skipped then name that same match.
        Json entry =
            FirstMatch(outcomes, [level](const Json& r) { return r.value("level", 1) >= level; });
        levels.push_back({{"level", level}, {"reached", entry}});
    }
    // The counts are compared with the catalogue sizes in `run`, so these must be filled in before
    // the summary is made; with a size left at 0 the first played match would already pass.
    return {
        {"levels", levels},
        {"all_skins",
         FirstMatch(outcomes, [&run](const Json& r) { return r.value("skins", 0) >= run.skins; })},
        {"all_hats",
         FirstMatch(outcomes, [&run](const Json& r) { return r.value("hats", 0) >= run.hats; })}};
}

}  // namespace

// Takes its own copy, because sorting would otherwise reorder the caller's list.
double Median(std::vector<int> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // For 4, 1, 3, 2 the sorted middle index is 2, and the values at 1 and 2 give (2 + 3) / 2.0 =
    // 2.5. The divisor is a double so that the half is not cut off.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The ordered JSON type keeps keys in the order they were added, so match and seed lead the line
// and the record's fields follow in their own order. A record field with one of those two names
// would replace the value set here.
Json MatchLine(const MatchOutcome& outcome) {
    Json line{{"match", outcome.match}, {"seed", outcome.seed}};
    if (outcome.record) {
        for (const auto& [key, value] : outcome.record->items()) {
            line[key] = value;
        }
    } else {
        line["failed"] = outcome.failure;
    }
    return line;
}

// Goes over the outcomes once for the failures and once over the played records for the tallies,
// then divides. Missing record fields count as 0, false or empty, so a sparse record lowers the
// averages instead of stopping the report.
Json Summarize(const std::vector<MatchOutcome>& outcomes, const SimulationRun& run) {
    const std::vector<const Json*> played = Played(outcomes);
    // The divisor for the averages per match: played matches only, and at least 1 so that a batch
    // where all failed gives zeros instead of a division by zero.
    const double n = std::max<double>(1.0, static_cast<double>(played.size()));
    Json failed = Json::array();
    for (const MatchOutcome& outcome : outcomes) {
        if (!outcome.record) {
            failed.push_back(
                {{"match", outcome.match}, {"seed", outcome.seed}, {"reason", outcome.failure}});
        }
    }
    std::map<std::string, int> endings;
    std::map<std::string, int> items;
    std::map<std::string, int> weapons;
    std::vector<int> coins;
    int victories = 0;
    int revived = 0;
    int kills = 0;
    int asked = 0;
    int shown = 0;
    double seconds = 0.0;
    struct RowTally {
        int matches = 0;
        int victories = 0;
        int kills = 0;
        int place = 0;
        int coins = 0;
    };
    std::map<int, RowTally> rows;
    for (const Json* record : played) {
        ++endings[record->value("ending", std::string("?"))];
        // Held in a named variable on purpose: items() only refers to the object, and a temporary
        // would be gone before the loop reads it.
        const Json taken = record->value("items", Json::object());
        for (const auto& [item, count] : taken.items()) {
            items[item] += count.get<int>();
        }
        const Json killers = record->value("kills_by_weapon", Json::object());
        for (const auto& [weapon, count] : killers.items()) {
            weapons[weapon] += count.get<int>();
        }
        const bool won = record->value("victory", false);
        coins.push_back(record->value("coins", 0));
        victories += won ? 1 : 0;
        revived += record->value("revived", false) ? 1 : 0;
        kills += record->value("kills", 0);
        seconds += record->value("duration", 0.0);
        const Json ads = record->value("ads", Json::object());
        asked += ads.value("asked", 0);
        shown += ads.value("shown", 0);
        // Creates a zeroed tally the first time a row is seen. The map sorts by row number, which
        // gives the order of the report's rows.
        RowTally& row = rows[record->value("row", 0)];
        ++row.matches;
        row.victories += won ? 1 : 0;
        row.kills += record->value("kills", 0);
        row.place += record->value("place", 0);
        row.coins += record->value("coins", 0);
    }
    // Items are averaged over all played matches, also those in which none was taken: 3 taken in 4
    // matches give 0.75. The weapon kills stay plain totals.
    Json perItem = Json::object();
    for (const auto& [item, count] : items) {
        perItem[item] = Round(count / n);
    }
    Json byRow = Json::array();
    for (const auto& [row, tally] : rows) {
        // Never 0, since a row's tally exists only once a match has been counted in it. As a
        // double it also keeps the divisions below from being cut to whole numbers: 2 wins in 3
        // matches give a win rate of 0.667.
        const double m = tally.matches;
        byRow.push_back({{"row", row},
                         {"matches", tally.matches},
                         {"victories", tally.victories},
                         {"win_rate", Round(tally.victories / m, 3)},
                         {"kills", Round(tally.kills / m)},
                         {"place", Round(tally.place / m)},
                         {"coins", Round(tally.coins / m, 1)}});
    }
    const int total = std::accumulate(coins.begin(), coins.end(), 0);
    // "matches" and "matches_per_second" count failed matches as well; "played" and the averages
    // leave them out.
    Json summary{
        {"matches", outcomes.size()},
        {"played", played.size()},
        {"failed", failed},
        {"seed", run.seed},
        {"jobs", run.jobs},
        {"campaign", run.campaign},
        {"wall_seconds", Round(run.wallSeconds)},
        {"matches_per_second", run.wallSeconds > 0.0
                                   ? Round(static_cast<double>(outcomes.size()) / run.wallSeconds)
                                   : 0.0},
        {"minutes_of_play", Round(seconds / 60.0, 1)},
        {"cpu_seconds",
         {{"simulator", Round(run.simulatorCpuSeconds, 3)},
          {"matches", Round(run.matchesCpuSeconds, 3)}}},
        {"endings", endings},
        {"victories", victories},
        {"revived", revived},
        {"kills_per_match", Round(kills / n)},
        {"coins",
         {{"min", coins.empty() ? 0 : *std::min_element(coins.begin(), coins.end())},
          {"median", Median(coins)},
          {"mean", Round(total / n, 1)},
          {"max", coins.empty() ? 0 : *std::max_element(coins.begin(), coins.end())}}},
        {"items_per_match", perItem},
        {"kills_by_weapon", weapons},
        {"ads_per_match", {{"asked", Round(asked / n)}, {"shown", Round(shown / n)}}},
        {"rows", byRow},
    };
    // Only a campaign carries one save from match to match, so only there does progress build up
    // over the batch. SummaryTable looks for this key to decide whether to print the section.
    if (run.campaign) {
        summary["progression"] = Progression(outcomes, run);
    }
    return summary;
}

// Expects an object made by Summarize. Reading a key that is absent from a constant JSON object is
// not allowed, so a key renamed or dropped there must be changed here too; only "progression" is
// optional.
std::string SummaryTable(const Json& summary) {
    std::string out = fmt::format(
        "{} matches{} (seed {}, {} job{}): {} played, {} failed, in {:.1f} s ({:.2f} "
        "matches/s), {:.1f} minutes of play\n",
        summary["matches"].get<int>(), summary["campaign"].get<bool>() ? " in one campaign" : "",
        summary["seed"].get<int64_t>(), summary["jobs"].get<int>(),
        summary["jobs"].get<int>() == 1 ? "" : "s", summary["played"].get<int>(),
        summary["failed"].size(), summary["wall_seconds"].get<double>(),
        summary["matches_per_second"].get<double>(), summary["minutes_of_play"].get<double>());
    const double simulatorCpu = summary["cpu_seconds"]["simulator"].get<double>();
    const double matchesCpu = summary["cpu_seconds"]["matches"].get<double>();
    out += fmt::format(
        "processor time: {:.2f} s for the matches, {:.3f} s for the simulator's own "
        "bookkeeping ({:.2f}%)\n",
        matchesCpu, simulatorCpu, matchesCpu > 0.0 ? 100.0 * simulatorCpu / matchesCpu : 0.0);
    out += fmt::format("{:>5} {:>8} {:>5} {:>6} {:>6} {:>6} {:>7}\n", "row", "matches", "wins",
                       "win%", "kills", "place", "coins");
    for (const Json& row : summary["rows"]) {
        // The widths repeat those of the heading above. The win rate is stored as 0 to 1 and shown
        // as a percentage, 0.667 as 66.7%, and its 5 places plus the percent sign fill the
        // heading's 6.
        out += fmt::format("{:>5} {:>8} {:>5} {:>5.1f}% {:>6.2f} {:>6.2f} {:>7.1f}\n",
                           row["row"].get<int>(), row["matches"].get<int>(),
                           row["victories"].get<int>(), 100.0 * row["win_rate"].get<double>(),
                           row["kills"].get<double>(), row["place"].get<double>(),
                           row["coins"].get<double>());
    }
    // At least 1, so the shares below never divide by zero.
    const double played = std::max(1, summary["played"].get<int>());
    std::string endings;
    for (const auto& [ending, count] : summary["endings"].items()) {
        endings += fmt::format("{}{} {:.1f}%", endings.empty() ? "" : ", ", ending,
                               100.0 * count.get<int>() / played);
    }
    out += fmt::format("endings: {}; victories {}, revived {}\n", endings.empty() ? "-" : endings,
                       summary["victories"].get<int>(), summary["revived"].get<int>());
    // dump() writes each number as the JSON holds it, so the terminal shows the same digits as the
    // report without a second rounding.
    const Json& coins = summary["coins"];
    out += fmt::format("coins per match: min {}, median {}, mean {}, max {}; kills per match {}\n",
                       coins["min"].dump(), coins["median"].dump(), coins["mean"].dump(),
                       coins["max"].dump(), summary["kills_per_match"].dump());
    std::string items;
    for (const auto& [item, count] : summary["items_per_match"].items()) {
        items += fmt::format(" {} {}", item, count.dump());
    }
    std::string weapons;
    for (const auto& [weapon, count] : summary["kills_by_weapon"].items()) {
        weapons += fmt::format(" {} {}", weapon, count.dump());
    }
    out += fmt::format("items taken per match:{}\nthe player's kills by weapon:{}\n",
                       items.empty() ? " -" : items, weapons.empty() ? " -" : weapons);
    out +=
        fmt::format("ads per match: asked {}, shown {}\n", summary["ads_per_match"]["asked"].dump(),
                    summary["ads_per_match"]["shown"].dump());
    if (summary.contains("progression")) {
        const Json& progression = summary["progression"];
        const auto when = [](const Json& reached) {
            return reached.is_null()
                       ? std::string("not reached")
                       : fmt::format("match {:>4}, {:>6.1f} min of play",
                                     reached["match"].get<int>(), reached["minutes"].get<double>());
        };
        out += "progression:\n";
        for (const Json& level : progression["levels"]) {
            out += fmt::format("  level {:>2}     {}\n", level["level"].get<int>(),
                               when(level["reached"]));
        }
        out += fmt::format("  every skin   {}\n  every hat    {}\n", when(progression["all_skins"]),
                           when(progression["all_hats"]));
    }
    for (const Json& failure : summary["failed"]) {
        out += fmt::format("failed: match {} (seed {}): {}\n", failure["match"].get<int>(),
                           failure["seed"].get<int64_t>(), failure["reason"].get<std::string>());
    }
    return out;
}

namespace {

// The height must hold three charts and two gaps: 60 + 3 * 400 + 2 * 110 = 1480, and the labels
// under the last chart reach 32 further, to 1512. A fourth chart needs a taller picture.
constexpr int PICTURE_WIDTH = 1080;
constexpr int PICTURE_HEIGHT = 1560;
constexpr float MARGIN = 60.0f;
constexpr float CHART_HEIGHT = 400.0f;
constexpr float CHART_GAP = 110.0f;
constexpr Color PAPER{0.97f, 0.97f, 0.95f};
constexpr Color INK{0.15f, 0.15f, 0.2f};
constexpr Color GRID{0.8f, 0.8f, 0.82f};
constexpr Color GOLD{0.93f, 0.68f, 0.12f};
constexpr Color BLUE{0.2f, 0.45f, 0.85f};
constexpr Color GREEN{0.2f, 0.65f, 0.35f};
constexpr int COIN_BINS = 16;

void Label(engine::Painter& painter, const std::string& text, Rect box, float size,
           engine::TextAlign align = engine::TextAlign::Left, bool bold = false) {
    engine::TextStyle style;
    style.size = size;
    style.color = INK;
    style.bold = bold;
    style.align = align;
    style.verticalAlign = engine::TextVerticalAlign::Middle;
    painter.DrawText(text, box, style);
}

// A chart's frame with its title and the labels of both axes' ends; returns the plot area.
Rect Frame(engine::Painter& painter, float top, const std::string& title, const std::string& low,
           const std::string& high, const std::string& bottom, const std::string& end) {
    // The 60 to the left of the plot is for the axis labels and the 50 above it for the title. The
    // plot is thus 1080 - 120 - 60 = 900 wide and 350 high, and ends exactly CHART_HEIGHT below
    // `top`.
    const Rect plot{MARGIN + 60.0f, top + 50.0f, PICTURE_WIDTH - 2.0f * MARGIN - 60.0f,
                    CHART_HEIGHT - 50.0f};
    Label(painter, title, {MARGIN, top, PICTURE_WIDTH - 2.0f * MARGIN, 40.0f}, 30.0f,
          engine::TextAlign::Left, true);
    painter.FillRect(plot, Color::white());
    // Three inner lines at the quarters; the border drawn afterwards forms the outer edges and
    // covers the ends of the lines.
    for (int i = 1; i < 4; ++i) {
        const float y = plot.y + plot.height * static_cast<float>(i) / 4.0f;
        painter.DrawLine({plot.x, y}, {plot.x + plot.width, y}, GRID, 1.0f);
    }
    painter.StrokeRect(plot, INK, 2.0f);
    // The box is 24 high and starts 12 above the plot's edge, so the text, centred vertically,
    // sits level with that edge.
    Label(painter, high, {MARGIN - 10.0f, plot.y - 12.0f, 60.0f, 24.0f}, 20.0f,
          engine::TextAlign::Right);
    Label(painter, low, {MARGIN - 10.0f, plot.y + plot.height - 12.0f, 60.0f, 24.0f}, 20.0f,
          engine::TextAlign::Right);
    Label(painter, bottom, {plot.x, plot.y + plot.height + 6.0f, plot.width / 2.0f, 26.0f}, 20.0f);
    Label(painter, end,
          {plot.x + plot.width / 2.0f, plot.y + plot.height + 6.0f, plot.width / 2.0f, 26.0f},
          20.0f, engine::TextAlign::Right);
    return plot;
}

// Bars of `values` (each 0..1 of the plot's height) side by side.
void Bars(engine::Painter& painter, const Rect& plot, const std::vector<double>& values,
          Color color) {
    // Without this the width below would be divided by zero.
    if (values.empty()) {
        return;
    }
    const float width = plot.width / static_cast<float>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Clamped so that a value out of range cannot draw outside the plot.
        const float height = plot.height * static_cast<float>(std::clamp(values[i], 0.0, 1.0));
        // Each bar stands on the plot's lower edge, with 2 left free on both sides of its slot.
        // From 180 bars on a slot is 5 or narrower, and the minimum of 1 keeps the bars visible.
        painter.FillRect({plot.x + width * static_cast<float>(i) + 2.0f,
                          plot.y + plot.height - height, std::max(1.0f, width - 4.0f), height},
                         color);
    }
}

}  // namespace

void DrawReport(const std::vector<MatchOutcome>& outcomes, const std::filesystem::path& png) {
    engine::FrameBuffer picture(PICTURE_WIDTH, PICTURE_HEIGHT);
    engine::Painter& painter = picture.painter();
    painter.Clear(PAPER);
    const std::vector<const Json*> played = Played(outcomes);

    // Coins per match.
    std::vector<int> coins;
    for (const Json* record : played) {
        coins.push_back(record->value("coins", 0));
    }
    const int low = coins.empty() ? 0 : *std::min_element(coins.begin(), coins.end());
    // With no played match the range is taken as 0 to 1, which gives two empty bins and a chart
    // with no bars to see.
    const int high = coins.empty() ? 1 : *std::max_element(coins.begin(), coins.end());
    // Rounds up so that at most COIN_BINS bins cover every value from low to high. For 10 to 50
    // coins the width is (40 + 16) / 16 = 3, with 40 / 3 + 1 = 14 bins, and the highest value
    // falls into index 40 / 3 = 13, the last one.
    const int binWidth = std::max(1, (high - low + COIN_BINS) / COIN_BINS);
    std::vector<double> bins(static_cast<size_t>((high - low) / binWidth + 1), 0.0);
    for (const int c : coins) {
        bins[static_cast<size_t>((c - low) / binWidth)] += 1.0;
    }
    // The fullest bin fills the plot's height and its count labels the axis. The minimum of 1
    // avoids dividing by zero when all bins are empty.
    const double tallest = std::max(1.0, *std::max_element(bins.begin(), bins.end()));
    for (double& bin : bins) {
        bin /= tallest;
    }
    float top = MARGIN;
    // Frame is called as an argument, so it has finished drawing before the bars are painted over
    // its grid. The right label is the end of the last bin, not the highest payout: 10 + 3 * 14 =
    // 52 in the example above.
    Bars(painter,
         Frame(painter, top, "Coins per match", "0", fmt::format("{}", tallest),
               fmt::format("{} coins", low),
               fmt::format("{} coins", low + binWidth * static_cast<int>(bins.size()))),
         bins, GOLD);

    // The level after each match, against the matches played.
    top += CHART_HEIGHT + CHART_GAP;
    // At least one step up the scale, so a run that stays on level 1 draws along the bottom.
    int topLevel = 2;
    for (const Json* record : played) {
        topLevel = std::max(topLevel, record->value("level", 1));
    }
    const Rect levels =
        Frame(painter, top, "Level reached against matches played", "1",
              fmt::format("{}", topLevel), "match 1", fmt::format("match {}", outcomes.size()));
    std::vector<Vector2> line;
    // The steps between the first and the last match, at least 1 so that a single match does not
    // divide by zero and lands on the left edge.
    const float span = std::max(1.0f, static_cast<float>(outcomes.size()) - 1.0f);
    const float steps = static_cast<float>(std::max(1, topLevel - 1));
    for (const MatchOutcome& outcome : outcomes) {
        if (outcome.record) {
            // Placed by match number, not by position in the line, so a failed match leaves its
            // space and the line runs straight across it. Of 5 matches, the third is at 2 / 4, the
            // middle of the plot.
            const float x = levels.x + levels.width * static_cast<float>(outcome.match - 1) / span;
            const float level = static_cast<float>(outcome.record->value("level", 1) - 1);
            // Level 1 lies on the lower edge and topLevel on the upper one; y grows downwards,
            // hence the subtraction. With a top level of 5, level 3 is at 2 / 4 of the height.
            line.push_back({x, levels.y + levels.height - levels.height * level / steps});
        }
    }
    // A line through one point has no length, so a dot stands in for it.
    if (line.size() == 1) {
        painter.FillCircle(line.front(), 6.0f, BLUE);
    } else if (!line.empty()) {
        painter.StrokePolyline(line, BLUE, 4.0f, false);
    }

    // The win rate of each level row.
    top += CHART_HEIGHT + CHART_GAP;
    // Wins and matches by row. Counted again here because this function is given no summary.
    std::map<int, std::pair<int, int>> rows;
    for (const Json* record : played) {
        auto& [wins, matches] = rows[record->value("row", 0)];
        wins += record->value("victory", false) ? 1 : 0;
        ++matches;
    }
    std::vector<double> rates;
    // The map's order puts the bars in row order. They are spaced evenly whatever the row numbers:
    // rows 3 and 9 alone stand side by side, and only the first and last row are named below the
    // plot.
    for (const auto& [row, tally] : rows) {
        rates.push_back(static_cast<double>(tally.first) / tally.second);
    }
    Bars(painter,
         Frame(painter, top, "Win rate by level row", "0%", "100%",
               rows.empty() ? "" : fmt::format("row {}", rows.begin()->first),
               rows.empty() ? "" : fmt::format("row {}", rows.rbegin()->first)),
         rates, GREEN);
    // Also reached when every match failed; the picture then shows the three frames without data.
    picture.SavePng(png);
}

}  // namespace app
