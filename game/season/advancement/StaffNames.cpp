/*
 * Holds the name tables and picks from them by taking a random draw modulo the table's length.
 * StaffPool::generateCandidate makes both picks for each candidate it builds. The draws advance
 * the global state and not the team's counter, so naming a candidate leaves the team's own
 * sequence unchanged. The returned views point at string literals and stay valid for the whole
 * run.
 */
#include "game/season/advancement/StaffNames.h"

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

namespace {

// The count fixes the array's length: an entry too many fails to compile, but one too few leaves
// an empty view at the end that a pick could return.
constexpr std::array<std::string_view, kGivenNameCount> kGearBrokerGivenNames = {
    "Abel",   "Barney", "Cecil",  "Dewey",  "Elmer",  "Floyd",  "Gus",    "Homer",  "Ira",    "Jasper",
    "Kermit", "Lyle",   "Milo",   "Ned",    "Otis",   "Percy",  "Quincy", "Rufus",  "Silas",  "Thaddeus",
    "Ulric",  "Virgil", "Wendell", "Xavier", "Yates", "Zeke",   "Amos",   "Boyd",   "Clem",   "Dale",
    "Ezra",   "Ferris", "Grover", "Hollis", "Irving", "Jethro", "Lowell", "Mortimer", "Norris", "Orville",
};

constexpr std::array<std::string_view, kGivenNameCount> kStaffGivenNames = {
    "Alice",  "Brenda", "Carla",  "Dana",   "Edith",  "Fiona",  "Greta",  "Hazel",  "Irene",  "Joan",
    "Karen",  "Laura",  "Maggie", "Nora",   "Olive",  "Paula",  "Rita",   "Sally",  "Tessa",  "Vera",
    "Wanda",  "Yvonne", "Zelda",  "Adam",   "Brian",  "Carl",   "Derek",  "Eric",   "Frank",  "Glen",
    "Henry",  "Ian",    "Jack",   "Keith",  "Leon",   "Martin", "Neil",   "Oscar",  "Paul",   "Roger",
};

constexpr std::array<std::string_view, kSurnameCount> kStaffSurnames = {
    "Abbott",   "Barker",   "Calloway", "Dunbar",   "Ellison",  "Fairbanks", "Garner",   "Hadley",
    "Ingram",   "Jarvis",   "Kendrick", "Lockhart", "Mercer",   "Nolan",     "Oakley",   "Pruitt",
    "Quimby",   "Radcliffe", "Sutton",  "Tolliver", "Underwood", "Vance",    "Whitaker", "Yardley",
    "Zimmer",   "Ashford",  "Bramble",  "Cobb",     "Dalton",   "Eastwood",  "Fletcher", "Gaines",
    "Holloway", "Irwin",    "Jennings", "Kimball",  "Lambert",  "Maddox",    "Newcomb",  "Ogden",
    "Pickett",  "Ramsey",   "Sawyer",   "Thornton", "Upton",    "Vickers",   "Wheeler",  "Yount",
    "Bixby",    "Crandall", "Dobbs",    "Finch",    "Gentry",   "Hatcher",   "Kilgore",  "Lovell",
    "Mayfield", "Pettibone", "Rooney",  "Stroud",
};

} // namespace

const std::array<std::string_view, kGivenNameCount>& gearBrokerGivenNames() { return kGearBrokerGivenNames; }

const std::array<std::string_view, kGivenNameCount>& staffGivenNames() { return kStaffGivenNames; }

const std::array<std::string_view, kSurnameCount>& staffSurnames() { return kStaffSurnames; }

std::string_view pickGivenName(bool notGearBroker)
{
    // Both tables have the same length, so one modulus fits either: a draw of 85 gives index 5,
    // Fiona for other staff and Floyd for gear brokers.
    const auto& names = notGearBroker ? kStaffGivenNames : kGearBrokerGivenNames;
    return names[randomUint32(getGlobalRandomState()) % kGivenNameCount];
}

// A draw of 125 gives index 5, Fairbanks.
std::string_view pickSurname() { return kStaffSurnames[randomUint32(getGlobalRandomState()) % kSurnameCount]; }

} // namespace Vornak::dov
