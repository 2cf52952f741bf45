#pragma once
// A runner's movement along the base paths. A run to a target base is a short list of key frames
// (progress, speed, roundness: 0 on the base line, 1 on the circle through the bases) that bow the
// path outward where he rounds a base; the provider samples them into points for the physics
// character controller, then hands out a few fixed points (the overrun at first, the way past the
// plate). Runs never allocate: both lists are reserved once.
#include <cstdint>
#include <vector>

#include "game/physics/PathProvider.h"
#include "game/players/MoveRequest.h"

namespace Vornak::Physics {
class CharacterController;
}

namespace Vornak::dov {

struct BasepathKeyframe {
    float progress = 0.0f;
    // The run's speed factor there, at most 1.
    float speed = 1.0f;
    float roundness = 0.0f;
};

class BasepathProvider : public Physics::SimplePathProvider {
public:
    bool hasMorePoints() const override;
    // A point every 0.05 of a base between the key frames, then the fixed points.
    void getNextPoint(PathWaypoint& sample) override;

    // Over the key frames from their start, then `tail`.
    void reset(const std::vector<BasepathKeyframe>& keyframes, const std::vector<PathWaypoint>& tail);

private:
    bool inKeyframes() const;

    const std::vector<BasepathKeyframe>* mKeyframes = nullptr;
    int32_t mSegment = 0;
    float mT = 0.0f;
};

class BaserunnerMotion {
public:
    static constexpr uint32_t kCapacity = 64;

    virtual ~BaserunnerMotion() = default;

    void reserve();
    // The progress of the controller's position; a runner who overran first along the foul line
    // still reads 1.
    float updateProgress();
    // Builds the run to `target` (progress 1..4) at `speed` and starts the controller on it. Mode
    // 0 arrives easing off, 1 stops, 2 jogs in.
    void runTo(int32_t target, float speed, int32_t mode);
    // Sets him down at once at progress target + lead, half way between line and circle, looking
    // back along the line.
    void placeAtBase(int32_t target, float lead);

    const std::vector<BasepathKeyframe>& keyframes() const { return mKeyframes; }
    const std::vector<PathWaypoint>& tail() const { return mTail; }
    BasepathProvider& provider() { return mProvider; }
    // Emptied when a state takes the runner over.
    void clear();

    Physics::CharacterController* mController = nullptr;
    float mProgress = 0.0f;

private:
    void addKeyframe(float progress, float speed, float roundness);
    void addTail(float x, float y, float headingX, float headingY, float speed);

    std::vector<BasepathKeyframe> mKeyframes;
    std::vector<PathWaypoint> mTail;
    BasepathProvider mProvider;
};

} // namespace Vornak::dov
