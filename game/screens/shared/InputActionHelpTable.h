#pragma once
// The gameplay actions the controls help shows, in four sections (Batting, Pitching, Baserunning,
// Fielding): each entry pairs the text shown with the input map's action, and says which half of
// an axis bound to a pair of keys it stands for. The pitch-direction entries show the names of
// the pitch types.
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::dov {

struct InputActionHelpEntry {
    std::string mDisplayText;
    std::string mActionName;
    // 1 stands for the second (negative) key of each key pair bound to the action.
    int32_t mNegativeHalf = 0;
    // False for one half of an axis.
    bool mIsButton = true;
};

struct InputActionHelpSection {
    std::string mName;
    std::vector<InputActionHelpEntry> mEntries;
};

using InputActionHelpTable = std::vector<InputActionHelpSection>;

// Appends the four sections: 10, 14, 8 and 8 entries.
void buildInputActionHelpTable(InputActionHelpTable& table);

} // namespace Vornak::dov
