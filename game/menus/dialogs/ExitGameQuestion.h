#pragma once
// Leaving the game for the desktop, which the title and the pause menu offer: the question to the
// user over the caller's entity, and a yes that asks the application to end.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class ExitGameQuestion {
public:
    static constexpr const char* kQuestion = "Are you sure you wish to exit to Windows?";

    // PE_NOT_FOUND, reported, without the confirmation dialog.
    Plinth::PResult ask(Input::InputOwner* user, const Plinth::PEntity* callerEntity);
    void onAnswered(bool yes);
};

} // namespace Vornak::dov
