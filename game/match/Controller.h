#pragma once
// The base of the controllers, one per role of a side, computer or human: each is the logic of an
// entity of its own, switched on for the plays in which it has its role and switched off, with its
// input and its logic, at every play's end and every cinematic's start. It also keeps the ring of
// recent pointer movements that the human controllers smooth.
#include <cstdint>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class Controller : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Controller);

    // How many movements a reset ring holds.
    static constexpr uint32_t kPointerHistoryLength = 6;

    // PlayEnding and CinematicStarting switch the controller's entity off.
    void initialise() override;

    // An empty ring of kPointerHistoryLength movements.
    void resetPointerHistory();
    // Stores the movement and answers the ring's mean, the newest weighing most (weights i / n from
    // the oldest), scaled by ((sensitivity / 100) + 0.5)^5 x 2 with y negated; (0, 0) while the
    // ring is empty. `sensitivity_pct` is the user's mouse sensitivity option (default 50).
    Vectormath::Scalar::Aos::Vector2 smoothPointerDelta(float dx, float dy, int32_t sensitivity_pct);

protected:
    // Switches the entity's activateable component on or off; nothing when it has none.
    void setEntityActive(bool active);

private:
    void onPlayEnding(PlayEnding event);
    void onCinematicStarting(CinematicStarting event);

    std::vector<Vectormath::Scalar::Aos::Vector2> mPointerHistory;
    uint32_t mPointerWriteIndex = 0;
};

} // namespace Vornak::dov
