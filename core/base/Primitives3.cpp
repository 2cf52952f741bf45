#include "base/Primitives3.h"

namespace Vornak {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

LineSeg3::LineSeg3(const Point3& endPoint0, const Point3& endPoint1) : mEndPoint0(endPoint0), mEndPoint1(endPoint1)
{
    updateCenterForm();
}

LineSeg3::LineSeg3(const Point3& center, const Vector3& direction, float extent)
    : mCenter(center), mDirection(normalize(direction)), mExtent(extent)
{
    updateEndPoints();
}

void LineSeg3::updateCenterForm()
{
    mCenter = Point3((Vector3(mEndPoint0) + Vector3(mEndPoint1)) * 0.5f);
    const Vector3 span = mEndPoint1 - mEndPoint0;
    const float spanLength = length(span);
    mExtent = 0.5f * spanLength;
    mDirection = span * (1.0f / spanLength);
}

void LineSeg3::updateEndPoints()
{
    mEndPoint0 = mCenter - mDirection * mExtent;
    mEndPoint1 = mCenter + mDirection * mExtent;
}

Ray3::Ray3(const Point3& origin, const Vector3& direction) : mOrigin(origin), mDirection(normalize(direction)) {}

} // namespace Vornak
