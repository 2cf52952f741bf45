#include "application/Application.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Application {

namespace {

Application* s_application = nullptr;

// The application is abstract and never made from an image: no fallback object.
class ApplicationClassDescriptor
    : public Plinth::PCompiledClassDescriptor<Application, Plinth::PFramework::PApplication,
                                              Plinth::PClassDescriptorAbstract> {
public:
    explicit ApplicationClassDescriptor(const char* name) : PCompiledClassDescriptor(name)
    {
        setDefaultBuffer(nullptr);
        setValidationBuffer(nullptr);
        setWriteMaskBuffer(nullptr);
    }
};

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_applicationDescriptor, ApplicationClassDescriptor("Application"));

Application* getApplication()
{
    return s_application;
}

Application::Application(const Plinth::PClassDescriptor*, const char* startLevel, const char* loadingLevel)
    : mActiveCamera(&mDefaultCamera)
{
    if (startLevel)
        mStartLevel.set(startLevel);
    if (loadingLevel)
        mLoadingLevel.set(loadingLevel);
    s_application = this;
}

Application::~Application()
{
    s_application = nullptr;
}

Plinth::PResult Application::configure()
{
    return PApplication::configure();
}

Plinth::PResult Application::initApplication(char** argv, int32_t argc)
{
    return PApplication::initApplication(argv, argc);
}

Plinth::PResult Application::initScene()
{
    return PApplication::initScene();
}

Plinth::PResult Application::animate()
{
    return Plinth::PE_OK;
}

Plinth::PResult Application::exitScene()
{
    return PApplication::exitScene();
}

Plinth::PResult Application::exitApplication()
{
    return PApplication::exitApplication();
}

Plinth::PResult Application::processInput()
{
    return PApplication::processInput();
}

Plinth::PResult Application::render()
{
    return PApplication::render();
}

Plinth::PResult Application::resize()
{
    return PApplication::resize();
}

Plinth::PResult Application::handleOptions(Vornak::CommandLine&)
{
    return Plinth::PE_OK;
}

Plinth::PResult Application::describeAudio(Plinth::PCluster**& clusters, Plinth::PArray<uint32_t>&,
                                           Plinth::PArray<const char* const*>&)
{
    clusters = nullptr;
    return Plinth::PE_OK;
}

Plinth::PResult Application::releaseGameResources()
{
    return Plinth::PE_OK;
}

Plinth::PResult Application::setStartLevel(const char* level)
{
    return mStartLevel.set(level);
}

void Application::markAnimationDirty() {}

void Application::loadStartLevel(bool) {}

void Application::flushRendering() {}

void Application::onComponentAdded(const Plinth::PClassDescriptor*, void*) {}

void Application::onComponentRemoved(const Plinth::PClassDescriptor*) {}

Plinth::PResult Application::setAppDataFolder(const char*)
{
    return Plinth::PE_OK;
}

void Application::onWorldLoadStateChanged(bool) {}

void Application::setActiveCamera(Plinth::PCameraProjection* camera)
{
    mActiveCamera = camera ? camera : &mDefaultCamera;
}

} // namespace Vornak::Application
