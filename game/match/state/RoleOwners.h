#pragma once
// Who owns a role, as the controllers see it. A side's user slot names its local user by one word:
// the user's pad index + 2, so that the keyboard-and-mouse user is 1 and 0 stays the empty slot; a
// pad's word outlives a lost and regained connection. A word names an owner only while its user is
// joined among the host world's local users.
#include <cstdint>

namespace Vornak::Input {
class InputOwner;
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::dov {

// 0 for null.
uint32_t userWordOf(const Input::InputOwner* user);
// The pad index a non-empty word names (Input::InputOwner::kKeyboardAndMouse for 1).
int32_t padIndexOfWord(uint32_t word);
// The joined user of the list whose word it is; null for 0 or a user who is not joined.
Input::InputOwner* findJoinedUser(const Input::InputOwnerList& users, uint32_t word);
// The host world's local users; null without a host or local users.
Input::InputOwnerList* findHostLocalUsers();

} // namespace Vornak::dov
