/*
 * Checks reading JSON in two stages. Json::Parse and Json::ReadFile turn text or a file into a
 * document, with limits on size and nesting depth, and JsonReader then takes typed fields out of
 * it while keeping track of the path it has followed. Most tests compare error messages, since
 * these must tell a person which file, which position and which field is wrong.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include "support/ErrorOf.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "IoTestSupport.h"
#include "engine/io/AtomicFile.h"

namespace {

using engine::Json;
using engine::JsonReader;
using engine::Vector3;

using testing_support::ErrorOf;

TEST(JsonReadFileTest, MissingFilesAndParseErrorsNameTheFile) {
    iotest::ScratchDir scratch;
    const std::filesystem::path missing = scratch.Path() / "config.json";
    EXPECT_EQ(ErrorOf([&] { Json::ReadFile(missing); }),
              missing.string() + ": the file does not exist");

    const std::filesystem::path broken = scratch.Path() / "broken.json";
    engine::AtomicFile::Write(broken, "{\n  \"maxPlayer\": 5,\n  \"time\" 60\n}");
    const std::string message = ErrorOf([&] { Json::ReadFile(broken); });
    // The column is that of the last character read: in the third line the number 60 takes columns
    // 10 and 11.
    EXPECT_EQ(message, broken.string() +
                           ": parse error at line 3, column 11: syntax error while parsing object "
                           "separator - unexpected number literal; expected ':'");
    // The JSON library starts its messages with an identifier in brackets, which must be stripped.
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;

    engine::AtomicFile::Write(broken, "{\n  \"a\": 1,\n  \"b\" x\n}");
    EXPECT_NE(ErrorOf([&] { Json::ReadFile(broken); }).find("at line 3, column 7:"),
              std::string::npos);
    // rfind with position 0 can only match at the start, so a result of 0 means the message begins
    // with this text.
    EXPECT_EQ(ErrorOf([&] { Json::Parse("", "empty.json"); }).rfind("empty.json: parse error", 0),
              0u);

    // Too large for a double: the library reports it as another kind of error.
    EXPECT_EQ(
        ErrorOf([&] { Json::Parse(R"({"coin": 5E345})", "data.dat"); }).rfind("data.dat: ", 0), 0u);

    engine::AtomicFile::Write(broken, R"({"maxPlayer": 5})");
    EXPECT_EQ(Json::ReadFile(broken)["maxPlayer"], 5);
}

TEST(JsonReaderTest, ReadsNestedFieldsAndOptionalOnes) {
    const nlohmann::json map = Json::Parse(R"({
        "maxPlayer": 6, "time": 90.0, "name": "Dock", "night": false,
        "spawn": {"position": [1, 0.5, -2]},
        "walls": [{"size": 2}, {"size": 3.5}],
        "skins": [1, 4, 7]
    })",
                                           "maps/3.json");
    const JsonReader r(map, "maps/3.json");

    EXPECT_EQ(r.Int("maxPlayer"), 6);
    EXPECT_EQ(r.Int("time"), 90);  // a whole float counts as an integer
    EXPECT_EQ(r.Float("maxPlayer"), 6.0f);
    EXPECT_EQ(r.String("name"), "Dock");
    EXPECT_FALSE(r.Bool("night"));
    EXPECT_EQ(r.Object("spawn").Vec3("position"), Vector3(1.0f, 0.5f, -2.0f));

    const std::vector<JsonReader> walls = r.Array("walls");
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[1].Float("size"), 3.5f);
    // The path starts below the top level and leaves out the file name, which only error messages
    // add.
    EXPECT_EQ(walls[1].Path(), "walls[1]");
    std::vector<int> skins;
    for (const JsonReader& skin : r.Array("skins")) {
        skins.push_back(skin.AsInt());
    }
    EXPECT_EQ(skins, (std::vector<int>{1, 4, 7}));

    EXPECT_TRUE(r.Has("walls"));
    EXPECT_FALSE(r.Has("speed"));
    // From here to the Vec3 line the fields are absent, so the given default comes back; the last
    // check shows that a field that is present beats its default.
    EXPECT_EQ(r.Int("speed", 4), 4);
    EXPECT_EQ(r.Float("speed", 4.5f), 4.5f);
    EXPECT_EQ(r.String("title", "none"), "none");
    EXPECT_TRUE(r.Bool("indoor", true));
    EXPECT_EQ(r.Vec3("camera", Vector3::one()), Vector3::one());
    EXPECT_EQ(r.Int("maxPlayer", 4), 6);
}

TEST(JsonReaderTest, ErrorsNameTheFileAndTheFieldPath) {
    const nlohmann::json map = Json::Parse(R"({
        "maxPlayer": "six", "ratio": 2.5, "big": 3000000000, "small": -3000000000,
        "spawn": {"position": [1, "up", 3], "short": [1, 2], "flag": 1},
        "walls": [{"size": 1}, {"size": 2}, {"size": "wide"}],
        "list": {"a": 1}, "huge": 1e300, "name": 5, "when": null
    })",
                                           "maps/3.json");
    const JsonReader r(map, "maps/3.json");
    const nlohmann::json topArray = nlohmann::json::array({1, 2});
    // A document whose top level is an array, for the messages that have no field name to show.
    const JsonReader top(topArray, "maps/3.json");

    struct Case {
        std::function<void()> read;
        std::string expected;
    };
    // A default covers only a missing field: a present one of the wrong type still throws, and
    // null counts as present. 3000000000 is past the 32-bit maximum of 2147483647, and 1e300 fits
    // a double but not a float. The last case throws by hand because Error only builds the
    // exception, letting callers report their own rules with the same file and path.
    const std::vector<Case> cases = {
        {[&] { r.Int("time"); }, "maps/3.json: field 'time' is missing"},
        {[&] { r.Int("maxPlayer"); }, "maps/3.json: field 'maxPlayer' must be an integer"},
        {[&] { r.Int("maxPlayer", 4); }, "maps/3.json: field 'maxPlayer' must be an integer"},
        {[&] { r.Int("ratio"); }, "maps/3.json: field 'ratio' must be an integer"},
        {[&] { r.Int("big"); },
         "maps/3.json: field 'big' must be an integer from -2147483648 to 2147483647"},
        {[&] { r.Int("small"); },
         "maps/3.json: field 'small' must be an integer from -2147483648 to 2147483647"},
        {[&] { r.Float("huge"); }, "maps/3.json: field 'huge' is too large for a 32-bit float"},
        {[&] { r.Array("walls")[2].Float("size"); },
         "maps/3.json: field 'walls[2].size' must be a number"},
        {[&] { r.Array("walls")[0].Float("height"); },
         "maps/3.json: field 'walls[0].height' is missing"},
        {[&] { r.Object("spawn").Vec3("position"); },
         "maps/3.json: field 'spawn.position[1]' must be a number"},
        {[&] { r.Object("spawn").Vec3("short"); },
         "maps/3.json: field 'spawn.short' must be an array of three numbers [x, y, z]"},
        {[&] { r.Object("spawn").Bool("flag"); },
         "maps/3.json: field 'spawn.flag' must be true or false"},
        {[&] { r.Object("walls"); }, "maps/3.json: field 'walls' must be an object"},
        {[&] { r.Array("list"); }, "maps/3.json: field 'list' must be an array"},
        {[&] { r.String("name"); }, "maps/3.json: field 'name' must be a string"},
        {[&] { r.String("when", "later"); }, "maps/3.json: field 'when' must be a string"},
        {[&] { r.Array("walls")[1].Object("size"); },
         "maps/3.json: field 'walls[1].size' must be an object"},
        {[&] { top.Int("maxPlayer"); }, "maps/3.json: the top level must be an object"},
        {[&] { top.Elements()[1].String("x"); }, "maps/3.json: field '[1]' must be an object"},
        {[&] { throw r.Array("walls")[1].Error("size", "must be below 2"); },
         "maps/3.json: field 'walls[1].size' must be below 2"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expected);
        EXPECT_EQ(ErrorOf(cases[i].read), cases[i].expected) << "case " << i;
    }
}

// Repeats the opener and then the closer `depth` times. With objects the innermost value is left
// out, so callers insert "{}" after the openers, each of which is 5 characters long; that adds one
// more level.
std::string Nested(int depth, std::string_view open = "[", std::string_view close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

TEST(JsonDepthTest, NestingPastTheLimitIsAParseErrorThatSaysWhere) {
    const int limit = Json::MAX_DEPTH;
    EXPECT_NO_THROW(Json::Parse(Nested(limit), "deep.json"));
    // 63 objects and the inserted one make 64 levels, just within the limit.
    EXPECT_NO_THROW(
        Json::Parse(Nested(limit - 1, "{\"a\":", "}").insert(5 * (limit - 1), "{}"), "deep.json"));

    struct Case {
        const char* name;
        std::string text;
        const char* where;
    };
    // The position is that of the first bracket too many. For arrays it is the 65th character; for
    // objects, 64 openers of 5 characters put the inserted brace at column 321. In the last case
    // "deep", its colon and a space take 8 columns, so the 64th array opens at 72. Text after that
    // point does not matter, which is why the unclosed half reports depth and not a missing
    // bracket.
    const std::vector<Case> cases = {
        {"one array too many", Nested(limit + 1), "line 1, column 65"},
        {"objects count too", Nested(limit, "{\"a\":", "}").insert(5 * limit, "{}"),
         "line 1, column 321"},
        {"a hundred thousand levels", Nested(100'000), "line 1, column 65"},
        {"the opening half only", std::string(100'000, '['), "line 1, column 65"},
        // The object counts: its 64th array is one level too many.
        {"on a later line", "{\n\"deep\": " + Nested(limit), "line 2, column 72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ErrorOf([&] { Json::Parse(c.text, "prefs.json"); });
        EXPECT_EQ(message.rfind("prefs.json: parse error at ", 0), 0u) << message;
        EXPECT_NE(message.find(c.where), std::string::npos) << message;
        EXPECT_NE(message.find("nested deeper than 64 levels"), std::string::npos) << message;
    }
}

TEST(JsonDepthTest, BracketsInsideStringsAreText) {
    const std::string brackets(10'000, '[');
    // Depth counting has to follow string escapes: in "quote" the escaped quote does not end the
    // string, while in "back" the backslash is itself escaped and the quote after it does.
    const nlohmann::json parsed = Json::Parse(
        R"({"name": ")" + brackets + R"(", "quote": "\"[[{{", "back": "\\"})", "prefs.json");
    EXPECT_EQ(parsed["name"], brackets);
    EXPECT_EQ(parsed["quote"], "\"[[{{");
    EXPECT_EQ(parsed["back"], "\\");
}

TEST(JsonDepthTest, EveryFileTheGameShipsIsWithinTheLimits) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SA_ASSETS_DIR)) {
        if (entry.path().extension() == ".json") {
            SCOPED_TRACE(entry.path().string());
            EXPECT_NO_THROW(Json::ReadFile(entry.path()));
            ++files;
        }
    }
    // Without this a wrong or empty assets directory would let the loop pass with nothing checked.
    EXPECT_GT(files, 15u) << "the maps, the level table and the catalogues";
}

TEST(JsonReadFileTest, OnlyARegularFileUpToTheLimitIsRead) {
    iotest::ScratchDir scratch;
    const std::filesystem::path big = scratch.Path() / "big.json";
    // 102 bytes with the two brackets, so a limit of 102 is just enough and 101 is one too few.
    engine::AtomicFile::Write(big, "[" + std::string(100, ' ') + "]");
    EXPECT_NO_THROW(Json::ReadFile(big, 102));
    EXPECT_NE(ErrorOf([&] { Json::ReadFile(big, 101); }).find("larger than 101 bytes"),
              std::string::npos);
    // Named on a command line, a link is fine; what it points to must still be a file.
    const std::filesystem::path link = scratch.Path() / "link.json";
    std::filesystem::create_symlink(big, link);
    EXPECT_NO_THROW(Json::ReadFile(link));
    EXPECT_NE(ErrorOf([&] { Json::ReadFile(scratch.Path()); }).find("it is a directory"),
              std::string::npos);
}

}  // namespace
