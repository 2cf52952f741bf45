/*
 * Searches the records in order for the slot's controller word and appends one when none matches;
 * a found record keeps the slot copy it was made with.
 */
#include "game/season/teams/UserScoreRecord.h"

#include <algorithm>

namespace Vornak::dov {

UserScoreRecord& findOrAddEntry(std::vector<UserScoreRecord>& records, const UserSlot& slot)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&slot](const UserScoreRecord& record) { return record.mSlot.mUser == slot.mUser; });
    if (found != records.end())
        return *found;
    return records.emplace_back(UserScoreRecord{slot, 0, 0});
}

} // namespace Vornak::dov
