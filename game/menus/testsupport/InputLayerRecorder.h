#pragma once
// Records what is asked of the input layers and the cursor, with the handles it hands out and the
// owner of each layer.
#include <string>
#include <vector>

#include "game/input/InputLayerStack.h"

namespace Vornak::dov::Testing {

struct InputLayerRecorder : Game::InputLayerStack {
    Game::InputLayerHandle pushLayer(const Plinth::PEntity* owner, int32_t kind) override
    {
        calls.push_back("open " + std::to_string(kind));
        owners.push_back(owner);
        return ++lastHandle;
    }
    void removeLayer(Game::InputLayerHandle handle) override
    {
        calls.push_back("close " + std::to_string(handle));
    }
    void pushCursorMode(uint32_t mode) override { calls.push_back("push " + std::to_string(mode)); }
    void popCursorMode() override { calls.push_back("pop"); }

    std::vector<std::string> calls;
    std::vector<const Plinth::PEntity*> owners;
    uint32_t lastHandle = 40;
};

} // namespace Vornak::dov::Testing
