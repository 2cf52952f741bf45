#pragma once
// One rectangle of the application window that the application renders into. The application keeps
// its viewports in an array, renders them in order each frame and rescales them when the window size
// changes; derived viewports override the virtual operations.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PRendering {
class PRenderer;
}

namespace Plinth::PFramework {

class PApplication;

class PApplicationViewport : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PApplicationViewport);
    static void reflectRegister();
    // Scripts build a viewport for the application that the application's class holds as its
    // fallback object.
    using ReflectConstructorArguments = PConstructorArguments<PApplication>;

    // The size starts as the application's, 640 x 480 without one.
    explicit PApplicationViewport(PApplication* application);
    virtual ~PApplicationViewport() = default;
    PApplicationViewport(const PApplicationViewport&) = delete;
    PApplicationViewport& operator=(const PApplicationViewport&) = delete;

    // Right after creation; non-zero means the viewport is deleted again.
    virtual PResult initialize();
    // Before the application deletes it at terminate.
    virtual PResult release();
    // Every frame, in array order: sets the renderer's viewport to this rectangle, rows counted from
    // the window's bottom. PE_NOT_INITIALISED without a current application.
    virtual PResult render();
    // After the rectangle changed.
    virtual PResult onResize();

    // Stores the rectangle and answers the resize hook's code.
    PResult setRectangle(int32_t x, int32_t y, uint32_t width, uint32_t height);

    float getAspect() const { return m_aspect; }
    int32_t getX() const { return m_x; }
    int32_t getY() const { return m_y; }
    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    int32_t getIndex() const { return m_index; }
    void setIndex(int32_t index) { m_index = index; }
    PRendering::PRenderer* getRenderer() const { return m_renderer; }

protected:
    PRendering::PRenderer* m_renderer;
    float m_aspect = 1.0f;
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint32_t m_width;
    uint32_t m_height;
    int32_t m_index = -1;
};

} // namespace Plinth::PFramework
