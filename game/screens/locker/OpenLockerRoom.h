#pragma once
// What the screens of the locker room's level ask of its root: the character editor walks among
// the previews it stands at their lockers.
#include <span>

namespace Vornak::dov {

class BaseballPlayerPreview;
class LockerRoom;

// The locker room's logic on the level, null on a level without one.
LockerRoom* findLockerRoom();
// One preview per player of the shared menu data that has a locker, in the record's order.
std::span<BaseballPlayerPreview* const> getLockerRoomPreviews(const LockerRoom& room);

} // namespace Vornak::dov
