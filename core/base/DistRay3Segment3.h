#pragma once
// Distance between a 3D ray and a segment, static or with both moving. The primitives are
// borrowed and must outlive the query.
#include "base/Distance.h"
#include "base/Primitives3.h"

namespace Vornak {

class DistRay3Segment3 : public Distance3 {
public:
    DistRay3Segment3(const Ray3* ray, const LineSeg3* segment);

    float getDistanceAt(float t, const Vectormath::Scalar::Aos::Vector3& velocity0,
                        const Vectormath::Scalar::Aos::Vector3& velocity1) override;
    float getDistance() override;
    float getSquaredDistanceAt(float t, const Vectormath::Scalar::Aos::Vector3& velocity0,
                               const Vectormath::Scalar::Aos::Vector3& velocity1) override;
    // Also sets the closest points (ray first) and the ray and segment parameters.
    float getSquaredDistance() override;

    const Ray3* getRay() const { return mRay; }
    const LineSeg3* getSegment() const { return mSegment; }
    float getRayParameter() const { return mRayParameter; }
    float getSegmentParameter() const { return mSegmentParameter; }

private:
    const Ray3* mRay;
    const LineSeg3* mSegment;
    float mRayParameter;
    float mSegmentParameter;
};

} // namespace Vornak
