/*
 * Fixes how a campaign list is turned into JSON and back, and how that JSON is wrapped in a binary
 * stream for the file on the device. The JSON tests pin the exact text written, what a reader may
 * find missing, and what it refuses with std::runtime_error. The cache tests build on them: they
 * take the text from AdsCampaignJson::Write and look for it inside the bytes of
 * AdsCampaignCache::Write. TwoCampaigns gives both groups their sample, and a test gets its own
 * copy of it, so no state passes between tests.
 */
#include "ads/orbi/AdsCampaign.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/BinaryStringStream.h"

namespace {

// The sample mixes the awkward values: a time too large for 32 bits beside a negative one, and a
// campaign with two elements beside one with none. A round trip that narrows the time or drops an
// empty list then shows up as an inequality.
AdsCampaignCollection TwoCampaigns() {
    AdsCampaignCollection collection;
    collection.code = 200;
    collection.result =
        std::vector<AdsCampaign>{{"c1",
                                  "game.one",
                                  "https://store.example/one",
                                  {{"7", "http://h/v.mp4", "one_v.mp4", "", "", ""},
                                   {"1", "http://h/i.png", "one_i.png", "", "", ""}},
                                  1700000000123},
                                 {"c2", "game.two", "https://store.example/two", {}, -5}};
    return collection;
}

TEST(AdsCampaignJson, RecordsAreWrittenWithTheirFieldsInOrder) {
    AdsCampaignStatus status{"key", "dev-1", "c1", 2, 1, 7};
    EXPECT_EQ(AdsCampaignJson::Write(status),
              R"({"appId":"key","deviceId":"dev-1","campId":"c1","os":2,"act":1,"type":7})");

    // A default collection has code 0 and an unset result, which is written as null and not as an
    // empty array.
    AdsCampaignCollection none;
    EXPECT_EQ(AdsCampaignJson::Write(none), R"({"code":0,"result":null})");

    AdsCampaignCollection one;
    one.result = std::vector<AdsCampaign>{{"c", "p", "t", {{"4", "u", "n", "", "", ""}}, 3}};
    EXPECT_EQ(AdsCampaignJson::Write(one),
              R"({"code":0,"result":[{"id":"c","pknId":"p","targetUrl":"t","arrImages":)"
              R"([{"type":"4","url":"u","name":"n","targetUrl":"","pknId":"","id":""}],)"
              R"("time":3}]})");
}

TEST(AdsCampaignJson, AWrittenCollectionReadsBackTheSame) {
    const AdsCampaignCollection collection = TwoCampaigns();
    EXPECT_EQ(AdsCampaignJson::Read(AdsCampaignJson::Write(collection)), collection);
}

TEST(AdsCampaignJson, TheServersAnswerNeedsOnlyWhatAnElementIsMadeOf) {
    // The first campaign leaves out pknId, targetUrl and time, the second has a null arrImages,
    // and "extra" is a key the reader does not know. None of these is an error: absent fields keep
    // their defaults, and null reads as an empty list.
    const AdsCampaignCollection read = AdsCampaignJson::Read(
        R"({"code":1,"result":[{"id":"c9","arrImages":[{"type":"5","url":"u","name":"n"}]},)"
        R"({"id":"c10","arrImages":null}],"extra":true})");
    EXPECT_EQ(read.code, 1);
    ASSERT_TRUE(read.result.has_value());
    ASSERT_EQ(read.result->size(), 2u);
    const AdsCampaign& first = read.result->at(0);
    EXPECT_EQ(first.id, "c9");
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(first.pknId, "");
    ASSERT_EQ(first.arrImages.size(), 1u);
    EXPECT_EQ(first.arrImages[0], (AdsElement{"5", "u", "n", "", "", ""}));
    EXPECT_TRUE(read.result->at(1).arrImages.empty());
}

TEST(AdsCampaignJson, AnAbsentOrNullResultIsNoListButAnEmptyOneIsAList) {
    EXPECT_FALSE(AdsCampaignJson::Read(R"({"code":3})").result.has_value());
    EXPECT_FALSE(AdsCampaignJson::Read(R"({"code":3,"result":null})").result.has_value());
    // An empty array must stay distinct from no array: the optional is set and holds zero
    // campaigns.
    const AdsCampaignCollection empty = AdsCampaignJson::Read(R"({"code":3,"result":[]})");
    ASSERT_TRUE(empty.result.has_value());
    EXPECT_TRUE(empty.result->empty());
}

TEST(AdsCampaignJson, HostileOrIllTypedAnswersAreRefusedWithTheirReason) {
    // The reason is matched as a substring, so a message must name the field at fault but its
    // wording may change. The numeric cases cover a fraction (1.5), an integer too wide for 32
    // bits (4294967296 is 2 to the 32nd) and a value outside 64 bits (1e300).
    const struct {
        const char* text;
        const char* reason;  // a part of the error message
    } cases[] = {
        {"<html>busy</html>", "campaign list"},
        {"", "campaign list"},
        {R"([1,2])", "object"},
        {R"({"code":"200","result":[]})", "code"},
        {R"({"code":1.5,"result":[]})", "code"},
        {R"({"code":4294967296,"result":[]})", "code"},
        {R"({"result":{"id":"c"}})", "result"},
        {R"({"result":[7]})", "result[0]"},
        {R"({"result":[{"id":5}]})", "id"},
        {R"({"result":[{"id":"c","time":"soon"}]})", "time"},
        {R"({"result":[{"id":"c","time":1e300}]})", "time"},
        {R"({"result":[{"id":"c","arrImages":"none"}]})", "arrImages"},
        {R"({"result":[{"id":"c","arrImages":[{"type":7,"url":"u","name":"n"}]}]})", "type"},
        {R"({"result":[{"id":"c","arrImages":[{"type":"7","name":"n"}]}]})", "url"},
        {R"({"result":[{"id":"c","arrImages":[{"type":"7","url":"u"}]}]})", "name"},
        {R"({"result":[{"id":"c","arrImages":[{"type":"7","url":"u","name":null}]}]})", "name"},
    };
    for (const auto& c : cases) {
        try {
            AdsCampaignJson::Read(c.text);
            // Reached when Read did not throw. ADD_FAILURE is non-fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.text << " gave: " << e.what();
        }
    }
}

TEST(AdsCampaignJson, ListsLongerThanTheLimitsAreRefused) {
    // Two campaigns pass and three do not, while a single campaign with two elements already
    // exceeds the second limit of 1. The bare {} entries also show that a campaign needs no field
    // at all.
    const AdsCampaignLimits limits{2, 1};
    EXPECT_NO_THROW(AdsCampaignJson::Read(R"({"result":[{},{}]})", limits));
    EXPECT_THROW(AdsCampaignJson::Read(R"({"result":[{},{},{}]})", limits), std::runtime_error);
    const char* twoElements = R"({"result":[{"arrImages":[{"type":"1","url":"u","name":"a"},)"
                              R"({"type":"1","url":"u","name":"b"}]}]})";
    EXPECT_THROW(AdsCampaignJson::Read(twoElements, limits), std::runtime_error);
}

TEST(AdsCampaignJson, NestingDeeperThanAnyListIsRefusedWithoutExhaustingTheStack) {
    // The brackets balance, so the text is well-formed JSON and the refusal has to come from its
    // depth or its type, not from a syntax error.
    const std::string deep =
        R"({"result":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_THROW(AdsCampaignJson::Read(deep), std::runtime_error);
}

TEST(AdsCampaignCache, TheFileHoldsTheListAsTheSaveStreamDoes) {
    const AdsCampaignCollection collection = TwoCampaigns();
    std::vector<std::uint8_t> bytes = AdsCampaignCache::Write(collection);
    const std::string json = AdsCampaignJson::Write(collection);
    // Header record, string record with its object id, then the text and the end record.
    ASSERT_GT(bytes.size(), 22u + json.size());
    // Offsets 0 to 16 are the header, 17 is the string record's tag and 18 to 21 its object id,
    // which makes the 22 bytes counted above. The length prefix follows them.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[17], 6);
    EXPECT_EQ(bytes.back(), 11);
    // The text is located from the back because the length prefix before it varies in size; the
    // one byte after it is the end record.
    EXPECT_EQ(std::string(bytes.end() - 1 - static_cast<long>(json.size()), bytes.end() - 1), json);
    EXPECT_EQ(AdsCampaignCache::Read(bytes), collection);

    // A shorter list written over a longer one leaves the old tail after the end record.
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l', 0x06, 0x00});
    // The tail contains a 6, the tag of a string record, so a reader that went on past the end
    // record would meet something that looks like more data.
    EXPECT_EQ(AdsCampaignCache::Read(bytes), collection);
}

TEST(AdsCampaignCache, DamagedFilesAreErrors) {
    const std::vector<std::uint8_t> good = AdsCampaignCache::Write(TwoCampaigns());
    // Thirty bytes reach past the 22 fixed ones and the length prefix into the text, so the prefix
    // promises more than is left.
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + 30);
    EXPECT_THROW(AdsCampaignCache::Read(cut), std::runtime_error);
    // Here the stream itself is whole and the JSON inside it is broken, so the error has to come
    // from the second stage of reading.
    std::vector<std::uint8_t> notJson = engine::BinaryStringStream::Write("{broken");
    EXPECT_THROW(AdsCampaignCache::Read(notJson), std::runtime_error);
    EXPECT_THROW(AdsCampaignCache::Read({}), std::runtime_error);
}

}  // namespace
