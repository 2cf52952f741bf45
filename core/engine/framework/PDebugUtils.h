#pragma once
// Coloured line segments that scripts and tools collect for debugging. Nothing draws them: the list
// only grows until clear empties it.
#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"

namespace Plinth::PRendering {
class PRenderer;
}

namespace Plinth::PFramework {

// Points carry w = 1; colours are r, g, b, a.
struct PDebugLine {
    Vectormath::Scalar::Aos::Vector4 m_start;
    Vectormath::Scalar::Aos::Vector4 m_end;
    Vectormath::Scalar::Aos::Vector4 m_startColour;
    Vectormath::Scalar::Aos::Vector4 m_endColour;
};

class PDebugUtils : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDebugUtils);
    static void reflectRegister();

    PDebugUtils() = default;
    explicit PDebugUtils(PRendering::PRenderer* renderer) : m_renderer(renderer) {}

    // Appends a line, its points' w replaced by 1; a line that cannot be stored is dropped.
    void drawLine(Vectormath::Scalar::Aos::Vector4 from, Vectormath::Scalar::Aos::Vector4 to,
                  Vectormath::Scalar::Aos::Vector4 fromColour, Vectormath::Scalar::Aos::Vector4 toColour);
    // PE_OUT_OF_MEMORY, with the list unchanged, when the line cannot be stored.
    PResult appendLine(const PDebugLine& line);
    void clear();

    const PSharray<PDebugLine>& getLines() const { return m_lines; }
    PRendering::PRenderer* getRenderer() const { return m_renderer; }

    PRendering::PRenderer* m_renderer = nullptr;
    PSharray<PDebugLine> m_lines;
    bool m_autoClear = true;
};

} // namespace Plinth::PFramework
