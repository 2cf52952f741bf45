/*
 * Places the camera at a weighted average of a desired point behind the target and the points its
 * probe rays allow. setWorld must run first, as it supplies both the world to cast in and the ray
 * directions; updateCamera then leaves the position and aim in members for the caller to read.
 * Probe weights and the smoothed position carry over between updates, so a result depends on those
 * before it. orbit and followDirection change only the direction and height offset that
 * updateCamera starts from.
 */
#include "engine/physics/PPhysicsCharacterCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

constexpr int kGeneratedProbes = PPhysicsCharacterCamera::kProbeCount / 2;

// One value per counter, uniform in [low, high): a hash of the counter, so every run draws the same.
float hashedValue(uint32_t counter, float low, float high)
{
    uint32_t h = (counter ^ 0xBC602Fu) * 0x9E3779B9u;
    h = (h ^ (h >> 26) ^ (h << 6)) * 0x9E3779B9u;
    const uint32_t r = h + ((h >> 12) ^ (h << 5));
    return low + (high - low) * float(double(r) / 4294967296.0);
}

} // namespace

void PPhysicsCharacterCamera::setWorld(PPhysicsWorld* world)
{
    m_world = world;
    uint32_t counter = 1;
    for (int i = 0; i < kGeneratedProbes; ++i) {
        Vector3 direction;
        for (int c = 0; c < 3; ++c)
            direction[c] = hashedValue(counter++, -m_collisionRadius, m_collisionRadius);
        // A flat fan: the probes spread sideways more than up and down.
        direction[1] *= 0.2f;
        // Unit length, so each probe ends one unit from the desired position. The second half
        // mirrors the first, probe 10 against probe 0, which keeps the fan balanced.
        m_probeDirections[i] = normalize(direction);
        m_probeDirections[i + kGeneratedProbes] = -m_probeDirections[i];
    }
}

PResult PPhysicsCharacterCamera::update(const Vector3& target, const Vector3& direction, float timeStep)
{
    m_cameraDirection = direction;
    return updateCamera(target, timeStep);
}

PResult PPhysicsCharacterCamera::updateCamera(const Vector3& target, float timeStep)
{
    if (!m_world)
        return PE_NOT_INITIALISED;
    Vector3 lookAt = target + m_targetOffset;
    const Vector3& d = m_cameraDirection;
    const Vector3 desired(lookAt.getX() - d.getX() * m_targetDistance,
                          m_heightOffset + std::max(target.getY() + m_targetHeight, lookAt.getY() - d.getY() * m_targetDistance),
                          lookAt.getZ() - d.getZ() * m_targetDistance);
    // The desired point's fixed share keeps the divisor above zero when no probe has any weight.
    Vector3 sum = desired * 0.1f;
    float totalWeight = 0.1f;
    const float spring = std::min(m_springTension * timeStep, 1.0f);
    const PClassDescriptor& bodyClass = getClassDescriptorFor<PPhysicsRigidBody>();
    for (int i = 0; i < kProbeCount; ++i) {
        const Vector3 end = desired + m_probeDirections[i];
        PRaycastResult hit;
        Vector3 corrected = desired;
        float wanted = 0.0f;
        if (m_world->castRay(lookAt, end, hit, kCollisionGroupAll) &&
            hit.m_collisionObjectClassDescriptor != &getClassDescriptorFor<PPhysicsCharacterController>()) {
            // A probe that meets a dynamic body keeps its weight but stays out of this average, so
            // loose objects do not push the camera. A character hit counts as a miss, and that
            // weight decays.
            if (hit.m_collisionObject && hit.m_collisionObjectClassDescriptor->isTypeOf(bodyClass) &&
                static_cast<const PPhysicsRigidBody*>(hit.m_collisionObject)->m_rigidBodyType == PE_RIGIDBODYTYPE_DYNAMIC)
                continue;
            const Vector3 surface = hit.m_contactPoint.getXYZ() + hit.m_contactNormal.getXYZ() * m_contactEpsilon;
            corrected = surface - m_probeDirections[i];
            wanted = 0.1f * length(surface - end);
        }
        // The weight eases towards the wanted one. A surface 2 units short of the probe's end
        // wants 0.2; with a tension of 3 and a time step of 0.02 the spring is 0.06, so a weight
        // of 0 rises to 0.012.
        m_probeWeights[i] += spring * std::clamp(wanted - m_probeWeights[i], -0.5f, 0.5f);
        sum += corrected * m_probeWeights[i];
        totalWeight += m_probeWeights[i];
    }
    Vector3 position = sum / totalWeight;
    if (const float distance = length(position - lookAt); distance < m_minimumCameraDistance) {
        const float lift = (m_minimumCameraDistance - distance) * m_nearCameraYAdjust;
        position[1] += lift;
        lookAt[1] += 0.8f * lift;
    }
    if (timeStep > 0.0f) {
        if (m_smoothingRate > 0.0f) {
            // A rate of 6 and a time step of 0.1 give 6^0.1 - 1, about 0.2 of the remaining way. A
            // rate above 0 but not above 1 gives 0, and the camera stays put.
            const float f = std::clamp(std::pow(m_smoothingRate, timeStep) - 1.0f, 0.0f, 1.0f);
            m_cameraPosition += (position - m_cameraPosition) * f;
        } else {
            m_cameraPosition = position;
        }
    }
    m_cameraTarget = lookAt;
    return PE_OK;
}

void PPhysicsCharacterCamera::orbit(float yaw, float heightChange)
{
    m_cameraDirection = normalize(rotate(Quat::rotation(yaw, Vector3(0.0f, 1.0f, 0.0f)), m_cameraDirection));
    m_heightOffset = std::clamp(m_heightOffset + heightChange, -m_heightOffsetLimit, m_heightOffsetLimit);
}

void PPhysicsCharacterCamera::followDirection(const Vector3& wanted, float maximumAngle)
{
    const float c = dot(m_cameraDirection, wanted);
    if (c < 0.99f) {
        if (c > -0.99f) {
            const float angle = std::acos(std::clamp(c, -1.0f, 1.0f));
            // Quintic easing: at 0.25 radians a is 0.5 and smoother is 0.5, so half the clamped
            // angle is turned; from 0.5 radians on the turn is full.
            const float a = std::min(2.0f * std::abs(angle), 1.0f);
            const float smoother = ((6.0f * a - 15.0f) * a + 10.0f) * a * a * a;
            const float turn = std::clamp(angle, -maximumAngle, maximumAngle) * smoother;
            m_cameraDirection = rotate(Quat::rotation(turn, normalize(cross(m_cameraDirection, wanted))), m_cameraDirection);
        } else {
            // Nearly opposite directions have a cross product close to zero, which gives no usable
            // axis, so the turn is made about the vertical.
            m_cameraDirection = rotate(Quat::rotation(maximumAngle, Vector3(0.0f, 1.0f, 0.0f)), m_cameraDirection);
        }
        m_cameraDirection[1] = 0.0f;
        m_cameraDirection = normalize(m_cameraDirection);
    }
    m_heightOffset *= std::max(1.0f - maximumAngle / 2.0f, 0.0f);
}

} // namespace Plinth::PPhysics
