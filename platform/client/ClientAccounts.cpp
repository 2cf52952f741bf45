#include "platform/client/ClientAccounts.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace {

// Persona names longer than this are no names the platform gives.
constexpr size_t kMaxPersonaBytes = 128;

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A whole decimal id other than 0.
bool parseId(const std::string& text, uint64_t& id)
{
    const std::string digits = trimmed(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return error == std::errc() && end == digits.data() + digits.size() && id != 0;
}

void befriend(ClientAccount& account, uint64_t other)
{
    if (other != account.id && std::find(account.friends.begin(), account.friends.end(), other) == account.friends.end())
        account.friends.push_back(other);
}

} // namespace

const ClientAccount* ClientAccounts::find(uint64_t id) const
{
    const auto found = std::find_if(mAccounts.begin(), mAccounts.end(), [id](const auto& a) { return a.id == id; });
    return found == mAccounts.end() ? nullptr : &*found;
}

const ClientAccount* ClientAccounts::findByName(const std::string& personaName) const
{
    const auto found = std::find_if(mAccounts.begin(), mAccounts.end(),
                                    [&](const auto& a) { return a.personaName == personaName; });
    return found == mAccounts.end() ? nullptr : &*found;
}

bool ClientAccounts::addFriends(const std::string& list)
{
    std::vector<uint64_t> ids;
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        uint64_t id;
        if (!parseId(list.substr(start, comma - start), id) || !find(id))
            return false;
        ids.push_back(id);
        start = comma + 1;
    }
    if (ids.size() < 2)
        return false;
    ClientAccount& first = *std::find_if(mAccounts.begin(), mAccounts.end(), [&](const auto& a) { return a.id == ids[0]; });
    for (size_t i = 1; i < ids.size(); ++i) {
        befriend(first, ids[i]);
        befriend(*std::find_if(mAccounts.begin(), mAccounts.end(), [&](const auto& a) { return a.id == ids[i]; }), ids[0]);
    }
    return true;
}

void ClientAccounts::load(const std::string& path)
{
    mAccounts.clear();
    std::ifstream file(path);
    if (!file)
        return;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == ';' || text[0] == '#')
            continue;
        const size_t equals = text.find('=');
        const std::string key = trimmed(text.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : trimmed(text.substr(equals + 1));
        bool good = false;
        if (key == "account") {
            const size_t comma = value.find(',');
            uint64_t id;
            const std::string name = comma == std::string::npos ? std::string() : trimmed(value.substr(comma + 1));
            good = comma != std::string::npos && parseId(value.substr(0, comma), id) && !find(id) && !name.empty() &&
                   name.size() <= kMaxPersonaBytes;
            if (good)
                mAccounts.push_back({id, name, {}});
        } else if (key == "friends") {
            good = addFriends(value);
        }
        if (!good)
            Plinth::PError::report(Plinth::PChannel::Warning, "%s(%d): not an account or friends line, skipped\n",
                                   path.c_str(), number);
    }
}
