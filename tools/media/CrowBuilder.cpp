#include "MediaBuilders.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PNode.h"
#include "game/match/crowd/CrowFlightCue.h"
#include "game/match/stadium/StadiumCrow.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PAnimation;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The wings hinge this far either side of the body's middle and a little above it.
constexpr float kHingeSide = 0.06f;
constexpr float kHingeHeight = 0.04f;
// A flight's loop is keyed this many times, its last key back on the perch.
constexpr uint32_t kPathKeys = 17;

// A keyed node motion: per key its time, its turn (x, y, z, w) and its place.
struct Motion {
    std::vector<float> times;
    std::vector<float> rotations;
    std::vector<float> translations;

    void key(float time_s, const Quat& turn, const Vector3& place)
    {
        times.push_back(time_s);
        rotations.insert(rotations.end(), {turn.getX(), turn.getY(), turn.getZ(), turn.getW()});
        translations.insert(translations.end(), {place.getX(), place.getY(), place.getZ(), 0.0f});
    }
};

// The clip's turn and place channels of each node, with its motion.
PAnimationClip* makeClip(MediaCluster& cluster, const char* name, const std::vector<std::string>& nodes,
                         const std::vector<Motion>& motions)
{
    auto* clip = cluster.create<PAnimationClip>();
    if (!clip || clip->setAnimationChannelCount(uint32_t(2 * nodes.size())) != PE_OK)
        return nullptr;
    clip->setName(name);
    for (size_t n = 0; n < nodes.size(); ++n) {
        auto* times = cluster.create<PAnimationChannelTimes>();
        if (!times || times->setKeyCount(uint32_t(motions[n].times.size())) != PE_OK)
            return nullptr;
        std::copy(motions[n].times.begin(), motions[n].times.end(), times->m_timeKeys.getElements());
        PAnimationChannel* turn = keyedChannel(cluster, *times, PAnimationKeyType::Rotation, motions[n].rotations);
        PAnimationChannel* place = keyedChannel(cluster, *times, PAnimationKeyType::Translation, motions[n].translations);
        if (!turn || !place || turn->setSceneTarget(&getClassDescriptorFor<PScene::PNode>(), nodes[n].c_str()) != PE_OK ||
            place->setSceneTarget(&getClassDescriptorFor<PScene::PNode>(), nodes[n].c_str()) != PE_OK ||
            clip->setAnimationChannel(uint32_t(2 * n), turn) != PE_OK ||
            clip->setAnimationChannel(uint32_t(2 * n + 1), place) != PE_OK)
            return nullptr;
    }
    return clip;
}

// The wings' beat: each a flat wing along +y (the left) hinged at the body, raised by the angle;
// the right wing is the left turned half round the body's axis, x.
std::vector<Motion> wingBeat(const std::vector<std::pair<float, float>>& anglesAt)
{
    std::vector<Motion> wings(2);
    for (const auto& [time_s, angle] : anglesAt) {
        wings[0].key(time_s, Quat::rotation(angle, Vector3(1.0f, 0.0f, 0.0f)), Vector3(0.0f, kHingeSide, kHingeHeight));
        wings[1].key(time_s, Quat::rotation(kPi - angle, Vector3(1.0f, 0.0f, 0.0f)), Vector3(0.0f, -kHingeSide, kHingeHeight));
    }
    return wings;
}

// One flight from the perch and back to it: a loop out towards home plate and up, turned by the
// flight's number, the crow always facing along its way (its body looks down +x).
Motion flightPath(const Vector3& perch, uint32_t flight)
{
    const Vector3 home = Vector3(0.0f, 0.0f, perch.getZ()) - perch;
    const float bearing = std::atan2(home.getY(), home.getX()) + (float(flight) - 2.0f) * 0.45f;
    const Vector3 out(std::cos(bearing), std::sin(bearing), 0.0f);
    const Vector3 side(-out.getY(), out.getX(), 0.0f);
    const float reach = 14.0f + 4.0f * float(flight);
    const float width = 7.0f + 2.0f * float(flight % 3);
    const float climb = 5.0f + 2.0f * float(flight % 2);
    const float duration_s = 7.0f + 0.75f * float(flight);
    Motion path;
    float heading = 0.0f;
    for (uint32_t k = 0; k < kPathKeys; ++k) {
        const float a = 2.0f * kPi * float(k) / float(kPathKeys - 1);
        const Vector3 place =
            perch + out * (reach * (1.0f - std::cos(a))) + side * (width * std::sin(a)) +
            Vector3(0.0f, 0.0f, climb * 0.5f * (1.0f - std::cos(a)));
        const Vector3 way = out * (reach * std::sin(a)) + side * (width * std::cos(a));
        // Unwound, so that neighbouring turns never lie a whole turn apart.
        const float toward = std::atan2(way.getY(), way.getX());
        heading = k == 0 ? toward : heading + std::remainder(toward - heading, 2.0f * kPi);
        path.key(duration_s * float(k) / float(kPathKeys - 1), Quat::rotation(heading, Vector3(0.0f, 0.0f, 1.0f)),
                 place);
    }
    return path;
}

// The set of the clips, compiled here so that the level's animatable components bind to it before
// they are saved; published under the name.
bool publishSet(MediaCluster& cluster, const std::string& name, const std::vector<PAnimationClip*>& clips)
{
    auto* set = cluster.create<PAnimationSet>();
    if (!set)
        return false;
    for (PAnimationClip* clip : clips) {
        if (!clip || set->appendAnimation(clip) != PE_OK)
            return false;
    }
    return set->compile(cluster.objects()) == PE_OK &&
           cluster.publish(name.c_str(), *set, getClassDescriptorFor<PAnimationSet>());
}

PScene::PNode* uniqueNode(MediaSource& source, const YAML::Node& at, const LevelNodes& nodes, const std::string& name)
{
    const auto found = nodes.find(name);
    if (found == nodes.end() || !found->second) {
        source.refuse(at, "no one node is named \"" + name + "\"");
        return nullptr;
    }
    return found->second;
}

bool buildCrow(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, const LevelNodes& nodes)
{
    std::string name;
    uint32_t index = 0;
    if (!description.IsMap())
        return source.refuse(description, "a crow must be a mapping");
    if (!source.readString(description, "node", name) || !source.readUInt(description, "index", 0, 99, index))
        return false;
    const std::string wingL = name + "WingL";
    const std::string wingR = name + "WingR";
    const PScene::PNode* crow = uniqueNode(source, description["node"], nodes, name);
    if (!crow || !uniqueNode(source, description["node"], nodes, wingL) ||
        !uniqueNode(source, description["node"], nodes, wingR))
        return false;
    const Vector3 perch = crow->m_worldMatrix->getMatrix4().getTranslation();

    // Its body: beating, held out to glide, folded on the perch.
    const std::vector<std::string> wings = {wingL, wingR};
    const std::vector<PAnimationClip*> body = {
        makeClip(cluster, "Crow_Fly", wings, wingBeat({{0.0f, 0.8f}, {0.2f, -0.6f}, {0.4f, 0.8f}})),
        makeClip(cluster, "Crow_Coast", wings, wingBeat({{0.0f, 0.1f}, {1.0f, 0.15f}})),
        makeClip(cluster, "Crow_Sit", wings, wingBeat({{0.0f, -1.3f}, {1.0f, -1.3f}})),
    };
    std::vector<PAnimationClip*> paths;
    for (uint32_t flight = 0; flight < uint32_t(dov::kCrowFlightCount); ++flight) {
        char clip[32];
        std::snprintf(clip, sizeof clip, dov::StadiumCrow::kPathNameFormat, index, flight + 1);
        paths.push_back(makeClip(cluster, clip, {name}, {flightPath(perch, flight)}));
    }
    if (!publishSet(cluster, name + "_animSet", body) || !publishSet(cluster, name + "_Paths", paths))
        return source.refuse(description, "the crow's clips cannot be made");
    return true;
}

} // namespace

bool buildCrows(MediaSource& source, const YAML::Node& level, MediaCluster& cluster, const LevelNodes& nodes)
{
    const YAML::Node crows = level["crows"];
    if (!crows)
        return true;
    if (!crows.IsSequence())
        return source.refuse(crows, "\"crows\" must be a sequence");
    for (size_t i = 0; i < crows.size(); ++i) {
        if (!buildCrow(source, crows[i], cluster, nodes))
            return false;
    }
    return true;
}

} // namespace Vornak::Media
