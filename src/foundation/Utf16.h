#pragma once
// The game's UTF-16 text: the save-file scramble works on 16-bit code units, while the rest of
// the game keeps text as UTF-8 in std::string. These two conversions are the bridge.
//
// Neither conversion throws. Malformed input is replaced, never dropped: each maximal ill-formed
// UTF-8 subsequence and each unpaired surrogate becomes one U+FFFD REPLACEMENT CHARACTER, the
// usual behaviour of UTF-8 codecs, so a damaged save file shows up as unparsable JSON rather
// than as a conversion error. Code unit 0x0000 is an ordinary character in both directions.

#include <string>
#include <string_view>

using Utf16String = std::u16string;

Utf16String Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
