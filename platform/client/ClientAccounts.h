#pragma once
// The accounts the client knows, from its settings file ("client.ini" beside the store): lines
// "account = <id>, <persona name>" and "friends = <id>, <id>, ..." (each listed id a friend of the
// first, and the first of each). Blank lines and lines starting with ';' or '#' are skipped; a line
// that is none of these is reported with its number and skipped.
#include <cstdint>
#include <string>
#include <vector>

struct ClientAccount {
    uint64_t id;
    std::string personaName;
    std::vector<uint64_t> friends;
};

class ClientAccounts {
public:
    // Reads `path`; a missing file lists no account and reports nothing.
    void load(const std::string& path);
    void clear() { mAccounts.clear(); }

    const std::vector<ClientAccount>& all() const { return mAccounts; }
    const ClientAccount* find(uint64_t id) const;
    const ClientAccount* findByName(const std::string& personaName) const;

private:
    bool addFriends(const std::string& list);

    std::vector<ClientAccount> mAccounts;
};
