#include "game/gui/GuiContext.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/ClientRender.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/GuiResources.h"
#include "game/gui/LogRedirector.h"
#include "game/gui/PlinthImageCodec.h"
#include "game/gui/Renderer.h"
#include "game/gui/ResourceProvider.h"

namespace Vornak::Gui {
namespace {

// CEGUI's system, the objects it was started with, and CEGUI's own state go together.
void destroySystem()
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (!system)
        return;
    CEGUI::Renderer* renderer = system->getRenderer();
    CEGUI::ResourceProvider* provider = system->getResourceProvider();
    CEGUI::ImageCodec* codec = &system->getImageCodec();
    CEGUI::System::destroy();
    delete static_cast<ResourceProvider*>(provider);
    delete static_cast<PlinthImageCodec*>(codec);
    delete static_cast<Renderer*>(renderer);
}

} // namespace

GuiContext::GuiContext()
{
    if (!CEGUI::Logger::getSingletonPtr())
        mLogger = new LogRedirector;
}

GuiContext::~GuiContext()
{
    shutdownGuiSystem();
    while (mClients)
        mClients->removeFromContext();
    delete mLogger;
}

Plinth::PResult GuiContext::initialise(Game::WorldRenderContext& renderContext)
{
    Plinth::PRendering::PRenderer* engineRenderer = renderContext.getRenderer();
    return engineRenderer ? startGuiSystem(*engineRenderer) : Plinth::PE_OK;
}

void GuiContext::release()
{
    shutdownGuiSystem();
}

Plinth::PResult GuiContext::initialiseComponent(Plinth::PBase& gui, Game::WorldAudio& audio)
{
    return static_cast<Game::GuiComponent&>(static_cast<Plinth::PComponent&>(gui)).initialiseGui(*this, &audio);
}

void GuiContext::releaseComponent(Plinth::PBase& gui)
{
    // A component without layouts has nothing to unload.
    static_cast<Game::GuiComponent&>(static_cast<Plinth::PComponent&>(gui)).unload();
}

Plinth::PResult GuiContext::startGuiSystem(Plinth::PRendering::PRenderer& engineRenderer)
{
    if (mRoot || CEGUI::System::getSingletonPtr())
        return Plinth::PE_ALREADY_SET;
    Renderer* renderer = new Renderer(engineRenderer);
    ResourceProvider* provider = new ResourceProvider;
    PlinthImageCodec* codec = new PlinthImageCodec;
    if (!renderer || !provider || !codec) {
        delete renderer;
        delete provider;
        delete codec;
        return Plinth::PE_OUT_OF_MEMORY;
    }
    // Errors reach the engine's log through the logger; nothing goes to the console.
    CEGUI::Exception::setStdErrEnabled(false);
    try {
        CEGUI::System::setDefaultXMLParserName("TinyXMLParser");
        CEGUI::System::create(*renderer, provider, nullptr, codec, nullptr, "", "CEGUI.log");
    } catch (const CEGUI::Exception&) {
        // CEGUI logged it; a system half made destroys what it was given.
        if (CEGUI::System::getSingletonPtr()) {
            destroySystem();
        } else {
            delete provider;
            delete codec;
            delete renderer;
        }
        return Plinth::PE_UNKNOWN_ERROR;
    }
    onCeguiStarted();
    try {
        mRoot = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Root");
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(mRoot);
        mRoot->activate();
    } catch (const CEGUI::Exception&) {
        mRoot = nullptr;
        destroySystem();
        return Plinth::PE_UNKNOWN_ERROR;
    }
    return Plinth::PE_OK;
}

Plinth::PResult GuiContext::shutdownGuiSystem()
{
    CEGUIEventWrapper::releaseRetired();
    // Only the context that started CEGUI ends it.
    if (mRoot)
        destroySystem();
    mRoot = nullptr;
    mConnections.disconnectAll();
    return Plinth::PE_OK;
}

void GuiContext::attachLayout(CEGUI::Window& layoutRoot)
{
    if (mRoot)
        mRoot->addChild(&layoutRoot);
}

void GuiContext::update(float elapsedSeconds)
{
    // Outside any CEGUI event: subscriptions ended inside one leave CEGUI now.
    CEGUIEventWrapper::releaseRetired();
    if (!mRoot)
        return;
    try {
        AnimationStoryInstance::updateActiveInstances(elapsedSeconds);
        CEGUI::System& system = CEGUI::System::getSingleton();
        system.injectTimePulse(elapsedSeconds);
        system.getDefaultGUIContext().injectTimePulse(elapsedSeconds);
    } catch (const CEGUI::Exception&) {
        // Logged by CEGUI; an event handler's failure must not end the step.
    }
}

void GuiContext::resize(uint32_t width, uint32_t height)
{
    if (mRoot)
        CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(float(width), float(height)));
}

void GuiContext::render(Plinth::PRendering::PRenderer& engineRenderer)
{
    for (ClientRender* client = mClients; client; client = client->getNext())
        client->render(engineRenderer);
    if (!mRoot)
        return;
    try {
        CEGUI::System::getSingleton().renderAllGUIContexts();
    } catch (const CEGUI::Exception&) {
        // Logged by CEGUI; the frame goes on without the rest of its GUI.
    }
}

} // namespace Vornak::Gui
