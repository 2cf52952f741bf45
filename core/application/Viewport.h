#pragma once
// The studio's viewport: the engine's viewport made for the studio's application. It adds no state;
// the game's viewport derives from it and calls its post-render step after drawing the scene.
#include "engine/framework/PApplicationViewport.h"

namespace Vornak::Application {

class Application;

class Viewport : public Plinth::PFramework::PApplicationViewport {
public:
    explicit Viewport(Application* application);
    ~Viewport() override = default;

    // After the scene and before the GUI; nothing of the studio's runs here yet.
    Plinth::PResult postRender() { return Plinth::PE_OK; }
};

} // namespace Vornak::Application
