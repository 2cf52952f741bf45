#pragma once
// What a screen or panel holds of the mug shots of a game's two sides: one handle per side of the
// game set-up, taken on first use and given back by release. `imageFor` is the one call from a
// team and a player to the image set and the image a window names.
#include <array>
#include <cstdint>
#include <string>

#include "events/PlayerKey.h"
#include "game/portraits/MugShotKey.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class MatchTeam;

struct MugShotImage {
    // Empty while the side has no atlas in the GUI.
    std::string mImageset;
    // "set:%s image:%d"; empty with the image set.
    std::string mImage;
};

// The window's "Image" names the mug shot; an image with empty names clears it. Whether there is
// a mug shot to show.
bool showMugShot(Gui::Window* window, const MugShotImage& image);

class MugShotPair {
public:
    MugShotPair() = default;
    ~MugShotPair() { release(); }
    MugShotPair(const MugShotPair&) = delete;
    MugShotPair& operator=(const MugShotPair&) = delete;

    // Both sides of the game set-up acquired on the first call after construction or release
    // (side 0, then side 1); then side 0's handle when its line-up holds the player, else side 1's.
    const MugShotHandle& getForPlayer(const PlayerKey& player);
    // The side's team held by this pair (taken when the pair holds no handle of it), and the image
    // names of the player's mug shot in its atlas; empty names while that atlas is not in the GUI
    // (no GUI, or the request was refused).
    MugShotImage imageFor(const MatchTeam& team, uint32_t side, int32_t playerID);
    // Both handles given back.
    MugShotPair& release();

    bool isAcquired() const { return mAcquired; }
    const MugShotHandle& getHandle(uint32_t side) const { return mHandles[side]; }

private:
    bool mAcquired = false;
    std::array<MugShotHandle, 2> mHandles;
};

} // namespace Vornak::dov
