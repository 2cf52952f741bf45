#pragma once
// A stadium's seat asset: one matrix per seat of the stands, in the level's frame. Its x axis runs
// along the row, its y axis looks at the field, its z axis is up, and its origin is the seat. The
// crowd fills these seats; a level without one has no crowd.
#include "engine/core/containers/PArray.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::dov {

class BaseballCrowdStadium : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(BaseballCrowdStadium);
    static void reflectRegister();

    Plinth::PArray<Plinth::PMatrix4> mSeats;
};

} // namespace Vornak::dov
