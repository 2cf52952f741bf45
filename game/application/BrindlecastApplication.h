#pragma once
// The game's application until the game's own arrives: it opens the window under the game's name
// and clears it every frame.
#include "engine/framework/PApplication.h"

namespace Vornak::Application {

class BrindlecastApplication : public Plinth::PFramework::PApplication {
public:
    static constexpr const char* kName = "Brindlecast";
    // Opaque dark green, as red, green, blue and alpha: whole steps of 1/255, so the frame's bytes
    // are exact (0, 96, 48).
    static constexpr float kClearColour[4] = {0.0f, 96.0f / 255.0f, 48.0f / 255.0f, 1.0f};

    BrindlecastApplication();
    Plinth::PResult configure() override;
    Plinth::PResult render() override;
};

} // namespace Vornak::Application
