#pragma once
// Root of every reflected class. It has no data and no virtual functions, so a polymorphic class
// keeps its virtual table first and its PBase part after it.
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth {

class PBase : public PMemoryBase {
public:
    PLINTH_REFLECTED_CLASS(PBase);
};

} // namespace Plinth
