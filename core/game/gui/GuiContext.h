#pragma once
// The world's GUI: starts CEGUI over the engine renderer with the layer's resource provider and
// logger, holds the root window "Root", advances CEGUI once per simulation step and draws it when
// a viewport asks. Client renderers draw their windows' contents first. No CEGUI exception leaves it.
#include <cstdint>

#include "base/ConnectionManager.h"
#include "base/PendingDispatchQueue.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/world/WorldServices.h"

namespace CEGUI {
class Window;
}

namespace Plinth::PRendering {
class PRenderer;
}

namespace Vornak::Gui {

class ClientRender;
class LogRedirector;

class GuiContext : public Game::WorldGui {
public:
    // Makes CEGUI's logger, so that CEGUI finds it in place when it starts.
    GuiContext();
    ~GuiContext() override;
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    // The world's start and end: the GUI starts over the render context's renderer (nothing
    // without one) and shuts down with the world.
    Plinth::PResult initialise(Game::WorldRenderContext& renderContext) override;
    void release() override;
    // An actor's GUI component (Game::GuiComponent) takes the context and loads its layouts, and
    // goes with its actor.
    Plinth::PResult initialiseComponent(Plinth::PBase& gui, Game::WorldAudio& audio) override;
    void releaseComponent(Plinth::PBase& gui) override;

    // PE_ALREADY_SET while it runs; PE_UNKNOWN_ERROR when CEGUI refuses to start (logged).
    Plinth::PResult startGuiSystem(Plinth::PRendering::PRenderer& engineRenderer);
    // Destroys CEGUI's system, the provider and the renderer, and disconnects the context's
    // connections; PE_OK also when the GUI is not running.
    Plinth::PResult shutdownGuiSystem();
    bool isRunning() const { return mRoot != nullptr; }

    // The root window of a loaded layout joins "Root".
    void attachLayout(CEGUI::Window& layoutRoot);
    // Once per simulation step: the active story instances, then CEGUI's time pulse.
    void update(float elapsedSeconds);
    void resize(uint32_t width, uint32_t height);
    // Every client renderer in list order, then CEGUI's contexts.
    void render(Plinth::PRendering::PRenderer& engineRenderer);

    // The client renderers' list, kept by the clients themselves (ClientRender).
    ClientRender* getFirstClient() const { return mClients; }
    void setFirstClient(ClientRender* client) { mClients = client; }

    CEGUI::Window* getRootWindow() const { return mRoot; }
    Event::ConnectionManager& getConnections() { return mConnections; }

    // Story instances bound to the context post their completions here; the world flushes it once
    // per frame.
    Event::PendingDispatchQueue& getStoryQueue() { return mStoryQueue; }
    void flushPendingDispatch() override { mStoryQueue.dispatchAll(); }

private:
    CEGUI::Window* mRoot = nullptr;
    // Owned only when no other CEGUI logger existed when the context was made.
    LogRedirector* mLogger = nullptr;
    ClientRender* mClients = nullptr;
    Event::ConnectionManager mConnections;
    Event::PendingDispatchQueue mStoryQueue;
};

} // namespace Vornak::Gui
