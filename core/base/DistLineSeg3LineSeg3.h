#pragma once
// Distance between two 3D segments, static or with both segments moving. The segments are
// borrowed and must outlive the query.
#include "base/Distance.h"
#include "base/Primitives3.h"

namespace Vornak {

class DistLineSeg3LineSeg3 : public Distance3 {
public:
    DistLineSeg3LineSeg3(const LineSeg3* segment0, const LineSeg3* segment1);

    float getDistanceAt(float t, const Vectormath::Scalar::Aos::Vector3& velocity0,
                        const Vectormath::Scalar::Aos::Vector3& velocity1) override;
    float getDistance() override;
    float getSquaredDistanceAt(float t, const Vectormath::Scalar::Aos::Vector3& velocity0,
                               const Vectormath::Scalar::Aos::Vector3& velocity1) override;
    // Also sets the closest points and the two segment parameters.
    float getSquaredDistance() override;

    const LineSeg3* getSegment0() const { return mSegment0; }
    const LineSeg3* getSegment1() const { return mSegment1; }
    float getSegment0Parameter() const { return mSegment0Parameter; }
    float getSegment1Parameter() const { return mSegment1Parameter; }

private:
    const LineSeg3* mSegment0;
    const LineSeg3* mSegment1;
    float mSegment0Parameter;
    float mSegment1Parameter;
};

} // namespace Vornak
