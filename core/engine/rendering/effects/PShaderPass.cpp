/*
 * Ties state objects to a pass: binding creates them and stops on failure before applying
 * anything, and the destructor releases them.
 */
#include "engine/rendering/effects/PShaderPass.h"

#include "engine/rendering/renderer/PPassBindingRecord.h"

namespace Plinth::PRendering {

PShaderPassD3D11::~PShaderPassD3D11() { m_state.releaseStates(); }

PResult PShaderPassD3D11::bindState(const PPassBindingRecord& binding)
{
    const PResult result = m_state.createStates();
    if (result != PE_OK)
        return result;
    return m_state.apply(*binding.m_context);
}

} // namespace Plinth::PRendering
