#pragma once
// The game's input layers: the one stack through which the menus, the overlays and the pause while
// in the background take the input (InputLayerStack.h), and what the open layers do to the sound.
// While a layer is open, every input component of the world but the top layer's owner's is held
// (silenced, InputComponent.h), newcomers from their first step on; a kind's rules (VolumeTable.h)
// pause a category while any layer of the kind is open, and turn it down to a quarter through the
// mix. The counts of open layers of kinds 1-5 are the mix's; kind 0 does nothing to the sound. One
// for the game's application; main thread only.
#include <cstdint>
#include <vector>

#include "game/input/InputLayerStack.h"

namespace Plinth {
class PWorld;
}
namespace Vornak::Input {
class InputService;
}

namespace Vornak::dov {

class VolumeTable;

class InputLayers final : public Game::InputLayerStack {
public:
    InputLayers(VolumeTable& volumes, Input::InputService& input, const Plinth::PWorld& world)
        : mVolumes(volumes), mInput(input), mWorld(world)
    {
    }

    // Handles count up from 1 and start at 1 again after the largest.
    Game::InputLayerHandle pushLayer(const Plinth::PEntity* owner, int32_t kind) override;
    void removeLayer(Game::InputLayerHandle handle) override;
    void pushCursorMode(uint32_t mode) override;
    void popCursorMode() override;
    // Once per simulation step, before the input is routed: what joined the world meanwhile is held.
    void update();

    uint32_t getLayerCount() const { return uint32_t(mLayers.size()); }
    uint32_t getOpenLayerCount(int32_t kind) const;

private:
    struct Layer {
        Game::InputLayerHandle mHandle;
        const Plinth::PEntity* mOwner;
        int32_t mKind;
    };

    // The layer becomes the top one, above the layers open before it.
    void pushInputLayer(const Layer& layer) { mLayers.push_back(layer); }
    // The input goes to the top layer's owner: every other input component is held, or none is
    // when no layer is open.
    void handOver();
    // The counts to the mix, each category paused or resumed by the open kinds' rules, and the
    // mix applied.
    void applyAudioRules();

    VolumeTable& mVolumes;
    Input::InputService& mInput;
    const Plinth::PWorld& mWorld;
    // The top layer last.
    std::vector<Layer> mLayers;
    Game::InputLayerHandle mLastHandle = Game::kNoInputLayer;
};

} // namespace Vornak::dov
