#include "MediaBuilders.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "base/BaseClassRegistration.h"
#include "base/RawDataBlock.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/animation/SkeletalAnimationFixupMarker.h"
#include "game/match/crowd/CrowdPoseRoutes.h"
#include "game/match/crowd/CrowdSeating.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PGeometry;

namespace {

// Vertices of five floats (position, texture coordinates) and the triangles over them.
struct Shape {
    std::vector<float> vertices;
    std::vector<uint16_t> indices;

    uint16_t add(float x, float y, float z, float s, float t)
    {
        vertices.insert(vertices.end(), {x, y, z, s, t});
        return uint16_t(vertices.size() / 5 - 1);
    }
};

// A box between two corners, wound outwards.
void addBox(Shape& shape, std::array<float, 3> low, std::array<float, 3> high)
{
    uint16_t first = 0;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const uint16_t index = shape.add(corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1],
                                         corner & 4 ? high[2] : low[2], float(corner & 1), float((corner >> 2) & 1));
        first = corner == 0 ? index : first;
    }
    for (uint16_t corner : {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1,
                            4, 5, 7, 4, 7, 6})
        shape.indices.push_back(uint16_t(first + corner));
}

// An ellipsoid of the radii about the centre, in rings from the top and sectors round z, wound outwards.
void addEllipsoid(Shape& shape, std::array<float, 3> centre, std::array<float, 3> radii, uint32_t rings,
                  uint32_t sectors)
{
    const auto first = uint16_t(shape.vertices.size() / 5);
    for (uint32_t ring = 0; ring <= rings; ++ring) {
        const float theta = std::numbers::pi_v<float> * float(ring) / float(rings);
        for (uint32_t sector = 0; sector <= sectors; ++sector) {
            const float phi = 2.0f * std::numbers::pi_v<float> * float(sector) / float(sectors);
            shape.add(centre[0] + radii[0] * std::sin(theta) * std::cos(phi),
                      centre[1] + radii[1] * std::sin(theta) * std::sin(phi), centre[2] + radii[2] * std::cos(theta),
                      float(sector) / float(sectors), float(ring) / float(rings));
        }
    }
    for (uint32_t ring = 0; ring < rings; ++ring) {
        for (uint32_t sector = 0; sector < sectors; ++sector) {
            const auto a = uint16_t(first + ring * (sectors + 1) + sector);
            const auto b = uint16_t(a + sectors + 1);
            shape.indices.insert(shape.indices.end(), {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)});
        }
    }
}

// A flat card standing in the x-z plane, facing the field (+y).
void addCard(Shape& shape, float halfWidth, float low, float high)
{
    const uint16_t a = shape.add(-halfWidth, 0.0f, low, 0.0f, 1.0f);
    const uint16_t b = shape.add(halfWidth, 0.0f, low, 1.0f, 1.0f);
    const uint16_t c = shape.add(halfWidth, 0.0f, high, 1.0f, 0.0f);
    const uint16_t d = shape.add(-halfWidth, 0.0f, high, 0.0f, 0.0f);
    shape.indices.insert(shape.indices.end(), {a, c, b, a, d, c});
}

// A seated member of a body type's build, in the seat's frame (x along the row, y towards the field,
// z up, the seat at the origin): the shirt (torso and arms) and the trousers (thighs and shins), in
// fewer and larger boxes at each coarser level.
std::pair<Shape, Shape> seatedBody(float width, float height, uint32_t level)
{
    Shape shirt, trousers;
    const float w = 0.19f * width, hip = 0.45f, shoulder = hip + 0.6f * height, knee = 0.45f;
    addBox(shirt, {-w, -0.12f, hip}, {w, 0.1f, shoulder});
    if (level <= 1) {
        for (const float side : {-1.0f, 1.0f}) {
            const float inner = w + 0.01f, outer = w + 0.1f * width;
            const std::array<float, 3> low{side < 0 ? -outer : inner, -0.06f, hip + 0.25f * height};
            const std::array<float, 3> high{side < 0 ? -inner : outer, 0.04f, shoulder - 0.02f};
            if (level == 0) {
                // Upper arm down the side, forearm forward onto the lap.
                addBox(shirt, low, high);
                addBox(shirt, {low[0], 0.04f, low[2]}, {high[0], 0.32f, low[2] + 0.09f});
            } else {
                addBox(shirt, {low[0], low[1], hip + 0.1f}, high);
            }
            const float legInner = side < 0 ? -w + 0.01f : 0.02f, legOuter = side < 0 ? -0.02f : w - 0.01f;
            addBox(trousers, {legInner, 0.0f, hip - 0.14f}, {legOuter, knee + 0.05f, hip});
            addBox(trousers, {legInner, knee - 0.05f, 0.0f}, {legOuter, knee + 0.05f, hip - 0.14f});
        }
    } else if (level == 2) {
        addBox(trousers, {-w, 0.0f, hip - 0.14f}, {w, knee + 0.05f, hip});
        addBox(trousers, {-w, knee - 0.05f, 0.0f}, {w, knee + 0.05f, hip - 0.14f});
    } else {
        addBox(trousers, {-w, 0.0f, 0.0f}, {w, knee + 0.05f, hip});
    }
    return {std::move(shirt), std::move(trousers)};
}

// A head of the radii over the neck (the origin): rounder at level 0, coarser at 1, a card at 2.
Shape head(float radius, float length, uint32_t level)
{
    Shape shape;
    if (level == 0)
        addEllipsoid(shape, {0.0f, 0.0f, length}, {radius, radius * 1.1f, length}, 8, 12);
    else if (level == 1)
        addEllipsoid(shape, {0.0f, 0.0f, length}, {radius, radius * 1.1f, length}, 4, 6);
    else
        addCard(shape, radius, 0.0f, 2.0f * length);
    return shape;
}

// A hand about the palm (the origin), coarser at each level.
Shape hand(uint32_t level)
{
    Shape shape;
    if (level == 0)
        addEllipsoid(shape, {0.0f, 0.0f, 0.0f}, {0.02f, 0.05f, 0.045f}, 4, 6);
    else
        addBox(shape, {-0.02f, -0.045f, -0.04f}, {0.02f, 0.045f, 0.04f});
    return shape;
}

// The description's material with its "MaterialColour" set to the colour, and for a body's surface
// how much of the colour table's cell shows (from 0 to 1; none given below 0); null with the refusal.
PRendering::PMaterial* colouredMaterial(MediaSource& source, const YAML::Node& material, const YAML::Node& colour,
                                        MediaCluster& cluster, float cellWeight = -1.0f)
{
    YAML::Node described = YAML::Clone(material);
    described["parameters"]["MaterialColour"] = colour;
    if (cellWeight >= 0.0f)
        described["parameters"]["ColourCellWeight"].push_back(cellWeight);
    return describeMaterial(source, described, cluster);
}

// A mesh of one segment per shape, drawn with the materials in order, published under the name.
bool publishMesh(MediaSource& source, const YAML::Node& where, MediaCluster& cluster, const std::string& name,
                 std::span<const Shape* const> shapes, std::span<PRendering::PMaterial* const> materials)
{
    PMesh* mesh = cluster.create<PMesh>();
    if (mesh->m_meshSegments.resize(uint32_t(shapes.size())) != PE_OK ||
        mesh->m_defaultMaterials.m_materials.resize(uint32_t(shapes.size())) != PE_OK)
        return source.refuse(where, "out of memory");
    for (uint32_t s = 0; s < shapes.size(); ++s) {
        if (!fillMeshSegment(s, shapes[s]->vertices, shapes[s]->indices, cluster, mesh->m_meshSegments[s]))
            return source.refuse(where, "the vertex streams of \"" + name + "\" cannot be described");
        mesh->m_defaultMaterials.m_materials[s] = materials[s];
    }
    if (!cluster.publish(name.c_str(), *mesh, getClassDescriptorFor<PMesh>()))
        return source.refuse(where, "the name \"" + name + "\" is taken");
    return true;
}

// The members' skeleton in the seat's frame: the root at the hips, the head's joint at the neck, the
// palms on the lap; the shoulders turn the arms, the spine leans the torso and head.
struct CrowdBone {
    const char* name;
    int32_t parent;
    float at[3];
};
constexpr CrowdBone kCrowdBones[] = {
    {"RigRoot", -1, {0.0f, 0.0f, 0.45f}},
    {"RigSpine", 0, {0.0f, 0.0f, 0.3f}},
    {dov::kCrowdHeadJoint, 1, {0.0f, 0.0f, 0.32f}},
    {"RigLShoulder", 1, {-0.25f, 0.0f, 0.25f}},
    {dov::kCrowdLeftPalmJoint, 3, {0.0f, 0.3f, -0.4f}},
    {"RigRShoulder", 1, {0.25f, 0.0f, 0.25f}},
    {dov::kCrowdRightPalmJoint, 5, {0.0f, 0.3f, -0.4f}},
};
constexpr uint32_t kSpine = 1, kLeftShoulder = 3, kRightShoulder = 5;

PGeometry::PMesh* crowdSkeleton(MediaCluster& cluster)
{
    auto* mesh = cluster.create<PGeometry::PMesh>();
    constexpr auto count = uint32_t(std::size(kCrowdBones));
    if (!mesh || mesh->m_defaultPose.resize(count) != PE_OK || mesh->m_matrixNames.resize(count) != PE_OK ||
        mesh->m_matrixParents.resize(count) != PE_OK)
        return nullptr;
    for (uint32_t b = 0; b < count; ++b) {
        auto rest = Vectormath::Scalar::Aos::Matrix4::identity();
        rest.setTranslation(Vectormath::Scalar::Aos::Vector3(kCrowdBones[b].at[0], kCrowdBones[b].at[1],
                                                             kCrowdBones[b].at[2]));
        mesh->m_defaultPose[b] = PMatrix4(rest);
        if (mesh->m_matrixNames[b].set(kCrowdBones[b].name) != PE_OK)
            return nullptr;
        mesh->m_matrixParents[b] = kCrowdBones[b].parent;
    }
    return mesh;
}

// A pose's turns about x (radians): the arms raised from the lap, and the torso leaning forward.
// The poses up to 39 sit (hub 0 at rest), those from 40 stand and cheer (hub 40 arms half up); each
// pose moves its arms and torso a little differently, so neighbouring members do not look alike.
struct PoseTurns {
    float leftArm, rightArm, lean;
};
PoseTurns poseTurns(uint32_t pose)
{
    const float step = float(pose % 8) / 7.0f;
    if (pose < dov::kCrowdHubC)
        return pose == dov::kCrowdHubA ? PoseTurns{0.0f, 0.0f, 0.0f}
                                       : PoseTurns{0.6f * step, 0.6f * (1.0f - step), 0.15f * float(pose % 3)};
    return pose == dov::kCrowdHubC ? PoseTurns{1.2f, 1.2f, -0.1f}
                                   : PoseTurns{1.2f + 1.6f * step, 2.8f - 1.6f * step, -0.2f * float(pose % 2)};
}

// A clip holding each turned joint from the hub's turn to the pose's over its length: a member that
// takes the pose after its hub moves into it.
PAnimationClip* poseClip(MediaCluster& cluster, uint32_t pose)
{
    constexpr float kLength_s = 1.0f;
    const PoseTurns from = poseTurns(pose < dov::kCrowdHubC ? dov::kCrowdHubA : dov::kCrowdHubC), to = poseTurns(pose);
    auto* times = cluster.create<PAnimationChannelTimes>();
    auto* clip = cluster.create<PAnimationClip>();
    if (!times || !clip || times->setKeyCount(2) != PE_OK || clip->setAnimationChannelCount(3) != PE_OK)
        return nullptr;
    times->m_timeKeys.getElements()[0] = 0.0f;
    times->m_timeKeys.getElements()[1] = kLength_s;
    const std::array<std::pair<uint32_t, std::pair<float, float>>, 3> turns{
        {{kLeftShoulder, {from.leftArm, to.leftArm}}, {kRightShoulder, {from.rightArm, to.rightArm}},
         {kSpine, {from.lean, to.lean}}}};
    PAnimationKeyDataType& rotation = PAnimationKeyDataType::get(PAnimationKeyType::Rotation);
    for (uint32_t c = 0; c < turns.size(); ++c) {
        auto* channel = cluster.create<PAnimationChannel>();
        if (!channel || channel->setKeyTypeAndCount(&rotation, 2) != PE_OK)
            return nullptr;
        channel->setTimes(times);
        channel->m_interp = int32_t(PAnimationInterpolation::Quaternion);
        const auto [start, end] = turns[c].second;
        const float values[8] = {std::sin(start / 2.0f), 0.0f, 0.0f, std::cos(start / 2.0f),
                                 std::sin(end / 2.0f),   0.0f, 0.0f, std::cos(end / 2.0f)};
        std::copy(std::begin(values), std::end(values), channel->m_valueKeys.getElements());
        if (channel->setDataMemberTarget(&getClassDescriptorFor<PRendering::PMeshInstance>(), nullptr, "m_currentPose",
                                         turns[c].first) != PE_OK ||
            clip->setAnimationChannel(c, channel) != PE_OK)
            return nullptr;
    }
    clip->setName(("Pose" + std::to_string(pose)).c_str());
    return clip;
}

// The description's routes into the hubs as six-word records (from, to, count, up to three poses),
// published beside the animation set.
bool publishHubRoutes(MediaSource& source, const YAML::Node& crowd, MediaCluster& cluster)
{
    YAML::Node list;
    if (!source.readSequence(crowd, "hubRoutes", list))
        return false;
    constexpr PClassRegistration RawData[] = {registration<RawDataBlock>};
    registerClasses(RawData);
    std::vector<dov::CrowdPoseRoute> routes;
    for (const YAML::Node& entry : list) {
        if (!entry.IsSequence() || entry.size() < 3 || entry.size() > 5)
            return source.refuse(entry, "a hub route is from, to and one to three poses");
        uint32_t words[5] = {};
        for (uint32_t i = 0; i < entry.size(); ++i)
            if (!source.readUInt(entry[i], 0, dov::kCrowdPoseCount - 1, words[i]))
                return false;
        if (words[1] != uint32_t(dov::kCrowdHubA) && words[1] != uint32_t(dov::kCrowdHubC))
            return source.refuse(entry[1], "a hub route leads to a hub, 0 or 40");
        routes.push_back({int32_t(words[0]), int32_t(words[1]), int32_t(entry.size() - 2),
                          {int32_t(words[2]), int32_t(words[3]), int32_t(words[4])}});
    }
    auto* block = cluster.construct<RawDataBlock>();
    if (!block)
        return source.refuse(list, "out of memory");
    const auto size = uint32_t(routes.size() * sizeof(dov::CrowdPoseRoute));
    block->allocate(size);
    if (size)
        std::memcpy(block->getBytes(), routes.data(), size);
    if (!cluster.publish(dov::kCrowdHubRoutesName, *block, getClassDescriptorFor<RawDataBlock>()))
        return source.refuse(list, "the hub routes' name is taken");
    return true;
}

// The members' skeleton and their animation set, one clip per pose in pose order, compiled by its
// marker where it is loaded.
bool buildCrowdAnimation(MediaSource& source, const YAML::Node& where, MediaCluster& cluster)
{
    if (!Vornak::registerBaseClasses() || !Vornak::Animation::registerAnimationClasses())
        return source.refuse(where, "the animation classes cannot be registered");
    PGeometry::PMesh* skeleton = crowdSkeleton(cluster);
    auto* set = cluster.create<PAnimationSet>();
    auto* marker = cluster.create<Vornak::Animation::SkeletalAnimationFixupMarker>();
    if (!skeleton || !set || !marker)
        return source.refuse(where, "out of memory");
    for (uint32_t pose = 0; pose < dov::kCrowdPoseCount; ++pose) {
        PAnimationClip* clip = poseClip(cluster, pose);
        if (!clip || set->appendAnimation(clip) != PE_OK)
            return source.refuse(where, "out of memory");
    }
    marker->setAnimationSet(set);
    if (!cluster.publish(dov::kCrowdAnimationSetName, *set, getClassDescriptorFor<PAnimationSet>()) ||
        !cluster.publish(dov::kCrowdSkeletonName, *skeleton, getClassDescriptorFor<PGeometry::PMesh>()))
        return source.refuse(where, "the animation set's names are taken");
    return true;
}

} // namespace

bool buildCrowd(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node crowd, materials, bodyMaterial, headMaterial, billboard, bodies, heads, trouserColour, handColour;
    if (!source.readMap(source.root(), "crowd", crowd) || !buildDependencies(source, crowd, cluster) ||
        !source.readMap(crowd, "materials", materials) || !source.readMap(materials, "body", bodyMaterial) ||
        !source.readMap(materials, "head", headMaterial) || !source.readMap(materials, "billboard", billboard) ||
        !source.readSequence(crowd, "bodies", bodies) ||
        !source.readSequence(crowd, "heads", heads) || !source.readSequence(crowd, "trousers", trouserColour) ||
        !source.readSequence(crowd, "hands", handColour))
        return false;
    if (bodies.size() != dov::kCrowdBodyTypeCount)
        return source.refuse(bodies, "expected " + std::to_string(dov::kCrowdBodyTypeCount) + " body types");
    if (heads.size() != dov::kCrowdHeadTypeCount)
        return source.refuse(heads, "expected " + std::to_string(dov::kCrowdHeadTypeCount) + " heads");
    PRendering::PMaterial* trousers = colouredMaterial(source, bodyMaterial, trouserColour, cluster, 0.0f);
    PRendering::PMaterial* skinOfHands = colouredMaterial(source, headMaterial, handColour, cluster);
    if (!trousers || !skinOfHands)
        return false;

    // Each body type: its build (width and height factors) and its shirt's colour, at every level.
    for (uint32_t body = 0; body < bodies.size(); ++body) {
        const YAML::Node& row = bodies[body];
        std::array<float, 2> build{};
        YAML::Node shirtColour;
        if (!source.readFloats(row, "build", build) || !source.readSequence(row, "shirt", shirtColour))
            return false;
        PRendering::PMaterial* shirt = colouredMaterial(source, bodyMaterial, shirtColour, cluster, 1.0f);
        if (!shirt)
            return false;
        for (uint32_t level = 0; level < dov::kCrowdBodyLevelCount; ++level) {
            const auto [top, bottom] = seatedBody(build[0], build[1], level);
            const std::array<const Shape*, 2> shapes{&top, &bottom};
            const std::array<PRendering::PMaterial*, 2> materials{shirt, trousers};
            if (!publishMesh(source, row, cluster, dov::crowdBodyModelPath(body + 1, level), shapes, materials))
                return false;
        }
    }
    // Each head: its size (half width and half length) and skin colour.
    for (uint32_t index = 0; index < heads.size(); ++index) {
        const YAML::Node& row = heads[index];
        std::array<float, 2> size{};
        YAML::Node skinColour;
        if (!source.readFloats(row, "size", size) || !source.readSequence(row, "skin", skinColour))
            return false;
        // The farthest level is a card.
        PRendering::PMaterial* skin = colouredMaterial(source, headMaterial, skinColour, cluster);
        PRendering::PMaterial* card = colouredMaterial(source, billboard, skinColour, cluster);
        if (!skin || !card)
            return false;
        for (uint32_t level = 0; level < dov::kCrowdPartLevelCount; ++level) {
            const Shape shape = head(size[0], size[1], level);
            const std::array<const Shape*, 1> shapes{&shape};
            PRendering::PMaterial* const* drawnWith = level + 1 == dov::kCrowdPartLevelCount ? &card : &skin;
            if (!publishMesh(source, row, cluster, dov::crowdHeadModelName(index, level), shapes,
                             std::span<PRendering::PMaterial* const>(drawnWith, 1)))
                return false;
        }
    }
    for (uint32_t level = 0; level < dov::kCrowdPartLevelCount; ++level) {
        const Shape shape = hand(level);
        const std::array<const Shape*, 1> shapes{&shape};
        for (const bool right : {false, true}) {
            if (!publishMesh(source, crowd, cluster, dov::crowdHandModelPath(right, level), shapes,
                             std::span<PRendering::PMaterial* const>(&skinOfHands, 1)))
                return false;
        }
    }
    return buildCrowdAnimation(source, crowd, cluster) && publishHubRoutes(source, crowd, cluster);
}

} // namespace Vornak::Media
