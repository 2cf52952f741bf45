#pragma once
// Records what is asked of the input layers and the cursor, with the handles it hands out and the
// owner of each layer.
#include <string>
#include <vector>

#include "game/application/BackgroundPause.h"

namespace Harvo::Testing {

struct InputLayerRecorder : Vornak::Application::BackgroundPause::Target {
    uint32_t openInputLayer(int32_t kind, const Plinth::PEntity* owner) override
    {
        calls.push_back("open " + std::to_string(kind));
        owners.push_back(owner);
        return ++lastHandle;
    }
    void closeInputLayer(uint32_t handle) override { calls.push_back("close " + std::to_string(handle)); }
    void pushCursorMode(uint32_t mode) override { calls.push_back("push " + std::to_string(mode)); }
    void popCursorMode() override { calls.push_back("pop"); }

    std::vector<std::string> calls;
    std::vector<const Plinth::PEntity*> owners;
    uint32_t lastHandle = 40;
};

} // namespace Harvo::Testing
