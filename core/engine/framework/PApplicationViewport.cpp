/*
 * Holds a rectangle measured from the top of the window and hands it to the renderer, which
 * measures from the bottom, while the other hooks do nothing but succeed until a derived class
 * overrides them.
 */
#include "engine/framework/PApplicationViewport.h"

#include "engine/framework/PApplication.h"

namespace Plinth::PFramework {

PApplicationViewport::PApplicationViewport(PApplication* application)
    : m_renderer(application ? &application->getRenderer() : nullptr),
      m_width(application ? application->getWidth() : 640), m_height(application ? application->getHeight() : 480)
{
}

PResult PApplicationViewport::initialize() { return PE_OK; }

PResult PApplicationViewport::release() { return PE_OK; }

PResult PApplicationViewport::render()
{
    // Needed for the window's current height. In a window 720 high, a rectangle at y 100 with
    // height 200 starts at row 720 - 100 - 200 = 420.
    const PApplication* application = PApplication::getCurrent();
    if (!application)
        return PE_NOT_INITIALISED;
    // The renderer counts rows from the bottom of the window.
    return m_renderer->setViewport(uint32_t(m_x), application->getHeight() - uint32_t(m_y) - m_height, m_width,
                                   m_height);
}

PResult PApplicationViewport::onResize() { return PE_OK; }

PResult PApplicationViewport::setRectangle(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    // Called last, so an override sees the new rectangle.
    return onResize();
}

} // namespace Plinth::PFramework
