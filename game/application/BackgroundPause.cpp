/*
 * Compares each step's inactive flag with the last one, so that only a change reaches the input
 * layers.
 */
#include "game/application/BackgroundPause.h"

#include <cstdlib>

#include "application/Config.h"

namespace Vornak::Application {

namespace {

bool pausesInBackground(const Config& config)
{
    // "1" gives 1.0 and pauses; "0", or text that does not start with a number, gives 0.0 and
    // frees the cursor instead.
    return std::strtod(config.getValue("pausewheninbackground"), nullptr) != 0.0;
}

} // namespace

void BackgroundPause::update(bool inactive, const Config& config, Game::InputLayerStack* layers)
{
    if (inactive == mActive)
        return;
    mActive = inactive;
    if (!layers)
        return;
    if (inactive) {
        if (pausesInBackground(config))
            mLayer = layers->pushLayer(nullptr, kPausingLayerKind);
        else
            layers->pushCursorMode(kFreeCursor);
        return;
    }
    if (pausesInBackground(config)) {
        layers->removeLayer(mLayer);
        Game::nullWindowHandle(mLayer);
    } else {
        layers->popCursorMode();
    }
}

} // namespace Vornak::Application
