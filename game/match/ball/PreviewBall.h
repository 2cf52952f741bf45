#pragma once
// The ball a character holds outside a match (a player shown in a menu): only its model, which the
// entity's attachable component carries along the matrix it follows.
#include "game/SimulationLogic.h"
#include "game/characters/PropModel.h"

namespace Plinth {
class PWorld;
class PWorldMatrix;
} // namespace Plinth

namespace Vornak::dov {

class PreviewBall : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(PreviewBall);

    static constexpr const char* kModelName = "harvo/media/characters/export/Props/Props_Ball.DAE#Ball1";

    PreviewBall();
    // The model drawn in `world` (none: nowhere), following `follow` (none: where it is put).
    PreviewBall(Plinth::PWorld* world, Plinth::PWorldMatrix* follow);
    ~PreviewBall() override;

    // The model, hidden, its node given to the entity's attachable component, which follows the
    // given matrix.
    void loadResources() override;
    void release() override { mProp.release(); }

    void show(bool shown) { mProp.show(shown); }
    const PropModel& getModel() const { return mProp; }

private:
    Plinth::PWorld* mWorld = nullptr;
    Plinth::PWorldMatrix* mFollow = nullptr;
    PropModel mProp;
};

} // namespace Vornak::dov
