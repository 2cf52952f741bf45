#pragma once
// What the portrait queue asks of the machinery that draws: the two atlases, the one shared
// character dressed as one player after another and posed, and the drawing of a portrait into a
// tile. The game's studio draws with the engine's renderer; tests give their own.
#include <cstdint>
#include <optional>

#include "base/ImmediateSource.h"

namespace Plinth::PRendering {
class PTexture2D;
}

namespace Vornak::dov {

class Lineup;
struct LineupEntry;
struct MugShotKey;

class PortraitStudio {
public:
    virtual ~PortraitStudio() = default;

    // Targets made and the shared character standing: the queue waits until then.
    virtual bool isReady() const = 0;
    // The atlas' texture for the GUI's image set; null when there is none.
    virtual Plinth::PRendering::PTexture2D* getAtlasTexture(uint32_t atlas) = 0;
    // The whole atlas to white with zero alpha, colour only: tiles not drawn yet stay transparent.
    virtual void clearAtlas(uint32_t atlas) = 0;
    // Starts dressing the shared character as the player of the key's team; the source is raised
    // with true once he shows him, never inside this call. Null when no dressing could be started:
    // the player is then drawn as the character stands.
    virtual Event::ImmediateSource<bool>* dressAs(const LineupEntry& player, const MugShotKey& key) = 0;
    // The dressed character at the origin in the card pose, with the pose's outfit.
    virtual void strikePose(uint32_t pose, int32_t outfit) = 0;
    // The dressed character's eye colour setting, which picks a portrait's view; none without one.
    virtual std::optional<uint32_t> getViewSetting() const = 0;
    // The posed character drawn into the atlas' tile, framed by the pose's view.
    virtual void renderMugshot(uint32_t atlas, uint32_t tile, uint32_t pose, uint32_t view) = 0;
    // Pending dressings end now, raising their completion.
    virtual void finishPendingLoads() = 0;
    // Starts reading the line-up of the key's team from the save, for a request that came without
    // one; the source is raised with it once read (null when the read failed), never inside this
    // call. Null when no read could be started.
    virtual Event::ImmediateSource<const Lineup*>* readLineup(const MugShotKey& key) = 0;
};

} // namespace Vornak::dov
