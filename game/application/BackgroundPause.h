#pragma once
// Pausing while the application is in the background: losing the foreground opens an input layer
// of the pausing kind when "pausewheninbackground" is set, else frees the cursor; regaining it undoes
// exactly that, once.
#include <cstdint>

namespace Plinth {
class PEntity;
}

namespace Vornak::Application {

class Config;

class BackgroundPause {
public:
    static constexpr int32_t kPausingLayerKind = 1;
    static constexpr uint32_t kFreeCursor = 0;

    // What the pause acts on: the menus' input layers and the cursor-mode stack.
    class Target {
    public:
        // A layer of the owner's, or of nobody's for null; the handle (never 0) closes it again.
        virtual uint32_t openInputLayer(int32_t kind, const Plinth::PEntity* owner) = 0;
        virtual void closeInputLayer(uint32_t handle) = 0;
        virtual void pushCursorMode(uint32_t mode) = 0;
        virtual void popCursorMode() = 0;

    protected:
        ~Target() = default;
    };

    // Once per simulation step with the application's inactive flag; null: nothing to act on yet.
    void update(bool inactive, const Config& config, Target* target);

    bool isActive() const { return mActive; }

private:
    bool mActive = false;
    uint32_t mLayer = 0;
};

} // namespace Vornak::Application
