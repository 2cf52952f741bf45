#include "engine/framework/PApplication.h"

#include "engine/core/containers/PElementRuns.h"
#include "engine/framework/PApplicationViewport.h"

namespace Plinth::PFramework {

namespace {

PApplication* s_current = nullptr;

} // namespace

PApplication::PApplication()
    : m_renderer(nullptr), m_inputMapperPointer(&m_inputMapper), m_inputMapper(m_inputDeviceStates),
      m_debugUtils(&m_renderer)
{
    s_current = this;
    m_name.set(kDefaultName);
}

PApplication::~PApplication()
{
    for (uint32_t i = 0; i < m_viewportCount; ++i)
        delete m_viewports[i];
    deleteArray(m_viewports, m_viewportCount);
    if (s_current == this)
        s_current = nullptr;
}

PApplication* PApplication::getCurrent() { return s_current; }

PResult PApplication::configure() { return PE_OK; }
PResult PApplication::initApplication(char**, int32_t) { return PE_OK; }
PResult PApplication::initScene() { return PE_OK; }
PResult PApplication::animate() { return PE_OK; }
PResult PApplication::exitScene() { return PE_OK; }
PResult PApplication::exitApplication() { return PE_OK; }
PResult PApplication::processInput() { return PE_OK; }
PResult PApplication::render() { return PE_OK; }
PResult PApplication::resize() { return PE_OK; }
void PApplication::setCamera(PCameraProjection&) {}
PApplicationViewport* PApplication::createViewport() { return nullptr; }

PResult PApplication::initialize(char**, int32_t) { return PE_OK; }
PResult PApplication::terminate() { return PE_OK; }
PResult PApplication::runFrame() { return m_exitRequested ? PE_UNKNOWN_ERROR : PE_OK; }
PResult PApplication::runScriptFrame() { return m_exitRequested ? PE_UNKNOWN_ERROR : PE_OK; }
void PApplication::updateTime() {}

PResult PApplication::addViewport(PApplicationViewport* viewport)
{
    if (!viewport)
        return PE_NULL_POINTER;
    PApplicationViewport** grown = allocateArrayGrow<PApplicationViewport*>(m_viewportCount + 1, m_viewports,
                                                                             m_viewportCount);
    if (!grown)
        return PE_OUT_OF_MEMORY;
    deleteArray(m_viewports, m_viewportCount);
    m_viewports = grown;
    m_viewports[m_viewportCount] = viewport;
    viewport->setIndex(int32_t(m_viewportCount));
    ++m_viewportCount;
    return PE_OK;
}

float PApplication::getInput(const char* actionName) const { return m_inputMapperPointer->getActionValue(actionName); }

void setApplicationSize(uint32_t width, uint32_t height)
{
    if (PApplication* application = PApplication::getCurrent()) {
        application->getSettings().m_width = int32_t(width);
        application->getSettings().m_height = int32_t(height);
        application->setResizePending();
    }
}

void requestApplicationExit(bool exit)
{
    if (PApplication* application = PApplication::getCurrent())
        application->requestExit(exit);
}

} // namespace Plinth::PFramework
