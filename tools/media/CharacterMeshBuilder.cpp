// The characters' meshes, made procedurally from a few measures and named from the template
// database's appearance rows, so that every body, head, hair and facial-hair choice the database
// offers has its meshes: bodies of capsule limbs skinned to the players' skeleton through a "Skin"
// network (at most four bones a vertex), heads with morph targets the face set drives, and the
// rigid props; also the flat shapes of the scene the match draws its controls with.
#include "MediaBuilders.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PNode.h"
#include "base/BaseClassRegistration.h"
#include "game/animation/AnimatableTarget.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = kPi / 180.0f;
constexpr uint32_t kVertexFloats = 8; // position, normal, texture coordinates
constexpr uint32_t kMostVertices = 65536;
// A skinned vertex's bones, and a head's morph targets besides its rest shape.
constexpr uint32_t kBonesPerVertex = 4;
constexpr uint32_t kMorphTargets = 3;

// Up to four skeleton joints and their weights (adding up to 1).
struct Weighting {
    std::array<uint32_t, kBonesPerVertex> joints{};
    std::array<float, kBonesPerVertex> weights{};
};

// A mesh being made: vertices of eight floats, triangles, and per vertex its bones (skinned
// meshes) or its positions in each morph target (morphed ones).
struct Surface {
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    std::vector<Weighting> skin;
    std::array<std::vector<Vector3>, kMorphTargets> targets;

    uint32_t count() const { return uint32_t(vertices.size() / kVertexFloats); }
    Vector3 position(uint32_t v) const
    {
        return Vector3(vertices[v * kVertexFloats], vertices[v * kVertexFloats + 1], vertices[v * kVertexFloats + 2]);
    }
};

// A ring of a surface of revolution: its place along the axis, its radius, and its bones.
struct Ring {
    float along;
    float radius;
    Weighting skin;
};

// Where a surface of revolution stands: its origin and axis, the two directions its rings spread
// along (scaled apart for ellipses), the angles it spans (a whole turn closes it) and the part of
// the texture it takes (u around, v along).
struct Lathe {
    Vector3 origin{0, 0, 0};
    Vector3 axis{0, 0, 1};
    Vector3 across{1, 0, 0};
    Vector3 side{0, 1, 0};
    float acrossScale = 1.0f;
    float sideScale = 1.0f;
    float fromDegrees = 0.0f;
    float toDegrees = 360.0f;
    std::array<float, 4> uv{0, 0, 1, 1};
};

// The lathe's directions for an axis: for an upright axis `across` is +x (the player's left) and
// `side` +y (his back); turned with the axis otherwise.
Lathe latheAlong(const Vector3& from, const Vector3& to)
{
    Lathe lathe;
    lathe.origin = from;
    lathe.axis = normalize(to - from);
    if (std::fabs(lathe.axis.getZ()) > 0.9f) {
        lathe.across = Vector3(1, 0, 0);
        lathe.side = normalize(cross(lathe.axis, lathe.across));
    } else {
        lathe.side = normalize(cross(lathe.axis, Vector3(0, 0, 1)));
        lathe.across = cross(lathe.side, lathe.axis);
    }
    return lathe;
}

// Rings of `sides` vertices each (one more where the surface is open or wraps its texture), joined by
// quads; normals face away from the axis.
void addLathe(Surface& surface, const Lathe& lathe, const std::vector<Ring>& rings, uint32_t sides, bool skinned)
{
    const uint32_t first = surface.count();
    const uint32_t perRing = sides + 1;
    auto at = [&](size_t r, float angle) {
        const float radius = rings[r].radius;
        return lathe.origin + lathe.axis * rings[r].along +
               (lathe.across * (std::cos(angle) * lathe.acrossScale) + lathe.side * (std::sin(angle) * lathe.sideScale)) *
                   radius;
    };
    for (size_t r = 0; r < rings.size(); ++r) {
        const size_t before = r == 0 ? 0 : r - 1, after = std::min(r + 1, rings.size() - 1);
        for (uint32_t s = 0; s <= sides; ++s) {
            const float share = float(s) / float(sides);
            const float angle = (lathe.fromDegrees + (lathe.toDegrees - lathe.fromDegrees) * share) * kRadiansPerDegree;
            const Vector3 point = at(r, angle);
            const Vector3 outward = normalize(lathe.across * (std::cos(angle) / lathe.acrossScale) +
                                              lathe.side * (std::sin(angle) / lathe.sideScale));
            const Vector3 along = at(after, angle) - at(before, angle);
            // The profile's slope tilts the outward direction towards the axis.
            Vector3 normal = outward;
            if (length(along) > 1e-6f) {
                const Vector3 tangent = normalize(along);
                normal = normalize(outward - tangent * dot(outward, tangent));
            }
            if (rings[r].radius < 1e-5f)
                normal = lathe.axis * (r == 0 ? -1.0f : 1.0f);
            const float v = lathe.uv[1] + (lathe.uv[3] - lathe.uv[1]) * float(r) / float(std::max<size_t>(rings.size() - 1, 1));
            surface.vertices.insert(surface.vertices.end(),
                                    {point.getX(), point.getY(), point.getZ(), normal.getX(), normal.getY(),
                                     normal.getZ(), lathe.uv[0] + (lathe.uv[2] - lathe.uv[0]) * share, v});
            if (skinned)
                surface.skin.push_back(rings[r].skin);
        }
    }
    for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (uint32_t s = 0; s < sides; ++s) {
            const auto a = uint16_t(first + r * perRing + s), b = uint16_t(a + 1), c = uint16_t(a + perRing),
                       d = uint16_t(c + 1);
            surface.indices.insert(surface.indices.end(), {a, c, b, b, c, d});
        }
    }
}

// An ellipsoid's rings from its bottom pole to its top, or only those above `lowest` (-1 to 1 of
// its height).
std::vector<Ring> ellipsoidRings(float halfHeight, float radius, uint32_t count, float lowest = -1.0f)
{
    std::vector<Ring> rings;
    // The angle from the top pole, from the cut up.
    const float start = std::acos(std::clamp(lowest, -1.0f, 1.0f));
    for (uint32_t k = 0; k <= count; ++k) {
        const float polar = start * (1.0f - float(k) / float(count));
        rings.push_back({std::cos(polar) * halfHeight, std::sin(polar) * radius, {}});
    }
    return rings;
}

// A capsule's rings from `from` to `to` (`length` apart): a half sphere of `capRings` rings at each
// end around `rings` along the side, each weighted by weightAt(its share of the length).
template <class WeightAt>
std::vector<Ring> capsuleRings(float length, float startRadius, float endRadius, uint32_t rings, uint32_t capRings,
                               WeightAt weightAt)
{
    std::vector<Ring> out;
    for (uint32_t k = 0; k < capRings; ++k) {
        const float polar = kPi / 2.0f * float(k) / float(capRings);
        out.push_back({-std::cos(polar) * startRadius, std::sin(polar) * startRadius, weightAt(0.0f)});
    }
    for (uint32_t k = 0; k <= rings; ++k) {
        const float share = float(k) / float(std::max(rings, 1u));
        out.push_back({length * share, startRadius + (endRadius - startRadius) * share, weightAt(share)});
    }
    for (uint32_t k = 1; k <= capRings; ++k) {
        const float polar = kPi / 2.0f * float(k) / float(capRings);
        out.push_back({length + std::sin(polar) * endRadius, std::cos(polar) * endRadius, weightAt(1.0f)});
    }
    return out;
}

// ---- The skeleton the bodies are skinned to ----

struct Skeleton {
    const PGeometry::PMesh* mesh = nullptr;
    std::vector<Vector3> world; // each joint's rest place in the model

    int32_t find(const std::string& name) const { return mesh->findBoneByName(name.c_str()); }
};

bool readSkeleton(MediaSource& source, const YAML::Node& at, Skeleton& skeleton)
{
    skeleton.mesh = findPublished<PGeometry::PMesh>(std::string(Vornak::dov::kPlayerSkeletonName));
    if (!skeleton.mesh)
        return source.refuse(at, "no dependency publishes the players' skeleton");
    const uint32_t joints = skeleton.mesh->getJointCount();
    for (uint32_t j = 0; j < joints; ++j) {
        const Vector3 offset = skeleton.mesh->m_defaultPose[j].toMatrix4().getTranslation();
        const int32_t parent = skeleton.mesh->m_matrixParents[j];
        skeleton.world.push_back(parent < 0 ? offset : skeleton.world[size_t(parent)] + offset);
    }
    return true;
}

bool readJoint(MediaSource& source, const YAML::Node& map, const char* key, const Skeleton& skeleton, uint32_t& joint)
{
    std::string name;
    if (!source.readString(map, key, name))
        return false;
    const int32_t found = skeleton.find(name);
    if (found < 0)
        return source.refuse(map[key], "the skeleton has no bone \"" + name + "\"");
    joint = uint32_t(found);
    return true;
}

// ---- Rows of the template database ----

// Runs the statement on the database file the description names (relative to the built cluster's
// folder) and hands each row's text columns to `row`.
template <class Row>
bool readRows(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, const char* statement, Row row)
{
    std::string path, bytes;
    if (!source.readString(description, "database", path))
        return false;
    if (!cluster.readFile(path, bytes) || bytes.empty())
        return source.refuse(description["database"], "the database \"" + path + "\" cannot be read");
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return source.refuse(description["database"], "no database can be opened");
    }
    // The database takes the image and frees it, whether it opens it or not.
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (image)
        std::copy(bytes.begin(), bytes.end(), image);
    sqlite3_stmt* query = nullptr;
    bool read = image && sqlite3_deserialize(database, "main", image, sqlite3_int64(bytes.size()),
                                             sqlite3_int64(bytes.size()),
                                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK &&
                sqlite3_prepare_v2(database, statement, -1, &query, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (read && (step = sqlite3_step(query)) == SQLITE_ROW) {
        std::vector<std::string> columns;
        for (int c = 0; c < sqlite3_column_count(query); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, c));
            columns.emplace_back(text ? text : "");
        }
        row(columns);
    }
    const std::string message = sqlite3_errmsg(database);
    sqlite3_finalize(query);
    sqlite3_close(database);
    if (!read || step != SQLITE_DONE)
        return source.refuse(description["database"], "the database cannot be read: " + message);
    return true;
}

// ---- Materials the meshes draw with by default ----

using Materials = std::map<std::string, PRendering::PMaterial*>;

bool readMaterials(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, Materials& materials)
{
    YAML::Node list;
    if (!source.readMap(description, "materials", list))
        return false;
    for (const auto& entry : list) {
        PRendering::PMaterial* material = describeMaterial(source, entry.second, cluster);
        if (!material)
            return false;
        materials[entry.first.Scalar()] = material;
    }
    return true;
}

PRendering::PMaterial* materialOf(MediaSource& source, const YAML::Node& at, const Materials& materials,
                                  const std::string& name)
{
    const auto found = materials.find(name);
    if (found == materials.end()) {
        source.refuse(at, "expected the material \"" + name + "\"");
        return nullptr;
    }
    return found->second;
}

// ---- Writing a mesh ----

template <class T>
void appendBytes(std::vector<uint8_t>& bytes, const T& value)
{
    const auto* first = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof value);
}

// The mesh of one segment drawn with `material`, published as a mesh instance under `name`.
// A skinned surface carries the whole skeleton (so that it binds to the character's by name and
// order) and its "Skin" network; a morphed one its "Morph43" network over the rest shape and the
// targets, weighing the rest shape alone.
bool publishSurface(MediaSource& source, const YAML::Node& at, MediaCluster& cluster, const std::string& name,
                    const Surface& surface, PRendering::PMaterial& material, const Skeleton* skeleton)
{
    if (surface.count() == 0 || surface.count() > kMostVertices)
        return source.refuse(at, "\"" + name + "\" has " + std::to_string(surface.count()) + " vertices");
    auto* mesh = cluster.create<PGeometry::PMesh>();
    if (!mesh || mesh->m_meshSegments.resize(1) != PE_OK ||
        !fillLitMeshSegment(0, surface.vertices, surface.indices, cluster, mesh->m_meshSegments[0]) ||
        mesh->m_defaultMaterials.m_materials.resize(1) != PE_OK || mesh->m_defaultMaterials.setMaterial(0, &material) != PE_OK)
        return source.refuse(at, "out of memory");
    std::vector<std::vector<uint8_t>> sources;
    const uint32_t vertices = surface.count();
    if (skeleton) {
        const PGeometry::PMesh& bones = *skeleton->mesh;
        const uint32_t joints = bones.getJointCount();
        // The palette: the joints the vertices use, in skeleton order.
        std::vector<int32_t> slot(joints, -1);
        for (const Weighting& weighting : surface.skin) {
            for (uint32_t k = 0; k < kBonesPerVertex; ++k) {
                if (weighting.weights[k] > 0.0f)
                    slot[weighting.joints[k]] = 0;
            }
        }
        std::vector<uint32_t> palette;
        for (uint32_t j = 0; j < joints; ++j) {
            if (slot[j] == 0) {
                slot[j] = int32_t(palette.size());
                palette.push_back(j);
            }
        }
        PGeometry::PMeshSegment& segment = mesh->m_meshSegments[0];
        if (mesh->m_defaultPose.resize(joints) != PE_OK || mesh->m_skeletonMatrices.resize(joints) != PE_OK ||
            mesh->m_matrixNames.resize(joints) != PE_OK || mesh->m_matrixParents.resize(joints) != PE_OK ||
            segment.m_skinBones.resize(uint32_t(palette.size())) != PE_OK)
            return source.refuse(at, "out of memory");
        for (uint32_t j = 0; j < joints; ++j) {
            mesh->m_defaultPose[j] = bones.m_defaultPose[j];
            // Binding undoes the joint's rest place: the bones carry no turn at rest.
            mesh->m_skeletonMatrices[j] = PMatrix4(Matrix4::identity().setTranslation(-skeleton->world[j]));
            mesh->m_matrixNames[j].set(bones.m_matrixNames[j].getText());
            mesh->m_matrixParents[j] = bones.m_matrixParents[j];
        }
        for (uint32_t p = 0; p < palette.size(); ++p) {
            segment.m_skinBones[p].m_hierarchyMatrixIndex = uint16_t(palette[p]);
            segment.m_skinBones[p].m_skeletonMatrixIndex = uint16_t(palette[p]);
        }
        sources.assign(4, {});
        for (uint32_t v = 0; v < vertices; ++v) {
            for (uint32_t f = 0; f < 3; ++f) {
                appendBytes(sources[0], surface.vertices[v * kVertexFloats + f]);
                appendBytes(sources[1], surface.vertices[v * kVertexFloats + 3 + f]);
            }
            for (uint32_t k = 0; k < kBonesPerVertex; ++k) {
                const float weight = surface.skin[v].weights[k];
                appendBytes(sources[2], weight);
                appendBytes(sources[3], uint8_t(weight > 0.0f ? slot[surface.skin[v].joints[k]] : 0));
            }
        }
        if (!publishModifierNetwork(source, at, cluster, name, "Skin", sources, vertices, {}))
            return false;
    } else if (!surface.targets[0].empty()) {
        sources.assign(kMorphTargets + 1, {});
        for (uint32_t v = 0; v < vertices; ++v) {
            for (uint32_t f = 0; f < 3; ++f)
                appendBytes(sources[0], surface.vertices[v * kVertexFloats + f]);
            for (uint32_t t = 0; t < kMorphTargets; ++t) {
                for (uint32_t f = 0; f < 3; ++f)
                    appendBytes(sources[t + 1], surface.targets[t][v][int(f)]);
            }
        }
        const float weights[] = {1.0f, 0.0f, 0.0f, 0.0f};
        if (!publishModifierNetwork(source, at, cluster, name, "Morph43", sources, vertices, weights))
            return false;
    }
    auto* instance = cluster.construct<PRendering::PMeshInstance>(*mesh);
    auto* bounds = cluster.create<PRendering::PMeshInstanceBounds>();
    if (!instance || !bounds)
        return source.refuse(at, "out of memory");
    // The box of the rest shape and every target, in the mesh's own frame: each copy is culled and
    // measured for its level of detail where its character stands.
    Vector3 minimum(FLT_MAX, FLT_MAX, FLT_MAX);
    Vector3 maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    auto include = [&](const Vector3& point) {
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(float(minimum[axis]), float(point[axis]));
            maximum[axis] = std::max(float(maximum[axis]), float(point[axis]));
        }
    };
    for (uint32_t v = 0; v < vertices; ++v) {
        const float* values = &surface.vertices[v * kVertexFloats];
        include(Vector3(values[0], values[1], values[2]));
        for (const std::vector<Vector3>& target : surface.targets) {
            if (!target.empty())
                include(target[v]);
        }
    }
    bounds->setFromMinMax(minimum, maximum);
    bounds->m_meshInstance = instance;
    instance->m_bounds = bounds;
    if (!cluster.publish(name.c_str(), *instance, getClassDescriptorFor<PRendering::PMeshInstance>()))
        return source.refuse(at, "the name \"" + name + "\" is taken");
    return true;
}

// Moves a surface (positions, normals and targets) by a rigid matrix.
void transform(Surface& surface, const Matrix4& matrix)
{
    for (uint32_t v = 0; v < surface.count(); ++v) {
        float* values = &surface.vertices[v * kVertexFloats];
        const Point3 point = Point3(matrix * Point3(values[0], values[1], values[2]));
        const Vector3 normal = matrix.getUpper3x3() * Vector3(values[3], values[4], values[5]);
        values[0] = point.getX(), values[1] = point.getY(), values[2] = point.getZ();
        values[3] = normal.getX(), values[4] = normal.getY(), values[5] = normal.getZ();
        for (std::vector<Vector3>& target : surface.targets) {
            if (!target.empty())
                target[v] = Vector3(matrix * Point3(target[v]));
        }
    }
}

// ---- Levels of detail ----

struct Level {
    std::string suffix;
    uint32_t sides = 0;
    uint32_t rings = 0;
};

bool readLevels(MediaSource& source, const YAML::Node& description, std::vector<Level>& levels)
{
    YAML::Node list;
    if (!source.readSequence(description, "levels", list))
        return false;
    if (list.size() == 0)
        return source.refuse(list, "expected the levels of detail");
    for (const YAML::Node& entry : list) {
        Level& level = levels.emplace_back();
        if (!entry.IsMap())
            return source.refuse(entry, "a level must be a mapping");
        if (!source.readString(entry, "suffix", level.suffix) || !source.readUInt(entry, "sides", 3, 64, level.sides) ||
            !source.readUInt(entry, "rings", 1, 32, level.rings))
            return false;
    }
    return true;
}

std::string format(const char* pattern, const std::string& a, const std::string& b, const std::string& c)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, a.c_str(), b.c_str(), c.c_str(), a.c_str(), b.c_str(), c.c_str());
    return text;
}

} // namespace

// ---- Bodies ----

namespace {

// A capsule limb between two joints, its radii at each end (scaled by the body's build), and the
// band of the outfit texture it wears (0 skin, 1 jersey, 2 trousers, 3 socks and shoes).
struct Limb {
    uint32_t from = 0, to = 0;
    float radii[2] = {};
    uint32_t band = 0;
    float fromDegrees = 0.0f, toDegrees = 360.0f;
};

bool readLimbs(MediaSource& source, const YAML::Node& map, const char* key, const Skeleton& skeleton,
               std::vector<Limb>& limbs)
{
    YAML::Node list;
    if (!source.readSequence(map, key, list))
        return false;
    for (const YAML::Node& entry : list) {
        Limb& limb = limbs.emplace_back();
        if (!entry.IsMap())
            return source.refuse(entry, "a limb must be a mapping");
        if (!readJoint(source, entry, "from", skeleton, limb.from) || !readJoint(source, entry, "to", skeleton, limb.to) ||
            !source.readFloats(entry, "radii", limb.radii) || !source.readUInt(entry, "band", 0, 3, limb.band))
            return false;
        if (entry["arc"]) {
            float arc[2];
            if (!source.readFloats(entry, "arc", arc))
                return false;
            limb.fromDegrees = arc[0], limb.toDegrees = arc[1];
        }
    }
    return true;
}

// The limb's vertices follow its first joint, sharing the near end with that joint's parent and the
// far end with the second joint: at most three bones a vertex.
void addLimb(Surface& surface, const Skeleton& skeleton, const Limb& limb, float build, float lift, const Level& level)
{
    const Vector3 from = skeleton.world[limb.from], to = skeleton.world[limb.to];
    const int32_t parent = skeleton.mesh->m_matrixParents[limb.from];
    auto weightAt = [&](float share) {
        Weighting w;
        const float nearShare = parent >= 0 ? std::max(0.0f, 0.5f - share / 0.3f) : 0.0f;
        const float farShare = std::max(0.0f, (share - 0.85f) / 0.3f);
        w.joints = {limb.from, uint32_t(std::max(parent, 0)), limb.to, 0};
        w.weights = {1.0f - nearShare - farShare, nearShare, farShare, 0.0f};
        return w;
    };
    Lathe lathe = latheAlong(from, to);
    lathe.fromDegrees = limb.fromDegrees, lathe.toDegrees = limb.toDegrees;
    lathe.uv = {0.0f, float(limb.band) / 4.0f + 0.01f, 1.0f, float(limb.band + 1) / 4.0f - 0.01f};
    const bool closed = limb.toDegrees - limb.fromDegrees >= 360.0f;
    const uint32_t caps = closed ? std::max(level.rings / 2, 1u) : 0;
    addLathe(surface,
             lathe,
             capsuleRings(length(to - from), limb.radii[0] * build + lift, limb.radii[1] * build + lift, level.rings,
                          caps, weightAt),
             level.sides, true);
}

// A woman's figure: the girth of each limb by its first bone, against the man's of the same build.
using Figure = std::map<uint32_t, float>;

bool readFigure(MediaSource& source, const YAML::Node& description, const Skeleton& skeleton, Figure& figure)
{
    YAML::Node shares;
    if (!source.readMap(description, "femaleFigure", shares))
        return false;
    for (const auto& entry : shares) {
        const std::string bone = entry.first.Scalar();
        const int32_t joint = skeleton.find(bone);
        if (joint < 0)
            return source.refuse(entry.first, "the skeleton has no bone \"" + bone + "\"");
        float share = 1.0f;
        if (!source.readFloat(shares, bone.c_str(), 0.5f, 2.0f, share))
            return false;
        figure[uint32_t(joint)] = share;
    }
    return true;
}

// A glove around a palm joint, wholly its: an ellipsoid reaching out from the palm.
struct Glove {
    std::string name;
    uint32_t joint = 0;
    float offset[3] = {};
    float radii[3] = {};
};

} // namespace

bool buildCharacterBodies(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node description, builds, gloves;
    Skeleton skeleton;
    std::vector<Level> levels;
    std::vector<Limb> limbs, decal, gear;
    Figure female;
    Materials materials;
    if (!source.readMap(source.root(), "bodies", description) || !buildDependencies(source, description, cluster) ||
        !readSkeleton(source, description, skeleton) || !readLevels(source, description, levels) ||
        !readFigure(source, description, skeleton, female) ||
        !source.readMap(description, "builds", builds) || !readLimbs(source, description, "limbs", skeleton, limbs) ||
        !readLimbs(source, description, "decal", skeleton, decal) ||
        !readLimbs(source, description, "gear", skeleton, gear) ||
        !source.readSequence(description, "gloves", gloves) || !readMaterials(source, description, cluster, materials))
        return false;
    std::vector<Glove> gloveList;
    for (const YAML::Node& entry : gloves) {
        Glove& glove = gloveList.emplace_back();
        if (!entry.IsMap())
            return source.refuse(entry, "a glove must be a mapping");
        if (!source.readString(entry, "name", glove.name) || !readJoint(source, entry, "bone", skeleton, glove.joint) ||
            !source.readFloats(entry, "offset", glove.offset) || !source.readFloats(entry, "radii", glove.radii))
            return false;
    }
    PRendering::PMaterial* body = materialOf(source, description, materials, "body");
    PRendering::PMaterial* decalMaterial = materialOf(source, description, materials, "decal");
    PRendering::PMaterial* gearMaterial = materialOf(source, description, materials, "gear");
    PRendering::PMaterial* gloveMaterial = materialOf(source, description, materials, "glove");
    if (!body || !decalMaterial || !gearMaterial || !gloveMaterial)
        return false;
    constexpr const char* kPattern = "harvo/media/characters/export/Bodies/Bodies_%s%s%s.DAE#EXPORT_%s%s%s";

    // Every body the database holds; the editor's (type 1) ones wear the players' decal and gear.
    std::vector<std::pair<std::string, bool>> bodies;
    if (!readRows(source, description, cluster, "SELECT name, typeID FROM character_bodies ORDER BY ID",
                  [&](const std::vector<std::string>& row) { bodies.emplace_back(row[0], row[1] == "1"); }))
        return false;
    for (const auto& [name, player] : bodies) {
        float build = 1.0f;
        if (const YAML::Node entry = builds[name]; entry && !source.readFloat(builds, name.c_str(), 0.5f, 2.0f, build))
            return false;
        // The game takes a body whose name begins with "F" for a woman's.
        const bool woman = !name.empty() && name[0] == 'F';
        auto girth = [&](const Limb& limb) {
            const auto share = female.find(limb.from);
            return build * (woman && share != female.end() ? share->second : 1.0f);
        };
        for (size_t l = 0; l < levels.size(); ++l) {
            Surface surface;
            for (const Limb& limb : limbs)
                addLimb(surface, skeleton, limb, girth(limb), 0.0f, levels[l]);
            if (!publishSurface(source, description, cluster, format(kPattern, name, "", levels[l].suffix), surface,
                                *body, &skeleton))
                return false;
            if (!player)
                continue;
            // The decal lies just over the back, at the two finer levels; the gear over the body, once.
            if (l < 2) {
                Surface patch;
                for (const Limb& limb : decal)
                    addLimb(patch, skeleton, limb, girth(limb), 0.004f, levels[l]);
                if (!publishSurface(source, description, cluster, format(kPattern, name, "Team", levels[l].suffix),
                                    patch, *decalMaterial, &skeleton))
                    return false;
            }
        }
        if (!player)
            continue;
        Surface guards;
        for (const Limb& limb : gear)
            addLimb(guards, skeleton, limb, girth(limb), 0.02f, levels[0]);
        if (!publishSurface(source, description, cluster, format(kPattern, name, "_Catcher", ""), guards, *gearMaterial,
                            &skeleton))
            return false;
    }
    // Gloves: the finest level, and the next for both coarser ones.
    for (const Glove& glove : gloveList) {
        for (size_t l = 0; l < std::min<size_t>(levels.size(), 2); ++l) {
            Surface surface;
            Lathe lathe;
            lathe.origin = skeleton.world[glove.joint] + Vector3(glove.offset[0], glove.offset[1], glove.offset[2]);
            lathe.acrossScale = glove.radii[0] / glove.radii[2];
            lathe.sideScale = glove.radii[1] / glove.radii[2];
            std::vector<Ring> rings = ellipsoidRings(glove.radii[2], glove.radii[2], levels[l].rings + 2);
            for (Ring& ring : rings) {
                ring.skin.joints = {glove.joint, 0, 0, 0};
                ring.skin.weights = {1.0f, 0.0f, 0.0f, 0.0f};
            }
            addLathe(surface, lathe, rings, levels[l].sides, true);
            if (!publishSurface(source, description, cluster, format(kPattern, glove.name, "", levels[l].suffix),
                                surface, *gloveMaterial, &skeleton))
                return false;
        }
    }
    return true;
}

// ---- Heads ----

namespace {

// The head's shape in the head bone's frame (+z up, facing -y): an ellipsoid with its centre and
// radii (x across, y deep, z high), scaled per head, and narrowed towards its crown by its taper
// (towards its chin when the taper is below 0).
struct HeadShape {
    Vector3 centre{0, 0, 0};
    Vector3 radii{0.1f, 0.1f, 0.1f};
    float taper = 0.0f;

    // The share of the ellipsoid's ring radius that the taper leaves at `along` (-1 to 1 of its height).
    float narrowing(float along) const { return 1.0f - taper * along; }
};

// The three morph targets of the face: the jaw opens, the mouth smiles, the brows rise. Each moves
// the points of the face's front by its region.
Vector3 morphed(const HeadShape& shape, const Vector3& point, uint32_t target)
{
    const Vector3 local = point - shape.centre;
    const float front = std::clamp(-local.getY() / shape.radii.getY(), 0.0f, 1.0f);
    const float height = local.getZ() / shape.radii.getZ();
    switch (target) {
    case 0: { // jaw: the chin drops
        const float below = std::clamp(-height - 0.2f, 0.0f, 1.0f);
        return point + Vector3(0, -0.2f * below, -1.0f) * (0.03f * below * (0.4f + 0.6f * front));
    }
    case 1: { // smile: the mouth's corners widen and lift
        const float mouth = std::clamp(1.0f - std::fabs(height + 0.45f) * 2.0f, 0.0f, 1.0f) * front;
        return point + Vector3(local.getX() * 0.25f, 0.0f, 0.02f) * mouth;
    }
    default: { // brows: the upper face rises
        const float brow = std::clamp(height * 2.0f, 0.0f, 1.0f) * std::clamp((0.9f - height) * 3.0f, 0.0f, 1.0f) * front;
        return point + Vector3(0.0f, 0.0f, 0.02f) * brow;
    }
    }
}

void addTargets(Surface& surface, const HeadShape& shape)
{
    for (uint32_t t = 0; t < kMorphTargets; ++t) {
        surface.targets[t].clear();
        for (uint32_t v = 0; v < surface.count(); ++v)
            surface.targets[t].push_back(morphed(shape, surface.position(v), t));
    }
}

// A lathe about the head's vertical through its centre, the ellipsoid `grown` beyond the head; its
// rings' along and radius are in units of the grown height.
Lathe headLathe(const HeadShape& shape, float grown, float& height)
{
    Lathe lathe;
    lathe.origin = shape.centre;
    height = shape.radii.getZ() + grown;
    lathe.acrossScale = (shape.radii.getX() + grown) / height;
    lathe.sideScale = (shape.radii.getY() + grown) / height;
    return lathe;
}

// A shell over the head: the part of the grown ellipsoid above `lowest` (-1 to 1 of its height),
// drawn from the texture's `band` of four.
Surface shell(const HeadShape& shape, float grown, float lowest, const Level& level, uint32_t band = 0)
{
    Surface surface;
    float height = 0.0f;
    Lathe lathe = headLathe(shape, grown, height);
    lathe.uv = {0.0f, float(band) / 4.0f, 1.0f, float(band + 1) / 4.0f};
    std::vector<Ring> rings = ellipsoidRings(height, height, level.rings, lowest);
    for (Ring& ring : rings)
        ring.radius *= shape.narrowing(ring.along / height);
    addLathe(surface, lathe, rings, level.sides, false);
    return surface;
}

// A band of the grown ellipsoid between two heights, over an arc about the vertical (the face is at
// 270 degrees): facial hair, brims and masks.
Surface arc(const HeadShape& shape, float grown, float lowest, float highest, float fromDegrees, float toDegrees,
            const Level& level)
{
    Surface surface;
    float height = 0.0f;
    Lathe lathe = headLathe(shape, grown, height);
    lathe.fromDegrees = fromDegrees, lathe.toDegrees = toDegrees;
    std::vector<Ring> rings;
    for (uint32_t k = 0; k <= level.rings; ++k) {
        const float at = lowest + (highest - lowest) * float(k) / float(level.rings);
        rings.push_back({at * height, std::sqrt(std::max(0.0f, 1.0f - at * at)) * height * shape.narrowing(at), {}});
    }
    addLathe(surface, lathe, rings, level.sides, false);
    return surface;
}

void append(Surface& to, const Surface& from)
{
    const uint32_t base = to.count();
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (uint16_t index : from.indices)
        to.indices.push_back(uint16_t(base + index));
}

// The face's opening in hair and helmets: open between these angles about the vertical (the face
// is at 270 degrees), below this height of the head (the hairline, above the eyes and brows).
constexpr float kFaceOpenFromDegrees = 210.0f;
constexpr float kFaceOpenToDegrees = 330.0f;
constexpr float kHairline = 0.45f;

// What covers the head down to `lowest` save the face: the crown all round above the hairline,
// and below it the back and sides, its texture's band as the shell's.
Surface hood(const HeadShape& shape, float grown, float lowest, const Level& level, uint32_t band = 0)
{
    Surface surface = shell(shape, grown, std::max(lowest, kHairline), level, band);
    if (lowest >= kHairline)
        return surface;
    Surface sides = arc(shape, grown, lowest, kHairline, kFaceOpenToDegrees - 360.0f, kFaceOpenFromDegrees, level);
    for (size_t v = 7; v < sides.vertices.size(); v += kVertexFloats)
        sides.vertices[v] = (float(band) + sides.vertices[v]) / 4.0f;
    append(surface, sides);
    return surface;
}

struct FaceClip {
    std::string name;
    std::vector<float> jaw, smile, brows, lids;
};

bool readChannel(MediaSource& source, const YAML::Node& map, const char* key, float most, std::vector<float>& keys)
{
    const YAML::Node list = map[key];
    if (!list || !list.IsSequence() || list.size() < 2)
        return source.refuse(list ? list : map, std::string("expected \"") + key + "\": two or more keys");
    for (const YAML::Node& value : list) {
        float number = 0.0f;
        if (!value.IsScalar() || !YAML::convert<float>::decode(value, number) || number < 0.0f || number > most)
            return source.refuse(value, "expected a number from 0 to " + std::to_string(int(most)));
        keys.push_back(number);
    }
    return true;
}

// The face set: one looping clip per expression and eye shape. Expressions weigh the three morph
// targets (through the head's morph weights) and set the eyelids (through the eyelash updater);
// eye shapes open the eyes' material.
bool buildFaceSet(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    YAML::Node face, clips, shapes;
    std::string name, eyeEffect;
    float length_s = 0.0f;
    if (!source.readMap(description, "faceSet", face) || !source.readString(face, "name", name) ||
        !source.readFloat(face, "length", 0.1f, 60.0f, length_s) || !source.readString(face, "eyeEffect", eyeEffect) ||
        !source.readSequence(face, "expressions", clips) || !source.readSequence(face, "eyeShapes", shapes))
        return false;
    // The eyelash updater's method is found among the animation classes.
    if (!Vornak::registerBaseClasses() || !Vornak::Animation::registerAnimationClasses())
        return source.refuse(face, "the animation classes cannot be registered");
    auto* eye = findPublished<PRendering::PEffectVariant>(eyeEffect);
    if (!eye)
        return source.refuse(face["eyeEffect"], "no dependency publishes the effect \"" + eyeEffect + "\"");
    auto* set = cluster.create<PAnimation::PAnimationSet>();
    auto keyedClip = [&](const std::string& clipName, const std::vector<std::vector<float>>& channels,
                         auto targetChannel) -> bool {
        auto* clip = cluster.create<PAnimation::PAnimationClip>();
        if (!clip || clip->setAnimationChannelCount(uint32_t(channels.size())) != PE_OK)
            return false;
        clip->setName(clipName.c_str());
        for (size_t c = 0; c < channels.size(); ++c) {
            auto* times = cluster.create<PAnimation::PAnimationChannelTimes>();
            auto* channel = cluster.create<PAnimation::PAnimationChannel>();
            const std::vector<float>& values = channels[c];
            if (!times || !channel || times->setKeyCount(uint32_t(values.size())) != PE_OK)
                return false;
            for (size_t k = 0; k < values.size(); ++k)
                times->m_timeKeys[uint32_t(k)] = length_s * float(k) / float(values.size() - 1);
            if (!targetChannel(c, *channel, uint32_t(values.size())))
                return false;
            channel->setTimes(times);
            std::copy(values.begin(), values.end(), channel->m_valueKeys.getElements());
            if (clip->setAnimationChannel(uint32_t(c), channel) != PE_OK)
                return false;
        }
        return set->appendAnimation(clip) == PE_OK;
    };
    using PAnimation::PAnimationKeyDataType;
    using PAnimation::PAnimationKeyType;
    for (const YAML::Node& entry : clips) {
        FaceClip clip;
        if (!entry.IsMap() || !source.readString(entry, "clip", clip.name) ||
            !readChannel(source, entry, "jaw", 1.0f, clip.jaw) || !readChannel(source, entry, "smile", 1.0f, clip.smile) ||
            !readChannel(source, entry, "brows", 1.0f, clip.brows) || !readChannel(source, entry, "lids", 100.0f, clip.lids))
            return entry.IsMap() ? false : source.refuse(entry, "an expression must be a mapping");
        const bool made = keyedClip(
            clip.name, {clip.jaw, clip.smile, clip.brows, clip.lids},
            [&](size_t c, PAnimation::PAnimationChannel& channel, uint32_t keys) {
                if (c < kMorphTargets) {
                    // Target c + 1 of the morph network: weight c + 1 of the head's weights object.
                    return channel.setKeyTypeAndCount(&PAnimationKeyDataType::get(PAnimationKeyType::MorphTargetWeight),
                                                      keys) == PE_OK &&
                           channel.setDataMemberTarget(
                               &getClassDescriptorFor<PDynamicGeometry::PMorphModifierWeightsUserDataObject>(), nullptr,
                               "m_weights", uint32_t(c + 1)) == PE_OK;
                }
                return channel.setKeyTypeAndCount(&PAnimationKeyDataType::get(PAnimationKeyType::UserAttributeFloat),
                                                  keys) == PE_OK &&
                       channel.setMethodTarget(&getClassDescriptorFor<Vornak::Animation::AnimatableTarget>(), nullptr,
                                               "setValue", 0) == PE_OK;
            });
        if (!made)
            return source.refuse(entry, "out of memory");
    }
    for (const YAML::Node& entry : shapes) {
        std::string clipName;
        std::vector<float> open;
        if (!entry.IsMap() || !source.readString(entry, "clip", clipName) || !readChannel(source, entry, "open", 1.0f, open))
            return entry.IsMap() ? false : source.refuse(entry, "an eye shape must be a mapping");
        const bool made = keyedClip(clipName, {open}, [&](size_t, PAnimation::PAnimationChannel& channel, uint32_t keys) {
            return channel.setKeyTypeAndCount(&PAnimationKeyDataType::get(PAnimationKeyType::ShaderParameterF1), keys) ==
                       PE_OK &&
                   channel.setShaderParameterTarget(eye, "EyeOpen", 0) == PE_OK;
        });
        if (!made)
            return source.refuse(entry, "out of memory");
    }
    if (!cluster.publish(name.c_str(), *set, getClassDescriptorFor<PAnimation::PAnimationSet>()))
        return source.refuse(face["name"], "the name \"" + name + "\" is taken");
    return true;
}

} // namespace

// How far a hair style stands off the head: styles grow thicker in the database's order, in three steps.
float hairGrowth(uint32_t style) { return 0.004f + 0.008f * float(style % 3); }

// A node placed by `local` in its parent's frame, published under its name.
PScene::PNode* publishNode(MediaCluster& cluster, PScene::PNode* parent, const std::string& name, const Matrix4& local)
{
    auto* node = cluster.create<PScene::PNode>();
    auto* world = cluster.create<PWorldMatrix>();
    if (!node || !world)
        return nullptr;
    node->setName(name.c_str());
    node->setLocalMatrix(PMatrix4(local));
    world->setMatrix(parent ? parent->m_worldMatrix->getMatrix4() * local : local);
    node->setLocalToWorldMatrix(world);
    if ((parent && parent->addChild(*node) != PE_OK) ||
        !cluster.publish(name.c_str(), *node, getClassDescriptorFor<PScene::PNode>()))
        return nullptr;
    return node;
}

namespace {

// A face configuration's eyes: how far apart (a share of the head's half width each side of its
// middle) and how high (a share of its half height above its centre) they sit, and their size.
struct EyeSet {
    std::string name;
    float apart = 0.0f;
    float height = 0.0f;
    float size = 1.0f;
};

bool readEyeSets(MediaSource& source, const YAML::Node& description, std::vector<EyeSet>& sets)
{
    YAML::Node list;
    if (!source.readMap(description, "eyeSets", list))
        return false;
    for (const auto& entry : list) {
        EyeSet& set = sets.emplace_back();
        set.name = entry.first.Scalar();
        if (!entry.second.IsMap())
            return source.refuse(entry.second, "an eye set must be a mapping");
        if (!source.readFloat(entry.second, "apart", 0.1f, 0.8f, set.apart) ||
            !source.readFloat(entry.second, "height", -0.5f, 0.8f, set.height) ||
            !source.readFloat(entry.second, "size", 0.5f, 2.0f, set.size))
            return false;
    }
    return true;
}

using NamedPlaces = std::vector<std::pair<std::string, Matrix4>>;

// The eye nodes of every set on the head, as the face configuration finds them by name:
// "<head>_Eyes_<set>_EyeL" on the head's left (+x) and "<head>_Eyes_<set>_EyeR" on its right, on the
// front of the face sunk by `sink` of the eye's radius, sized by the set; in the head's node frame
// (the bone's, turned back by `unturn` as the meshes are).
bool placeEyes(MediaSource& source, const YAML::Node& at, const std::string& head, const HeadShape& shape,
               const std::vector<EyeSet>& sets, float eyeRadius, float sink, const Matrix3& unturn, NamedPlaces& places)
{
    for (const EyeSet& set : sets) {
        // The face's ring at the eyes' height, and where the eyes meet its front.
        const float ring = std::sqrt(std::max(0.0f, 1.0f - set.height * set.height)) * shape.narrowing(set.height);
        if (set.apart >= ring)
            return source.refuse(at, "the eyes of \"" + set.name + "\" lie beyond the face of \"" + head + "\"");
        const float front = std::sqrt(ring * ring - set.apart * set.apart);
        for (const auto& [side, across] : {std::pair{"L", 1.0f}, std::pair{"R", -1.0f}}) {
            const Vector3 eye = shape.centre + Vector3(across * set.apart * shape.radii.getX(),
                                                       -front * shape.radii.getY() + sink * eyeRadius * set.size,
                                                       set.height * shape.radii.getZ());
            places.emplace_back(head + "_Eyes_" + set.name + "_Eye" + side,
                                Matrix4(unturn * Matrix3::scale(Vector3(set.size)), unturn * eye));
        }
    }
    return true;
}

// The nodes the head props and the eyes are placed by, as the character finds them by name: under
// one root, a node per head holding, for the cap and the helmet, "<head>_Hat" and "<head>_Helm"
// followed by "_I" and each hair style the head wears (nothing for a bald head), raised by that
// hair's thickness in the head bone's up (`up`, turned back as the meshes are); for the masks, which
// fit every hair, "<head>_ICatcherMask" and "<head>_ICatcherMaskFrame" where the masks were made; and
// the head's eye nodes. Only the levels below the head's node count in a placement.
bool publishPlacementNodes(MediaSource& source, const YAML::Node& at, MediaCluster& cluster,
                           const std::vector<std::string>& heads, const std::multimap<std::string, std::string>& hairs,
                           const Vector3& up, const std::map<std::string, NamedPlaces>& eyes)
{
    PScene::PNode* root = publishNode(cluster, nullptr, "Heads", Matrix4::identity());
    if (!root)
        return source.refuse(at, "out of memory");
    for (const std::string& head : heads) {
        PScene::PNode* headNode = publishNode(cluster, root, head, Matrix4::identity());
        if (!headNode)
            return source.refuse(at, "the head \"" + head + "\" has a node already");
        std::vector<std::pair<std::string, float>> fits = {{"", 0.0f}};
        uint32_t style = 0;
        for (auto [it, end] = hairs.equal_range(head); it != end; ++it, ++style)
            fits.emplace_back("_I" + it->second, hairGrowth(style));
        for (const char* prop : {"_Hat", "_Helm"}) {
            for (const auto& [hair, lift] : fits) {
                if (!publishNode(cluster, headNode, head + prop + hair, Matrix4::identity().setTranslation(up * lift)))
                    return source.refuse(at, "the placement node \"" + head + prop + hair + "\" cannot be made");
            }
        }
        for (const char* mask : {"_ICatcherMask", "_ICatcherMaskFrame"}) {
            if (!publishNode(cluster, headNode, head + mask, Matrix4::identity()))
                return source.refuse(at, "the placement node \"" + head + mask + "\" cannot be made");
        }
        for (const auto& [name, place] : eyes.at(head)) {
            if (!publishNode(cluster, headNode, name, place))
                return source.refuse(at, "the eye node \"" + name + "\" cannot be made");
        }
    }
    return true;
}

} // namespace

bool buildCharacterHeads(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node description, shapes, attach;
    std::vector<Level> levels;
    Materials materials;
    HeadShape base;
    float centre[3], radii[3], turns[2];
    float eyeRadius = 0.0f, eyeSink = 0.0f;
    std::string bald, baldStyle;
    std::vector<EyeSet> eyeSets;
    if (!source.readMap(source.root(), "heads", description) || !buildDependencies(source, description, cluster) ||
        !readLevels(source, description, levels) || !source.readFloats(description, "centre", centre) ||
        !source.readFloats(description, "radii", radii) || !source.readMap(description, "shapes", shapes) ||
        !source.readFloats(description, "attachTurns", turns) || !source.readString(description, "bald", bald) ||
        !source.readString(description, "baldStyle", baldStyle) ||
        !source.readFloat(description, "eyeRadius", 0.005f, 0.05f, eyeRadius) ||
        !source.readFloat(description, "eyeSink", 0.0f, 1.0f, eyeSink) || !readEyeSets(source, description, eyeSets) ||
        !readMaterials(source, description, cluster, materials))
        return false;
    if (levels.size() != 3)
        return source.refuse(description["levels"], "a head has three levels");
    base.centre = Vector3(centre[0], centre[1], centre[2]);
    base.radii = Vector3(radii[0], radii[1], radii[2]);
    // The head bone's attachment turns its meshes: they are made in the bone's frame and turned back.
    const Matrix3 turn = Matrix3(Quat::rotation(turns[0] * kRadiansPerDegree, Vector3(0, 1, 0))) *
                         Matrix3(Quat::rotation(turns[1] * kRadiansPerDegree, Vector3(0, 0, 1)));
    const Matrix4 unturn = Matrix4(transpose(turn), Vector3(0, 0, 0));
    const char* materialNames[] = {"head", "hair", "facialHair", "eye", "lash", "hat", "helm", "mask", "maskFrame"};
    std::map<std::string, PRendering::PMaterial*> use;
    for (const char* material : materialNames) {
        use[material] = materialOf(source, description, materials, material);
        if (!use[material])
            return false;
    }
    auto publish = [&](const std::string& part, uint32_t level, Surface surface, const char* material) {
        transform(surface, unturn);
        return publishSurface(source, description, cluster,
                              "harvo/media/characters/heads.ags#Heads_" + part + "_LOD" + std::to_string(level),
                              surface, *use[material], nullptr);
    };
    auto shapeOf = [&](const std::string& head, HeadShape& shape) {
        shape = base;
        float scale[3] = {1.0f, 1.0f, 1.0f};
        if (const YAML::Node entry = shapes[head]) {
            if (!entry.IsMap())
                return source.refuse(entry, "a head's shape must be a mapping");
            if (!source.readFloats(entry, "scale", scale) ||
                !source.readOptionalFloat(entry, "taper", -0.5f, 0.5f, shape.taper))
                return false;
        }
        shape.radii = Vector3(radii[0] * scale[0], radii[1] * scale[1], radii[2] * scale[2]);
        return true;
    };

    // Heads with the hair and facial hair that fit them, as the database groups them; a bald head
    // wears no hair of its own.
    std::vector<std::string> heads;
    std::multimap<std::string, std::string> hairs, facialHairs;
    if (!readRows(source, description, cluster, "SELECT name FROM heads ORDER BY ID",
                  [&](const std::vector<std::string>& row) { heads.push_back(row[0]); }) ||
        !readRows(source, description, cluster,
                  "SELECT heads.name, hair_head.name FROM hair_head, heads WHERE heads.ID = hair_head.headID "
                  "ORDER BY hair_head.ID",
                  [&](const std::vector<std::string>& row) {
                      if (row[1] != baldStyle)
                          hairs.emplace(row[0], row[1]);
                  }) ||
        !readRows(source, description, cluster,
                  "SELECT heads.name, hair_facial.name FROM hair_facial, heads WHERE heads.ID = hair_facial.headID "
                  "ORDER BY hair_facial.ID",
                  [&](const std::vector<std::string>& row) { facialHairs.emplace(row[0], row[1]); }))
        return false;
    std::map<std::string, NamedPlaces> eyes;
    for (const std::string& head : heads) {
        HeadShape shape;
        if (!shapeOf(head, shape) ||
            !placeEyes(source, description["eyeSets"], head, shape, eyeSets, eyeRadius, eyeSink, transpose(turn),
                       eyes[head]))
            return false;
        for (uint32_t l = 0; l < 3; ++l) {
            Surface face = shell(shape, 0.0f, -1.0f, levels[l]);
            addTargets(face, shape);
            if (!publish(head, l, face, "head"))
                return false;
            // Hair styles in their order: each grows thicker and reaches lower.
            uint32_t style = 0;
            for (auto [it, end] = hairs.equal_range(head); it != end; ++it, ++style) {
                if (!publish(head + "_HairH_" + it->second, l,
                             hood(shape, hairGrowth(style), 0.1f - 0.15f * float(style % 3), levels[l]), "hair"))
                    return false;
            }
            // Facial hair at the two finer levels, moving with the face.
            style = 0;
            for (auto [it, end] = facialHairs.equal_range(head); l < 2 && it != end; ++it, ++style) {
                Surface beard = arc(shape, 0.002f + 0.004f * float(style % 2), -0.95f, -0.3f, 200.0f, 340.0f, levels[l]);
                addTargets(beard, shape);
                if (!publish(head + "_HairF_" + it->second, l, beard, "facialHair"))
                    return false;
            }
            // The cap and the batting helmet, fitted to the head.
            Surface hat = shell(shape, 0.012f, 0.25f, levels[l], 1);
            append(hat, arc(shape, 0.05f, 0.22f, 0.3f, 200.0f, 340.0f, levels[l]));
            Surface helmet = hood(shape, 0.02f, -0.1f, levels[l], 2);
            if (!publish(head + "_Hat", l, hat, "hat") || !publish(head + "_Helm", l, helmet, "helm"))
                return false;
        }
    }
    // The hair a bald head wears: a crown sunk well inside the base head, within every head's shape,
    // so that a bald head shows its skin whichever head it is.
    constexpr float kBaldSink = -0.04f;
    for (uint32_t l = 0; l < 3; ++l) {
        if (!publish(bald, l, shell(base, kBaldSink, 0.6f, levels[l]), "hair"))
            return false;
    }
    // The masks, over the front of the base head: one level each.
    if (!publish("CatcherMask", 0, arc(base, 0.035f, -0.9f, 0.5f, 200.0f, 340.0f, levels[0]), "mask") ||
        !publish("CatcherMaskFrame", 0, arc(base, 0.045f, -0.95f, 0.6f, 190.0f, 350.0f, levels[1]), "maskFrame"))
        return false;
    if (!publishPlacementNodes(source, description, cluster, heads, hairs, transpose(turn) * Vector3(0, 0, 1), eyes))
        return false;
    // Eyes, each about its own centre (the eye nodes place both), and the lashes over the upper lid.
    HeadShape eyeball;
    eyeball.radii = Vector3(eyeRadius, eyeRadius, eyeRadius);
    for (uint32_t l = 0; l < 3; ++l) {
        Surface eye = shell(eyeball, 0.0f, -1.0f, levels[l]);
        transform(eye, unturn);
        if (!publishSurface(source, description, cluster, "harvo/media/characters/heads.ags#Eye_LOD" + std::to_string(l),
                            eye, *use["eye"], nullptr))
            return false;
    }
    Surface lash = arc(eyeball, 0.002f, 0.3f, 0.6f, 220.0f, 320.0f, levels[2]);
    transform(lash, unturn);
    if (!publishSurface(source, description, cluster, "harvo/media/characters/heads.ags#EyeLash_LOD0", lash,
                        *use["lash"], nullptr))
        return false;
    return buildFaceSet(source, description, cluster);
}

// ---- Props and flat shapes ----

namespace {

// The description's "dependencies", "materials" and "shapes" under `key`: each shape (`what`) a
// mapping with its "name" and "material", whose surface `describe` (entry, surface) makes, published
// as a mesh instance.
template <class Describe>
bool buildShapes(MediaSource& source, MediaCluster& cluster, const char* key, const char* what, Describe describe)
{
    YAML::Node description, shapes;
    Materials materials;
    if (!source.readMap(source.root(), key, description) || !buildDependencies(source, description, cluster) ||
        !readMaterials(source, description, cluster, materials) || !source.readSequence(description, "shapes", shapes))
        return false;
    for (const YAML::Node& entry : shapes) {
        std::string name, material;
        if (!entry.IsMap())
            return source.refuse(entry, std::string(what) + " must be a mapping");
        Surface surface;
        if (!source.readString(entry, "name", name) || !source.readString(entry, "material", material) ||
            !describe(entry, surface))
            return false;
        PRendering::PMaterial* drawn = materialOf(source, entry, materials, material);
        if (!drawn || !publishSurface(source, entry, cluster, name, surface, *drawn, nullptr))
            return false;
    }
    return true;
}

// A convex outline of (x, y) points in order around it, as a fan from its first point; a point
// may carry its texture coordinates (x, y, u, v), else they are 0.
bool addPolygon(MediaSource& source, const YAML::Node& outline, Surface& surface)
{
    if (!outline.IsSequence() || outline.size() < 3)
        return source.refuse(outline, "a polygon has three points or more");
    const uint32_t first = surface.count();
    for (const YAML::Node& point : outline) {
        float xyuv[4] = {};
        const bool mapped = point.IsSequence() && point.size() == 4;
        if (!source.readFloats(point, std::span<float>(xyuv, mapped ? 4 : 2)))
            return false;
        surface.vertices.insert(surface.vertices.end(), {xyuv[0], xyuv[1], 0.0f, 0.0f, 0.0f, 1.0f, xyuv[2], xyuv[3]});
    }
    for (uint32_t k = 1; k + 1 < outline.size(); ++k)
        surface.indices.insert(surface.indices.end(), {uint16_t(first), uint16_t(first + k), uint16_t(first + k + 1)});
    return true;
}

// A band between two circles about the origin: u runs around it, v is 0 on the inner edge and 1 on
// the outer one, so that an effect can move either edge.
bool addRing(MediaSource& source, const YAML::Node& ring, Surface& surface)
{
    float inner = 0.0f, outer = 0.0f;
    uint32_t sides = 0;
    if (!ring.IsMap())
        return source.refuse(ring, "a ring must be a mapping");
    if (!source.readFloat(ring, "inner", 0.0f, 100.0f, inner) || !source.readFloat(ring, "outer", 0.0f, 100.0f, outer) ||
        !source.readUInt(ring, "sides", 3, 256, sides))
        return false;
    if (outer <= inner)
        return source.refuse(ring, "a ring's outer radius lies beyond its inner one");
    const uint32_t first = surface.count();
    for (uint32_t s = 0; s <= sides; ++s) {
        const float share = float(s) / float(sides);
        const float c = std::cos(share * 2.0f * kPi), n = std::sin(share * 2.0f * kPi);
        for (const auto& [radius, v] : {std::pair{inner, 0.0f}, std::pair{outer, 1.0f}})
            surface.vertices.insert(surface.vertices.end(), {c * radius, n * radius, 0.0f, 0.0f, 0.0f, 1.0f, share, v});
    }
    for (uint32_t s = 0; s < sides; ++s) {
        const auto a = uint16_t(first + 2 * s), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        surface.indices.insert(surface.indices.end(), {a, c, b, b, c, d});
    }
    return true;
}

} // namespace

bool buildCharacterProps(MediaSource& source, MediaCluster& cluster)
{
    // Each prop a surface of revolution along its x axis: its profile's (x, radius) points.
    return buildShapes(source, cluster, "props", "a prop", [&](const YAML::Node& entry, Surface& surface) {
        YAML::Node profile;
        uint32_t sides = 0;
        if (!source.readUInt(entry, "sides", 3, 64, sides) || !source.readSequence(entry, "profile", profile))
            return false;
        std::vector<Ring> rings;
        for (const YAML::Node& point : profile) {
            float values[2];
            if (!source.readFloats(point, values))
                return false;
            rings.push_back({values[0], values[1], {}});
        }
        if (rings.size() < 2)
            return source.refuse(profile, "a profile has two points or more");
        addLathe(surface, latheAlong(Vector3(0, 0, 0), Vector3(1, 0, 0)), rings, sides, false);
        return true;
    });
}

bool buildFlatShapes(MediaSource& source, MediaCluster& cluster)
{
    return buildShapes(source, cluster, "shapes", "a shape", [&](const YAML::Node& entry, Surface& surface) {
        const YAML::Node polygons = entry["polygons"];
        const YAML::Node rings = entry["rings"];
        if (!polygons && !rings)
            return source.refuse(entry, "a shape needs \"polygons\" or \"rings\"");
        for (const auto& [parts, add] : {std::pair{polygons, &addPolygon}, std::pair{rings, &addRing}}) {
            if (!parts)
                continue;
            if (!parts.IsSequence())
                return source.refuse(parts, "a shape's parts must be a sequence");
            for (const YAML::Node& part : parts) {
                if (!add(source, part, surface))
                    return false;
            }
        }
        return true;
    });
}

} // namespace Vornak::Media
