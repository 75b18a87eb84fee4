#pragma once
// The player's progress as one plain record, the content of the save file. Its JSON text is
// compact with the members in field order, e.g. a new player's
//     {"coin":0,"level":1,"exp":0,"countExp":0,"skins":[1],"hats":[0],"tutorials":[]}
// Owned by DataManager; other code reads the fields and changes them through DataManager.

#include <string>
#include <string_view>
#include <vector>

struct GameData {
    int coin = 0;
    int level = 1;
    int exp = 0;
    int countExp = 0;
    std::vector<int> skins{1};
    std::vector<int> hats{0};
    std::vector<int> tutorials;

    bool operator==(const GameData&) const = default;

    std::string ToJson() const;
    // Members missing from the text keep a new player's value and unknown ones are ignored,
    // so records of other versions load. Throws std::runtime_error naming `fileName` and the
    // field when the text is not JSON or a member has the wrong type.
    // What loads but looks wrong (a missing or unknown member, a count below 0, a level below
    // 1, a negative id: the marks of a damaged file more than of another version) is kept as
    // read and described in `doubts`, one line per field naming the file and the field.
    static GameData FromJson(std::string_view text, std::string_view fileName,
                             std::vector<std::string>* doubts = nullptr);
};
