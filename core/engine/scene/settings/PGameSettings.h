#pragma once
// The game's settings object, which a cluster or a script holds to name the game's input maps:
// the maps themselves and the one in use. It does not own the maps.
#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PInputs {
class PInputMap;
}

namespace Plinth::PGame {

class PGameSettings : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PGameSettings);

    using InputMapArray = PArray<PInputs::PInputMap*, 4>;

    static void reflectRegister();

    InputMapArray m_inputMaps;
    PInputs::PInputMap* m_inputMap = nullptr;
};

} // namespace Plinth::PGame
