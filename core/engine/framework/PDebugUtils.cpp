/*
 * Collects debug line segments in an array that grows by one per line and is emptied as a whole.
 */
#include "engine/framework/PDebugUtils.h"

namespace Plinth::PFramework {

void PDebugUtils::drawLine(Vectormath::Scalar::Aos::Vector4 from, Vectormath::Scalar::Aos::Vector4 to,
                           Vectormath::Scalar::Aos::Vector4 fromColour, Vectormath::Scalar::Aos::Vector4 toColour)
{
    from.setW(1.0f);
    to.setW(1.0f);
    appendLine({from, to, fromColour, toColour});
}

PResult PDebugUtils::appendLine(const PDebugLine& line)
{
    const uint32_t count = m_lines.getCount();
    // Resizing comes before the write, so a failure returns with no element touched.
    if (PResult result = m_lines.resize(count + 1); result != PE_OK)
        return result;
    m_lines[count] = line;
    return PE_OK;
}

void PDebugUtils::clear() { m_lines.destroy(); }

} // namespace Plinth::PFramework
