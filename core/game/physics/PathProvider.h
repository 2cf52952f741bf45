#pragma once
// Paths for character controllers: the points a controller steers through, handed out one at a
// time by a provider, and the provider over a fixed array of points that the game's base paths
// build on.
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::Physics {

class CharacterController;

struct PathPoint {
    PathPoint() = default;
    PathPoint(const Vectormath::Scalar::Aos::Vector3& where, const Vectormath::Scalar::Aos::Vector2& facing,
              float speedFraction)
        : position(where), facing(facing), speedFraction(speedFraction)
    {
    }

    Vectormath::Scalar::Aos::Vector3 position{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 facing{1.0f, 0.0f};
    // The cap on the desired speed at this point, 0..1 of the maximum.
    float speedFraction = 1.0f;
};

class PathProvider {
public:
    virtual ~PathProvider() = default;
    virtual bool hasMorePoints() const = 0;
    virtual void getNextPoint(PathPoint& point) = 0;

    // The controller following the path; set when it starts to.
    CharacterController* owner = nullptr;
};

// Hands out the points of an array it does not own, in order.
class SimplePathProvider : public PathProvider {
public:
    SimplePathProvider() = default;
    explicit SimplePathProvider(std::span<const PathPoint> path) : mPath(path) {}

    bool hasMorePoints() const override { return mNextIndex < mPath.size(); }
    void getNextPoint(PathPoint& point) override { point = mPath[mNextIndex++]; }

    void setPath(std::span<const PathPoint> path)
    {
        mPath = path;
        mNextIndex = 0;
    }
    uint32_t getNextIndex() const { return mNextIndex; }

private:
    std::span<const PathPoint> mPath;
    uint32_t mNextIndex = 0;
};

} // namespace Vornak::Physics
