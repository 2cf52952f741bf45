#pragma once
// A named place in a level: a world matrix, a name and a shape label that only tools draw.
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PGameplay {

class PLocatorShapeType;

class PLocator : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PLocator);

    // No matrix, no name, shape "Cross".
    PLocator();

    const PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }
    void setLocalToWorldMatrix(const PWorldMatrix* matrix) { m_localToWorldMatrix = matrix; }
    // Null for an empty name.
    const char* getName() const;
    // A copy of the text (null empties the name); PE_OUT_OF_MEMORY keeps the old name.
    PResult setName(const char* name) { return m_name.set(name); }
    PLocatorShapeType* getShapeType() const { return m_shapeType; }

    static void reflectRegister();

    const PWorldMatrix* m_localToWorldMatrix = nullptr;
    PString m_name;
    PLocatorShapeType* m_shapeType;
};

} // namespace Plinth::PGameplay
