#pragma once
// The fuzz targets' entry functions. The libFuzzer programs call them with generated inputs
// (scripts/fuzz); the test run replays the committed corpus under fuzz/corpus/ through them.
// Each returns 0, and aborts with a message when an input breaks what the reader promises.
// An error that the game's own caller catches and reports (a std::exception of the kind the
// reader documents) is an answer, not a fault.
//
// Readers that only read files get the bytes through a file in a private temporary directory
// of the process; the others read them from memory.

#include <cstddef>
#include <cstdint>

// The binary string stream reader: any bytes give a string or std::runtime_error, and a
// string read back from its own stream comes out unchanged.
int FuzzBinaryStringStream(const std::uint8_t* data, std::size_t size);

// Loading a save record: any bytes give a record or an exception DataManager handles, and a
// record saved and loaded again is the same record.
int FuzzSaveRecord(const std::uint8_t* data, std::size_t size);

// The preference file: the store loads it or puts it aside as damaged, and reads every value
// it holds back as the type it has.
int FuzzPreferences(const std::uint8_t* data, std::size_t size);

// The remote configuration's cache file: loaded, or given up for an empty start.
int FuzzRemoteConfigCache(const std::uint8_t* data, std::size_t size);

// One remote value, as the fetch would have activated it: the first byte picks the key, the
// rest is the value. The game's getters and the level table read it or fall back.
int FuzzRemoteValues(const std::uint8_t* data, std::size_t size);

// The level table: rows, or std::runtime_error; a table always has a row.
int FuzzLevelTable(const std::uint8_t* data, std::size_t size);

// The skin and hat catalogues (the same bytes as both files): entries with unique ids that
// hold the one every new player owns, or std::runtime_error.
int FuzzSkinCatalogue(const std::uint8_t* data, std::size_t size);

// The bots' name list: at least one name, or std::runtime_error.
int FuzzNameList(const std::uint8_t* data, std::size_t size);

// A map file: a map whose spawn points lie on its floor, or std::runtime_error.
int FuzzMap(const std::uint8_t* data, std::size_t size);

// The --config file: applied whole, or refused with the settings left as they were.
int FuzzConfigFile(const std::uint8_t* data, std::size_t size);

// The --script file: steps in time order, or std::runtime_error naming the step.
int FuzzScript(const std::uint8_t* data, std::size_t size);

// The cross-promotion campaign server's answer: a collection within the limits that writes
// and reads back as itself, or std::runtime_error.
int FuzzCampaignAnswer(const std::uint8_t* data, std::size_t size);

// The cross-promotion cache file: the same promises for its stream.
int FuzzCrossPromoCache(const std::uint8_t* data, std::size_t size);
