/*
 * Decides whether a typed name may be used for a new team configuration and words the refusal if
 * not. Blank, reserved and already used names are refused in that order, compared without outer
 * blanks or letter case.
 */
#include "game/screens/customize/TeamConfigurationName.h"

#include <strings.h>

#include <cctype>
#include <cstdio>

namespace Vornak::dov {

namespace {

// Before the names a player may make; "new" is the carousel's entry that makes one.
constexpr const char* kReservedNames[] = {"new", "default"};

std::string trimmed(const std::string& text)
{
    // The cast matters: isspace is undefined for negative values, which UTF-8 bytes can be as
    // plain char.
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && isBlank(text[begin]))
        ++begin;
    return text.substr(begin, end - begin);
}

std::string formatted(const char* format, const std::string& name)
{
    // The first pass only measures; the second writes, with one more byte for the terminator.
    const int length = std::snprintf(nullptr, 0, format, name.c_str());
    std::string text(size_t(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str());
    return text;
}

} // namespace

bool checkTeamConfigurationName(std::span<const TeamSelectionControl::Configuration> configurations, const char* name,
                                std::string& message)
{
    // The one refusal that leaves the message untouched.
    if (!name)
        return false;
    const std::string candidate = trimmed(name);
    if (candidate.empty()) {
        message = kBlankConfigurationNameText;
        return false;
    }
    for (const char* reserved : kReservedNames) {
        // " New " is trimmed to "New" and matches "new".
        if (strcasecmp(candidate.c_str(), reserved) == 0) {
            message = formatted(kReservedConfigurationNameText, reserved);
            return false;
        }
    }
    for (const TeamSelectionControl::Configuration& configuration : configurations) {
        if (strcasecmp(candidate.c_str(), trimmed(configuration.mName).c_str()) == 0) {
            message = formatted(kUsedConfigurationNameText, configuration.mName);
            return false;
        }
    }
    return true;
}

} // namespace Vornak::dov
