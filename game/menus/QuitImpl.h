#pragma once
// The part of a menu that can quit a match (the pause menu's second base): the link to the save
// that follows a confirmed quit, and the entity whose input was suspended when the player
// confirmed.
#include "base/Connection.h"

namespace Plinth {
class PComponent;
}

namespace Vornak::dov {

class QuitImpl {
public:
    virtual ~QuitImpl() = default;

    // Told of every answer to the quit question before anything else happens.
    virtual void onQuitAnswered(bool yes);

    Event::ConnectionHandle mQuitConnection;
    // The component list of that entity; null when none.
    Plinth::PComponent* mCallerComponents = nullptr;
};

inline void QuitImpl::onQuitAnswered(bool) {}

} // namespace Vornak::dov
