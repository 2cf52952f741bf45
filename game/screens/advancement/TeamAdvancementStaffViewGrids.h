#pragma once
// The staff grids: the candidates a team can hire and the members it hired.
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/TeamAdvancementGridBase.h"

namespace Vornak::dov {

class TeamAdvancementStaffViewGridBase : public TeamAdvancementGridBase {
public:
    using StaffGridFilter = dov::StaffGridFilter;

    // The member of the selected row; null without one.
    const StaffMemberBase* selectedMember() const;
};

class TeamAdvancementHireableStaffViewGrid : public TeamAdvancementStaffViewGridBase {};

class TeamAdvancementHiredStaffViewGrid : public TeamAdvancementStaffViewGridBase {};

} // namespace Vornak::dov
