#pragma once
// A fielder backing up another's catch: he runs to a point 8 to 12 m beyond the catch point, seen
// from home plate, and keeps backing while the other may take the ball (mayTakeOver); when that no
// longer holds he reassesses his coverage.
#include <cstdint>

#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class BackingCatch : public Defense {
public:
    static constexpr float kCheckPeriod_s = 0.2f;
    static constexpr float kSpeed = 0.7f;

    // The catch point from `targetX` and `targetY`, the fielder backed from `fielder`.
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void updateFielding(float) override {}

    int32_t backedFielder() const { return mBackedFielder; }

private:
    void onCheckDue(float elapsed_s);

    int32_t mBackedFielder = 0;
};

} // namespace Vornak::dov
