#include "game/screens/advancement/TeamAdvancementStaffViewGrids.h"

namespace Vornak::dov {

const StaffMemberBase* TeamAdvancementStaffViewGridBase::selectedMember() const { return nullptr; }

} // namespace Vornak::dov
