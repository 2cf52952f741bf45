#include "MediaBuilders.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "base/BaseClassRegistration.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/animation/SkeletalAnimationFixupMarker.h"
#include "game/match/camera/GameCameraShots.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PAnimation;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// One moment of a camera's flight: where it stands, what it looks at, its vertical field of view.
struct CameraKey {
    float time_s;
    Vector3 position;
    Vector3 target;
    float fovDegrees;
};

// The field the cameras frame: the fence's distances down the lines and to centre, the stands'
// depth behind it.
struct Field {
    float left, centre, right, stands;
};

// The orientation (x, y, z, w) of a camera at the position looking at the target along its -z, the
// field's z axis up.
std::array<float, 4> lookRotation(const Vector3& position, const Vector3& target)
{
    const Vector3 z = normalize(position - target);
    const Vector3 x = normalize(cross(Vector3(0.0f, 0.0f, 1.0f), z));
    const Vector3 y = cross(z, x);
    const float m00 = x.getX(), m11 = y.getY(), m22 = z.getZ();
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        return {(y.getZ() - z.getY()) / s, (z.getX() - x.getZ()) / s, (x.getY() - y.getX()) / s, s / 4.0f};
    }
    if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        return {s / 4.0f, (y.getX() + x.getY()) / s, (z.getX() + x.getZ()) / s, (y.getZ() - z.getY()) / s};
    }
    if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        return {(y.getX() + x.getY()) / s, s / 4.0f, (z.getY() + y.getZ()) / s, (z.getX() - x.getZ()) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
    return {(z.getX() + x.getZ()) / s, (z.getY() + y.getZ()) / s, s / 4.0f, (x.getY() - y.getX()) / s};
}

// A point of the field at a heading (degrees from the first-base line) and a distance from home.
Vector3 atHeading(float headingDegrees, float distance, float height)
{
    const float h = headingDegrees * kRadiansPerDegree;
    return {distance * std::cos(h), distance * std::sin(h), height};
}

// The flights of the four camera sets over the field, in the sets' order. A cinematic lasts as long
// as its shot, which the camera outlasts by holding its last key.
std::vector<std::vector<CameraKey>> planFlights(const Field& field)
{
    const float deep = field.centre + field.stands;
    const Vector3 mound(13.0f, 13.0f, 1.0f);
    std::vector<std::vector<CameraKey>> flights;
    // The game start: from high over centre field, down the middle to behind home plate.
    flights.push_back({{0.0f, atHeading(45.0f, deep, 45.0f), mound, 50.0f},
                       {7.0f, atHeading(45.0f, field.centre * 0.5f, 18.0f), Vector3(0.0f, 0.0f, 1.0f), 45.0f},
                       {14.0f, atHeading(225.0f, 20.0f, 8.0f), mound, 40.0f}});
    // The pans: each from a seat of the stands, sweeping its view across the diamond.
    for (int pan = 0; pan < 10; ++pan) {
        const float heading = -10.0f + 12.0f * float(pan);
        const float distance = (pan % 2 ? field.right : field.left) * 0.6f + field.stands * 0.5f;
        const Vector3 seat = atHeading(heading, distance, 8.0f + float(pan % 3) * 4.0f);
        flights.push_back({{0.0f, seat, atHeading(heading + 40.0f, 20.0f, 1.0f), 45.0f},
                           {14.0f, seat, atHeading(heading - 40.0f, 20.0f, 1.0f), 40.0f}});
    }
    // The statics: fixed views from around the ballpark.
    for (int view = 0; view < 10; ++view) {
        const float heading = -30.0f + 15.0f * float(view);
        const float fence = view < 4 ? field.left : view < 7 ? field.centre : field.right;
        const Vector3 at = atHeading(heading, fence + field.stands * 0.3f, 12.0f + float(view % 4) * 3.0f);
        flights.push_back({{0.0f, at, mound, 38.0f}, {14.0f, at, mound, 38.0f}});
    }
    // The dugouts and bullpens: each side's bench along its line, and its bullpen in its corner.
    const std::array<std::pair<Vector3, Vector3>, 4> benches = {{
        {Vector3(-6.0f, 24.0f, 2.5f), Vector3(0.0f, 12.0f, 0.5f)},
        {Vector3(24.0f, -6.0f, 2.5f), Vector3(12.0f, 0.0f, 0.5f)},
        {atHeading(80.0f, field.left - 6.0f, 3.0f), atHeading(88.0f, field.left - 12.0f, 0.5f)},
        {atHeading(10.0f, field.right - 6.0f, 3.0f), atHeading(2.0f, field.right - 12.0f, 0.5f)},
    }};
    for (const auto& [position, target] : benches) {
        const Vector3 drift = normalize(target - position) * 2.0f;
        flights.push_back({{0.0f, position, target, 35.0f}, {14.0f, position + drift, target, 30.0f}});
    }
    return flights;
}

// The camera's set with its one clip: its node's rotation and translation, named after the camera,
// and the camera's field of view; published as "<camera>_animSet" and "<camera>_<animation>".
bool buildCamera(MediaCluster& cluster, const dov::CameraSetEntry& entry, const std::vector<CameraKey>& flight)
{
    const std::string cameraName = entry.mCameraName;
    auto* times = cluster.create<PAnimationChannelTimes>();
    if (!times || times->setKeyCount(uint32_t(flight.size())) != PE_OK)
        return false;
    std::vector<float> rotations, translations, fovs;
    for (size_t k = 0; k < flight.size(); ++k) {
        const CameraKey& key = flight[k];
        times->m_timeKeys.getElements()[k] = key.time_s;
        const std::array<float, 4> rotation = lookRotation(key.position, key.target);
        rotations.insert(rotations.end(), rotation.begin(), rotation.end());
        translations.insert(translations.end(),
                            {key.position.getX(), key.position.getY(), key.position.getZ(), 0.0f});
        fovs.push_back(key.fovDegrees * kRadiansPerDegree);
    }
    PAnimationChannel* rotation = keyedChannel(cluster, *times, PAnimationKeyType::Rotation, rotations);
    PAnimationChannel* translation = keyedChannel(cluster, *times, PAnimationKeyType::Translation, translations);
    PAnimationChannel* fov = keyedChannel(cluster, *times, PAnimationKeyType::CameraFov, fovs);
    auto* clip = cluster.create<PAnimationClip>();
    auto* set = cluster.create<PAnimationSet>();
    auto* marker = cluster.create<Animation::SkeletalAnimationFixupMarker>();
    if (!rotation || !translation || !fov || !clip || !set || !marker ||
        rotation->setSceneTarget(&getClassDescriptorFor<PScene::PNode>(), cameraName.c_str()) != PE_OK ||
        translation->setSceneTarget(&getClassDescriptorFor<PScene::PNode>(), cameraName.c_str()) != PE_OK ||
        fov->setDataMemberTarget(&getClassDescriptorFor<PCameraPerspective>(), nullptr, "m_FOV", 0) != PE_OK ||
        clip->setAnimationChannelCount(3) != PE_OK)
        return false;
    const std::string clipName = cameraName + "_" + entry.mAnimationName;
    clip->setName(clipName.c_str());
    PAnimationChannel* const channels[] = {rotation, translation, fov};
    for (uint32_t c = 0; c < 3; ++c) {
        if (clip->setAnimationChannel(c, channels[c]) != PE_OK)
            return false;
    }
    // Compiled where it is loaded, as every animation set is.
    marker->setAnimationSet(set);
    const std::string setName = cameraName + "_animSet";
    return set->appendAnimation(clip) == PE_OK &&
           cluster.publish(setName.c_str(), *set, getClassDescriptorFor<PAnimationSet>()) &&
           cluster.publish(clipName.c_str(), *clip, getClassDescriptorFor<PAnimationClip>());
}

} // namespace

PAnimationChannel* keyedChannel(MediaCluster& cluster, PAnimationChannelTimes& times, PAnimationKeyType type,
                                const std::vector<float>& values)
{
    PAnimationKeyDataType& keyType = PAnimationKeyDataType::get(type);
    auto* channel = cluster.create<PAnimationChannel>();
    if (!channel ||
        channel->setKeyTypeAndCount(&keyType, uint32_t(values.size() / keyType.getFloatsPerKey())) != PE_OK)
        return nullptr;
    channel->setTimes(&times);
    channel->m_interp = int32_t(type == PAnimationKeyType::Rotation ? PAnimationInterpolation::Quaternion
                                                                    : PAnimationInterpolation::Linear);
    std::copy(values.begin(), values.end(), channel->m_valueKeys.getElements());
    return channel;
}

bool buildCameraAnimations(MediaSource& source, MediaCluster& cluster)
{
    if (!Vornak::registerBaseClasses() || !Vornak::Animation::registerAnimationClasses())
        return source.refuse(source.root(), "the animation classes cannot be registered");
    YAML::Node ballpark, fence, stands;
    Field field;
    if (!source.readMap(source.root(), "ballpark", ballpark) || !source.readMap(ballpark, "fence", fence) ||
        !source.readMap(ballpark, "stands", stands) || !source.readFloat(fence, "left", 40.0f, 200.0f, field.left) ||
        !source.readFloat(fence, "centre", 40.0f, 200.0f, field.centre) ||
        !source.readFloat(fence, "right", 40.0f, 200.0f, field.right) ||
        !source.readFloat(stands, "depth", 0.0f, 100.0f, field.stands))
        return false;
    const std::vector<std::vector<CameraKey>> flights = planFlights(field);
    size_t flight = 0;
    for (const std::span<const dov::CameraSetEntry> set :
         {dov::gameStartCameraSet(), dov::panCameraSet(), dov::staticCameraSet(), dov::dugoutAndBullpenCameraSet()}) {
        for (const dov::CameraSetEntry& entry : set) {
            if (!buildCamera(cluster, entry, flights[flight++]))
                return source.refuse(ballpark, std::string("the camera \"") + entry.mCameraName + "\" cannot be made");
        }
    }
    return true;
}

} // namespace Vornak::Media
