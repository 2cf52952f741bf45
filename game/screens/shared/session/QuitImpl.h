#pragma once
// Leaving a match before its end (the pause menu's second base): the player confirms the quit
// question, the entity that asked stops hearing input, the match state is saved, and the screen
// fades through black to the front end, saved or not (a failed save is reported).
#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class QuitImpl {
public:
    static constexpr const char* kQuestion = "Are you sure you wish to quit the game?";
    static constexpr const char* kSeasonQuestion =
        "Are you sure you wish to quit your season game? A loss will be recorded!";
    static constexpr const char* kFrontEndLevel = "harvo/media/FrontEnd.plv.qz";
    static constexpr const char* kLoadingScreenLevel = "harvo/media/GameEntryLoadingScreen.plv.qz";
    static constexpr float kFadeSeconds = 0.5f;

    virtual ~QuitImpl() = default;

    // Told of every answer to the quit question before anything else happens.
    virtual void quitAnswered(bool yes);

    // The question (the season's in a season game) to the owner; the caller entity's input is
    // suspended by a yes. PE_NOT_FOUND, reported, without the confirmation dialog.
    Plinth::PResult confirmQuit(const Plinth::PEntity* callerEntity, Input::InputOwner* owner);
    void onQuitAnswered(bool yes);
    void onQuitSaved(bool saved);

    Event::ConnectionHandle mQuitConnection;
    // Null when none.
    const Plinth::PEntity* mCallerEntity = nullptr;
};

} // namespace Vornak::dov
