#pragma once
// A defensive state with nothing of its own: the fielder stands where he is and does what every
// fielder does (Defense). It fills the slots of the fielding states the game does not have yet.
#include "game/players/Defense.h"

namespace Vornak::dov {

class StandingFielder : public Defense {
public:
    void updateFielding(float timeStep_s) override;
};

} // namespace Vornak::dov
