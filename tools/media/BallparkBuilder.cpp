/*
 * Turns a stadium's description into cluster objects: one path builds the drawn mesh with its
 * level and crowd seats, the other builds the collision bodies. Both read the same description and
 * call the same generator, so what is seen and what is hit come from the same triangles. The drawn
 * path groups surfaces by material, the physics path by surface identifier, and both use one
 * joining helper for it. Steps that can fail return false, which ends the build at that point.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Ballpark.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/BaseballCrowdStadium.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;

namespace {

// The stride of the generator's vertices in floats: three of position, then two texture
// coordinates. Vertex counts and the position copy below depend on it.
constexpr uint32_t kVertexFloats = 5;

// The surfaces that pass `wanted`, joined into one list of vertices and triangles. The generator
// makes a few thousand vertices per material (the ground cut into 4 m cells, which share their
// corners), far below what 16-bit indices reach.
template <class Wanted>
std::pair<std::vector<float>, std::vector<uint16_t>> joined(const std::vector<BallparkSurface>& surfaces, Wanted wanted)
{
    // Stays empty, both lists, when no surface passes.
    std::pair<std::vector<float>, std::vector<uint16_t>> whole;
    for (const BallparkSurface& surface : surfaces) {
        if (!wanted(surface))
            continue;
        // Taken before the append, because each surface's indices count from its own first vertex.
        // If 4 vertices (20 floats) are already joined, base is 4 and the next surface's triangle
        // 0, 1, 2 becomes 4, 5, 6.
        const auto base = uint16_t(whole.first.size() / kVertexFloats);
        whole.first.insert(whole.first.end(), surface.m_vertices.begin(), surface.m_vertices.end());
        for (uint16_t index : surface.m_indices)
            whole.second.push_back(uint16_t(base + index));
    }
    return whole;
}

// The chain must run in this order: the first step fills the `ballpark` map the other two read
// from. It stops at the first failure, so the outputs hold usable values only when it returns
// true.
bool readDescription(MediaSource& source, std::string& name, BallparkDescription& description)
{
    YAML::Node ballpark;
    return source.readMap(source.root(), "ballpark", ballpark) && source.readString(ballpark, "name", name) &&
           readBallpark(source, ballpark, description);
}

// The stadium's number: the first run of digits in the ballpark's name ("Stadium07Field": 7); the
// stadium default without one.
uint32_t stadiumNumber(const std::string& name)
{
    const size_t first = name.find_first_of("0123456789");
    if (first == std::string::npos)
        return Vornak::dov::BaseballCrowdStadium().mStadiumId;
    uint32_t number = 0;
    // Stops at the first character that is not a digit, so a later run is ignored: "Park12B3"
    // gives 12. Leading zeros add nothing. The cast is needed because isdigit is undefined for
    // negative char values.
    for (size_t i = first; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        number = number * 10 + uint32_t(name[i] - '0');
    return number;
}

// A level whose entities seat a crowd holds its stadium's number and its stands' seats: each a
// matrix with x along the row, y towards the field, z up, lit white, with no colour-map values.
bool buildSeats(MediaSource& source, const YAML::Node& level, const std::string& name,
                const BallparkDescription& description, MediaCluster& cluster)
{
    // One entity whose logic is BaseballCrowd is enough; entities without a `logic` entry are
    // passed over.
    bool crowd = false;
    for (const YAML::Node& entity : level["entities"])
        crowd = crowd || (entity["logic"] && entity["logic"].Scalar() == "BaseballCrowd");
    // A level without a crowd is a success, not a refusal: no stadium object is created.
    if (!crowd)
        return true;
    constexpr PClassRegistration kSeatClasses[] = {registration<Vornak::dov::BaseballCrowdStadium::Seat>,
                                                   registration<Vornak::dov::BaseballCrowdStadium>};
    registerClasses(kSeatClasses);
    const std::vector<BallparkSeat> seats = generateStandSeats(description);
    auto* stadium = cluster.create<Vornak::dov::BaseballCrowdStadium>();
    // The seat array gets its full size here, so the loop below can assign by index.
    if (!stadium || stadium->mSeats.resize(uint32_t(seats.size())) != PE_OK)
        return source.refuse(level, "out of memory");
    stadium->mStadiumId = stadiumNumber(name);
    using Vectormath::Scalar::Aos::Matrix4;
    using Vectormath::Scalar::Aos::Vector4;
    for (uint32_t i = 0; i < seats.size(); ++i) {
        const BallparkSeat& seat = seats[i];
        // The four vectors are columns: x, y and z axes, then the position. The x axis is the
        // facing turned a quarter clockwise seen from above, which keeps the frame right-handed. A
        // member looking along +y, facing (0, 1), gets x = (1, 0) and y = (0, 1), and x cross y is
        // +z.
        const Matrix4 matrix(Vector4(seat.m_facingY, -seat.m_facingX, 0.0f, 0.0f),
                             Vector4(seat.m_facingX, seat.m_facingY, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                             Vector4(seat.m_x, seat.m_y, seat.m_z, 1.0f));
        stadium->mSeats[i].mLocalWorld = PMatrix4(matrix);
        stadium->mSeats[i].mLightingColor = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        stadium->mSeats[i].mColorMap = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return true;
}

} // namespace

// Reads the description first, then registers the entity classes and builds the dependencies,
// since the materials below draw on those dependencies.
bool buildBallpark(MediaSource& source, MediaCluster& cluster)
{
    std::string name;
    BallparkDescription description;
    YAML::Node level, materials;
    if (!readDescription(source, name, description) || !source.readMap(source.root(), "level", level) ||
        !registerEntityClasses(source, level) || !buildDependencies(source, level, cluster))
        return false;
    const YAML::Node& ballpark = source.root()["ballpark"];
    if (!source.readMap(ballpark, "materials", materials))
        return false;
    const std::vector<BallparkSurface> surfaces = generateBallpark(description);

    // One segment per drawn material, drawn with the description's material of that name (an
    // effect of the dependencies and its parameters, the stadium's own colours among them).
    PGeometry::PMesh* mesh = cluster.create<PGeometry::PMesh>();
    // Hidden has the same value as Count, so no pass of the loop selects hidden surfaces: they are
    // not drawn, yet still get a collision body if they carry an identifier.
    constexpr auto kSegments = uint32_t(BallparkMaterial::Count);
    // Both arrays have the same length because segment i is paired with material i.
    if (mesh->m_meshSegments.resize(kSegments) != PE_OK || mesh->m_defaultMaterials.m_materials.resize(kSegments) != PE_OK)
        return source.refuse(ballpark, "out of memory");
    for (uint32_t material = 0; material < kSegments; ++material) {
        YAML::Node materialDescription;
        if (!source.readMap(materials, kBallparkMaterialNames[material], materialDescription))
            return false;
        PRendering::PMaterial* object = describeMaterial(source, materialDescription, cluster);
        if (!object)
            return false;
        mesh->m_defaultMaterials.m_materials[material] = object;
        const auto [vertices, indices] = joined(
            surfaces, [material](const BallparkSurface& surface) { return uint32_t(surface.m_material) == material; });
        if (!fillMeshSegment(material, vertices, indices, cluster, mesh->m_meshSegments[material]))
            return source.refuse(ballpark, "the vertex streams cannot be described");
    }
    // Published only once all the segments are filled; a name already in use refuses the build.
    if (!cluster.publish(name.c_str(), *mesh, getClassDescriptorFor<PGeometry::PMesh>()))
        return source.refuse(ballpark["name"], "the name \"" + name + "\" is taken");
    return buildLevelContents(source, level, cluster) && buildEntities(source, level, cluster) &&
           buildSeats(source, level, name, description, cluster);
}

// Makes one static body per surface identifier, however many surfaces share it. The description's
// materials and level are not read here.
bool buildBallparkPhysics(MediaSource& source, MediaCluster& cluster)
{
    std::string name;
    BallparkDescription description;
    if (!readDescription(source, name, description))
        return false;
    const std::vector<BallparkSurface> surfaces = generateBallpark(description);

    // The identifiers in the order the surfaces first name them.
    std::vector<int32_t> identifiers;
    // Keeps each identifier once: surfaces marked 11, 12, 11 give the list 11, 12. Surfaces with
    // kNone, such as chalk, are left out and so get no body.
    for (const BallparkSurface& surface : surfaces) {
        if (surface.m_surfaceId != Surface::kNone && std::find(identifiers.begin(), identifiers.end(),
                                                               surface.m_surfaceId) == identifiers.end())
            identifiers.push_back(surface.m_surfaceId);
    }
    auto* model = cluster.create<PPhysics::PPhysicsModel>();
    // The three arrays run parallel to `identifiers`: entry i of each belongs to identifier i.
    // They are created at full length because the loop stores pointers to their elements.
    auto* bodies = cluster.create<PPhysics::PPhysicsRigidBody>(uint32_t(identifiers.size()));
    auto* shapes = cluster.create<PGeometry::PShape>(uint32_t(identifiers.size()));
    auto* meshes = cluster.create<PPhysics::PPhysicsMesh>(uint32_t(identifiers.size()));
    for (size_t i = 0; i < identifiers.size(); ++i) {
        const int32_t identifier = identifiers[i];
        const auto [vertices, indices] = joined(
            surfaces, [identifier](const BallparkSurface& surface) { return surface.m_surfaceId == identifier; });
        // The collision shape keeps the positions alone.
        PGeometry::PShape& shape = shapes[i];
        const uint32_t count = uint32_t(vertices.size() / kVertexFloats);
        // Both buffers are sized in bytes, not elements: 100 vertices take 1200 bytes and 300
        // indices take 600. The element counts are therefore stored separately below.
        if (shape.m_vertexData.resize(count * 3 * sizeof(float)) != PE_OK ||
            shape.m_indices.resize(uint32_t(indices.size() * sizeof(uint16_t))) != PE_OK ||
            bodies[i].m_shapes.resize(1) != PE_OK)
            return source.refuse(source.root(), "out of memory");
        // Steps 5 floats through the source but 3 through the target, dropping the texture
        // coordinates. Vertex order is unchanged, so the joined indices remain valid.
        for (uint32_t v = 0; v < count; ++v)
            std::memcpy(shape.m_vertexData.getElements() + v * 3 * sizeof(float), &vertices[v * kVertexFloats],
                        3 * sizeof(float));
        std::memcpy(shape.m_indices.getElements(), indices.data(), indices.size() * sizeof(uint16_t));
        shape.m_vertexFormat = PGeometry::PShape::kFloat3Format;
        shape.m_vertexCount = count;
        shape.m_indexFormat = PGeometry::PShape::kUInt16Format;
        shape.m_indexCount = uint32_t(indices.size());
        meshes[i].m_shape = &shape;
        // Static bodies at the origin: the ballpark's frame is the world's.
        bodies[i].m_shapes[0] = &meshes[i];
        // The body carries the surface identifier as its user id, which tells grass from dirt or a
        // home-run zone.
        bodies[i].m_userId = identifier;
        model->addRigidBody(bodies[i]);
    }
    return true;
}

} // namespace Vornak::Media
