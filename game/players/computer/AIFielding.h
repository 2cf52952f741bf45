#pragma once
// The computer's fielding side. Its fielders need no steering: everything the computer does in
// the field lives in the defensive states, so the controller only takes the fielding role's place
// beside the computer's batting and pitching.
#include "game/match/Controller.h"

namespace Vornak::dov {

class AIFielding : public Controller {
public:
    PLINTH_REFLECTED_CLASS(AIFielding);

    ~AIFielding() override;
    void release() override;
};

} // namespace Vornak::dov
