#pragma once
// A reflected pair of floats, start and end, that the blend-tree animation keeps in arrays.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak {

class Interval : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Interval);

    Interval() = default;

    static void reflectRegister();

    float mStart = 0.0f;
    float mEnd = 1.0f;
};

} // namespace Vornak

