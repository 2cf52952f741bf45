#pragma once
// Intersection of a 3D ray with a triangle, both faces. The primitives are borrowed and must
// outlive the query. A miss keeps the previous hit's parameter and barycentrics.
#include "base/Intersector.h"
#include "base/Primitives3.h"

namespace Vornak {

class IntersectionRay3Triangle3 : public Intersector3 {
public:
    IntersectionRay3Triangle3(const Ray3* ray, const Triangle3* triangle);

    // Sets only the intersection type.
    bool test() override;
    // On a hit also sets the ray parameter and the barycentrics of the point.
    bool find() override;

    const Ray3* getRay() const { return mRay; }
    const Triangle3* getTriangle() const { return mTriangle; }
    float getRayParameter() const { return mRayParameter; }
    float getBarycentric0() const { return mBarycentric0; }
    float getBarycentric1() const { return mBarycentric1; }
    float getBarycentric2() const { return mBarycentric2; }

private:
    struct Hit {
        float rayParameter;
        float barycentric1;
        float barycentric2;
    };
    // Sets the intersection type; fills `hit` on a hit.
    bool intersect(Hit& hit);

    const Ray3* mRay;
    const Triangle3* mTriangle;
    float mRayParameter = 0.0f;
    float mBarycentric0 = 0.0f;
    float mBarycentric1 = 0.0f;
    float mBarycentric2 = 0.0f;
};

} // namespace Vornak
