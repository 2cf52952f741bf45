#pragma once
// The team screens' hold on their players' pictures: the managed team's mug shots taken from the
// one portrait service by its line-up, and given back. A screen keeps the handle while it shows
// the pictures; release empties it, and the service's use count never goes below 0.
#include "game/portraits/MugShotKey.h"

namespace Vornak::dov {

class CustomizeTeamInfo;

class PlayerImageRenderer {
public:
    // The team's pictures requested (rendered on first use) and held; an empty handle when the
    // service refused them.
    static MugShotHandle acquire(const CustomizeTeamInfo& team);
    static void release(MugShotHandle& handle);
};

} // namespace Vornak::dov
