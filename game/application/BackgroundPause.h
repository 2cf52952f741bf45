#pragma once
// Pausing while the application is in the background: losing the foreground opens an input layer
// of the pausing kind when "pausewheninbackground" is set, else frees the cursor; regaining it undoes
// exactly that, once.
#include <cstdint>

#include "game/input/InputLayerStack.h"

namespace Vornak::Application {

class Config;

class BackgroundPause {
public:
    static constexpr int32_t kPausingLayerKind = 1;
    static constexpr uint32_t kFreeCursor = 0;

    // Once per simulation step with the application's inactive flag; the layer is nobody's. Null
    // layers: nothing to act on.
    void update(bool inactive, const Config& config, Game::InputLayerStack* layers);

    bool isActive() const { return mActive; }

private:
    bool mActive = false;
    Game::InputLayerHandle mLayer = Game::kNoInputLayer;
};

} // namespace Vornak::Application
