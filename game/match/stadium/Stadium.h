#pragma once
// The logic of a stadium level's own entity: when its resources load, the level's post effects take
// the stadium's set-up (the plain grade, no FXAA grade, particles at half resolution), and the
// level's collision bodies take their surfaces' collision groups and physics materials and join the
// game world's physics world, so that the level plays as a ballpark before any match is built. The four numbered
// stadiums are the same logic under the names their levels give.
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class Stadium : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Stadium);

    // Without a host's world nothing happens; a failure is reported and the level plays on.
    void loadResources() override;
};

class Stadium01 : public Stadium {
public:
    PLINTH_REFLECTED_CLASS(Stadium01);
};
class Stadium02 : public Stadium {
public:
    PLINTH_REFLECTED_CLASS(Stadium02);
};
class Stadium03 : public Stadium {
public:
    PLINTH_REFLECTED_CLASS(Stadium03);
};
class Stadium04 : public Stadium {
public:
    PLINTH_REFLECTED_CLASS(Stadium04);
};

} // namespace Vornak::dov
