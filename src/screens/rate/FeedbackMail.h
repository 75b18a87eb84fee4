#pragma once
// The feedback mail a player writes from the rating panel: to the support address (the
// setting "support.email"), with a subject that tells support which device and which build
// it comes from, and a body that invites the player's words. A mail program reads the link
// as a URI, so every part that comes from outside the game is percent-encoded: letters,
// digits and "-._~" stay as they are, every other byte becomes %XX.

#include <string>
#include <string_view>

struct FeedbackMail {
    std::string address;
    std::string deviceId;
    std::string deviceModel;
    std::string version;
};

// This device's mail: the support address setting, the device's identifier and model, and
// the packaged build version. A part that cannot be read is logged as a warning and left
// empty, so a player who wants to write still can.
FeedbackMail ThisDevicesFeedbackMail();

// The mailto: link of `mail`. The address keeps the "@" before its domain.
std::string FeedbackMailLink(const FeedbackMail& mail);

std::string PercentEncode(std::string_view text);
