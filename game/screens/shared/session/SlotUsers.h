#pragma once
// A side's user slot names its local user by the match's word (game/match/state/RoleOwners.h). The
// menus turn a word back into the host's joined user it names, and number the joined users from 1
// in the host's order for the labels that show them.
#include <cstdint>

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

// 0 for null.
uint32_t slotUserWord(const Input::InputOwner* user);
// The host's joined user of that word; null for 0 or a user who is not joined.
Input::InputOwner* findSlotUser(uint32_t word);
// 1 for the host's first joined user; 0 for a user who is not joined.
uint32_t localUserNumber(const Input::InputOwner& user);

} // namespace Vornak::dov
