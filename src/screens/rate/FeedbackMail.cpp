/*
 * Gathers what support needs to know about this device and build, and joins it into a mailto link.
 * ThisDevicesFeedbackMail fills the struct and FeedbackMailLink encodes its fields one by one. A
 * failed read of the identifier or the version costs that field, not the mail.
 */
#include "screens/rate/FeedbackMail.h"

#include <exception>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/io/Resources.h"
#include "engine/services/Device.h"
#include "engine/services/ServiceSettings.h"

namespace {

// Written in link form already.
constexpr std::string_view SUBJECT = "?subject=Zorbit%20Feedback_id__";
// Joined to the link as it stands: encoding it again would turn "%20" into "%2520".
constexpr std::string_view BODY = "&body=Your%20feedback%20here:";
constexpr const char* VERSION_RESOURCE = "build_version";

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string EncodedAddress(std::string_view address) {
    const size_t at = address.rfind('@');
    if (at == std::string_view::npos) {
        return PercentEncode(address);
    }
    return PercentEncode(address.substr(0, at)) + '@' + PercentEncode(address.substr(at + 1));
}

// The version file as a person saves it may end with a line break; that is not the version.
std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    // For " 1.2\n" the first kept character is at 1 and the last at 3, so the length is 3 - 1 + 1
    // = 3. Text of nothing but blanks has already returned above.
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string BuildVersion() {
    try {
        if (const std::optional<std::string> text = engine::Resources::LoadText(VERSION_RESOURCE)) {
            return Trimmed(*text);
        }
        engine::Log::Warning(
            "The packaged resource '{}' is missing; the feedback mail names no "
            "version",
            VERSION_RESOURCE);
    } catch (const std::exception& e) {
        engine::Log::Warning("The feedback mail names no version: {}", e.what());
    }
    return {};
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (IsUnreserved(c)) {
            encoded += c;
        } else {
            // The cast keeps bytes above 7F from turning negative where char is signed. Encoding
            // goes byte by byte, so a UTF-8 "é" becomes "%C3%A9".
            encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return encoded;
}

std::string FeedbackMailLink(const FeedbackMail& mail) {
    // Identifier "a b", model "X1" and version "2.0" end the subject with "id__a%20b_X1_2.0". An
    // empty field leaves its underscores standing, so the others keep their order.
    return fmt::format("mailto:{}{}{}_{}_{}{}", EncodedAddress(mail.address), SUBJECT,
                       PercentEncode(mail.deviceId), PercentEncode(mail.deviceModel),
                       PercentEncode(mail.version), BODY);
}

FeedbackMail ThisDevicesFeedbackMail() {
    // Comes before the address is read from the settings below.
    engine::DeclareServiceSettings();
    FeedbackMail mail;
    mail.address = engine::Settings::GetString("support.email");
    try {
        mail.deviceId = engine::Device::UniqueIdentifier();
    } catch (const std::exception& e) {
        engine::Log::Warning("The feedback mail names no device: {}", e.what());
    }
    mail.deviceModel = engine::Device::Model();
    mail.version = BuildVersion();
    return mail;
}
