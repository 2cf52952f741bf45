#pragma once
// The game's application until the game's own arrives: it opens the window under the game's name
// and clears it every frame.
#include "engine/framework/PApplication.h"

namespace Vornak::Application {

class BrindlecastApplication : public Plinth::PFramework::PApplication {
public:
    static constexpr const char* kName = "Brindlecast";
    // Opaque dark green, as red, green, blue and alpha.
    static constexpr float kClearColour[4] = {0.0f, 0.25f, 0.125f, 1.0f};

    BrindlecastApplication();
    Plinth::PResult configure() override;
    Plinth::PResult render() override;
};

} // namespace Vornak::Application
