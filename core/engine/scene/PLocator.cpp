#include "engine/scene/PLocator.h"

#include "engine/core/vocabulary/PLocatorShapeType.h"

namespace Plinth::PGameplay {

PLocator::PLocator() : m_shapeType(PLocatorShapeType::findByName("Cross")) {}

const char* PLocator::getName() const
{
    const char* text = m_name.getText();
    return text && *text ? text : nullptr;
}

} // namespace Plinth::PGameplay
