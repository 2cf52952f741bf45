#include "game/application/BackgroundPause.h"

#include <cstdlib>

#include "application/Config.h"

namespace Vornak::Application {

namespace {

bool pausesInBackground(const Config& config)
{
    return std::strtod(config.getValue("pausewheninbackground"), nullptr) != 0.0;
}

} // namespace

void BackgroundPause::update(bool inactive, const Config& config, Target* target)
{
    if (inactive == mActive)
        return;
    mActive = inactive;
    if (!target)
        return;
    if (inactive) {
        if (pausesInBackground(config))
            mLayer = target->openInputLayer(kPausingLayerKind, nullptr);
        else
            target->pushCursorMode(kFreeCursor);
        return;
    }
    if (pausesInBackground(config)) {
        target->closeInputLayer(mLayer);
        mLayer = 0;
    } else {
        target->popCursorMode();
    }
}

} // namespace Vornak::Application
