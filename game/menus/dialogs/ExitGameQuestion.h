#pragma once
// Leaving the game for the desktop, which the title and the pause menu offer: the question to the
// user over the caller's entity, and a yes that asks the application to end.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Game {
class Actor;
}

namespace Vornak::dov {

class ExitGameQuestion {
public:
    static constexpr const char* kQuestion = "Are you sure you wish to exit to Windows?";

    // PE_NOT_FOUND, reported, without the confirmation dialog.
    Plinth::PResult ask(Game::Actor* user, const Plinth::PEntity* callerEntity);
    void onAnswered(bool yes);
};

} // namespace Vornak::dov
