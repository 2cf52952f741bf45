#pragma once
// Which players or staff members a team-advancement grid lists: every player, the players one staff
// member serves, the players that can take one of a staff member's modifiers, and the staff of one
// category or all. A filter is made on the stack for one fill.
#include <cstdint>

namespace Vornak::dov {

struct LineupEntry;
class StaffMemberBase;

class PlayerGridFilter {
public:
    virtual ~PlayerGridFilter() = default;
    virtual bool accepts(const LineupEntry& player) const = 0;
};

class StaffGridFilter {
public:
    virtual ~StaffGridFilter() = default;
    virtual bool accepts(const StaffMemberBase& member) const = 0;
};

class PlayerPassThruFilter : public PlayerGridFilter {
public:
    bool accepts(const LineupEntry& player) const override;
};

// A player with a filled slot whose rank comes from that staff member.
class PlayerAssignedToStaffMemberFilter : public PlayerGridFilter {
public:
    explicit PlayerAssignedToStaffMemberFilter(int32_t staffID) : mStaffID(staffID) {}
    bool accepts(const LineupEntry& player) const override;

    int32_t mStaffID = 0;
};

// A player with a slot of the member's category; a position player also needs one of the first
// six effects (the batting and fielding ones) of the member's modifier to be above 0.
class PlayerSlotsFilter : public PlayerGridFilter {
public:
    PlayerSlotsFilter(const StaffMemberBase& member, uint32_t modifierIndex)
        : mMember(&member), mModifierIndex(modifierIndex)
    {
    }
    bool accepts(const LineupEntry& player) const override;

    const StaffMemberBase* mMember = nullptr;
    uint32_t mModifierIndex = 0;
};

class StaffCategoryFilter : public StaffGridFilter {
public:
    // The filter of a staff tab: tab 0 shows everyone (category 5 with the all flag), tab t the
    // staff of category t.
    static StaffCategoryFilter forTab(uint32_t tab);

    StaffCategoryFilter(int32_t categoryID, bool showAll) : mCategoryID(categoryID), mShowAll(showAll) {}
    bool accepts(const StaffMemberBase& member) const override;

    int32_t mCategoryID = 0;
    bool mShowAll = false;
};

} // namespace Vornak::dov
