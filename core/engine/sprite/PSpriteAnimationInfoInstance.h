#pragma once
// One playing sprite animation: it owns one sprite of a collection, steps through the animation's
// frames on a 0.1 ms grid at a fixed interval, and copies its world transform (position, depth,
// rotation about z, scale) and the current frame's rectangle, mirrored when asked, into its sprite.
// An instance with nothing valid to show (no frames, a frame the atlas lacks, an atlas without
// texture, an interval that is not positive) shows nothing: it gives its sprite back, and takes a
// new one once it can show a frame again. Driven on the thread that drives its collection.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
class PWorldMatrix;
} // namespace Plinth

namespace Plinth::PSprite {

class PSpriteAnimationInfo;
class PSpriteCollection;

class PSpriteAnimationInfoInstance : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSpriteAnimationInfoInstance);
    static void reflectRegister();

    int getSpriteID() const { return m_spriteID; }
    PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }
    // Seconds per frame; PE_INVALID_ARGUMENT, and nothing changes, unless it is above zero.
    PResult setInterval(float interval);

    // Advances the frame by the whole intervals elapsed since the last step (the clock starts at
    // the first call), then refreshes the sprite. Once per frame.
    void updateAnimation();
    // Writes the current frame and the transform into the collection, adding the sprite first when
    // the instance has none (a full collection leaves it without one until a later refresh).
    void refreshSprite();
    // Removes the instance's sprite from its collection, as when the objects it was spawned with are
    // released.
    void releaseSprite();

    // A clone in the cluster with a copy of the world matrix, the same collection and animation,
    // interval and flips, and no sprite yet. A full shared collection grows by half plus one so that
    // the clone's sprite fits and every existing id stays. PE_OUT_OF_MEMORY when the clone or its
    // matrix cannot be made (nothing is left behind).
    PResult clone(PCluster& cluster, PSpriteAnimationInfoInstance*& clone) const;
    // What a clone shares with this instance (collection, animation, interval, mirroring), with
    // the collection made ready for one more sprite (a full one grows by half, plus one).
    void copySharedInto(PSpriteAnimationInfoInstance& clone) const;

    PWorldMatrix* m_localToWorldMatrix = nullptr;
    PSpriteCollection* m_spriteCollection = nullptr; // shared
    PSpriteAnimationInfo* m_spriteAnimInfo = nullptr; // shared
    int32_t m_spriteID = -1;
    uint32_t m_frame = 0; // position in the frame list
    float m_interval = 0.033f;
    double m_lastFrameTime = 0.0; // engine time of the last step; 0 until the clock starts
    bool m_flipX = false;
    bool m_flipY = false;

private:
    bool canShowFrame() const;
};

} // namespace Plinth::PSprite
