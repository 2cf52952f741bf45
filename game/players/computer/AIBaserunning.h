#pragma once
// The computer's baserunning side. Its runners need no orders: everything the computer does on
// the bases lives in the baserunning state's decisions, so the controller only takes the
// baserunning role's place beside the computer's other controllers.
#include "game/match/Controller.h"

namespace Vornak::dov {

class AIBaserunning : public Controller {
public:
    PLINTH_REFLECTED_CLASS(AIBaserunning);
};

} // namespace Vornak::dov
