/*
 * Turns a level description into the objects of one cluster, and gives the other builders helpers
 * for mesh placement and asset lookup. buildLevel runs the stages in a fixed order: entity
 * classes, dependencies, the level's contents, then entities. Nodes are built recursively, parent
 * before child, and each shares one world matrix with the content placed by it. Meshes are looked
 * up by name among published assets, so the dependencies must be loaded before the nodes that use
 * them. A failing step reports through MediaSource and returns false or null, which stops the
 * build and leaves what was already created in the cluster.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "SpriteLibrary.h"

namespace Vornak::Media {

using namespace Plinth;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kPi = 3.14159265f;
// Faces of an occluder that agree within this share one plane; edges that bend less lie inside a face.
constexpr float kOccluderTolerance = 0.001f;
// A directional light's cascades: the layouts of the shadow renderer tile up to this many.
constexpr uint32_t kMostSplits = 8;

// The node's placement: at `position`, facing `target` down its -z, as the cameras look, with its +y
// towards the world's up, +z (the ballpark frame's, in which gravity pulls down z), when one is given.
bool readPlacement(MediaSource& source, const YAML::Node& node, Matrix4& placement)
{
    // Without a target the axes stay the world's, and since z is up, a camera placed that way
    // looks straight down. Example with a target: from (0, -10, 0) towards the origin, back is (0,
    // -10, 0) and side is (10, 0, 0), which gives x = (1, 0, 0), y = (0, 0, 1) and z = (0, -1, 0).
    float position[3];
    if (!source.readFloats(node, "position", position))
        return false;
    const Vector3 eye(position[0], position[1], position[2]);
    Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    if (const YAML::Node target = node["target"]) {
        float at[3];
        if (!source.readFloats(target, at))
            return false;
        // The vector points from the target to the eye because the node faces down its -z, so its
        // +z must point away from the target.
        const Vector3 back = eye - Vector3(at[0], at[1], at[2]);
        // The length of side over that of back is the sine of the angle to the vertical, which the
        // test below compares with 1e-4. Written as a negated "greater than", the test also
        // refuses a target equal to the position, where both lengths are zero and normalize would
        // have no direction to give.
        const Vector3 side = cross(Vector3(0, 0, 1), back);
        // Straight up or down leaves no side to turn to.
        if (!(length(side) > 1e-4f * length(back)))
            return source.refuse(target, "the target must lie off the node's vertical line");
        z = normalize(back);
        x = normalize(side);
        // Both inputs are unit length and at right angles, so y needs no normalising, and the
        // three axes form a right-handed rotation without scale.
        y = cross(z, x);
    }
    placement = Matrix4(Matrix3(x, y, z), eye);
    return true;
}

// Creates the perspective camera and the controller that makes it the main one. The camera reads
// the node's world matrix through the shared pointer and keeps no placement of its own.
bool buildCamera(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, PWorldMatrix* placement)
{
    float fovDegrees, nearPlane, farPlane;
    if (!description.IsMap())
        return source.refuse(description, "a camera must be a mapping");
    // The near distance must be read before the far one, because it serves as the lower limit of
    // the far one's range. The || chain keeps that order and stops at the first value refused.
    if (!source.readFloat(description, "fov", 1.0f, 179.0f, fovDegrees) ||
        !source.readFloat(description, "near", 1e-3f, 1e6f, nearPlane) ||
        !source.readFloat(description, "far", nearPlane, 1e7f, farPlane))
        return false;
    // The range above starts at the near distance itself, so a far plane equal to it is caught
    // here: a view with no depth has no usable projection.
    if (!(farPlane > nearPlane))
        return source.refuse(description["far"], "\"far\" must lie beyond \"near\"");
    PCameraPerspective* camera = cluster.create<PCameraPerspective>();
    // Descriptions give the angle in degrees and the camera takes radians: 90 becomes about
    // 1.5708.
    camera->m_FOV = fovDegrees * kPi / 180.0f;
    camera->m_nearPlane = nearPlane;
    camera->m_farPlane = farPlane;
    // Comes after the angle and both planes are set, since the projection is worked out from them.
    camera->updateProjection();
    camera->m_localToWorldMatrix = placement;
    // The level's camera takes over rendering once the level is up.
    auto* controller = cluster.create<PGameplay::PCameraControllerComponent>();
    if (!controller)
        return source.refuse(description, "out of memory");
    controller->m_camera = camera;
    controller->m_isMainCamera = true;
    return true;
}

// The light's optional "shadow": the caster's technique, which the light's type must take, its
// split count (cascades of a directional light; one for any other) and its depth bias.
bool buildShadowCaster(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                       PRendering::PLight& light)
{
    std::string typeName;
    // The caster's type is found by name and checked against the light's type before a caster is
    // created, so a refused combination adds no caster to the cluster.
    uint32_t splits = 1;
    float bias;
    if (!description.IsMap())
        return source.refuse(description, "a shadow must be a mapping");
    if (!source.readString(description, "type", typeName) ||
        !source.readUInt(description, "splits", 1, kMostSplits, splits) ||
        !source.readFloat(description, "bias", 0.0f, 1.0f, bias))
        return false;
    const YAML::Node typeNode = description["type"];
    PRendering::PShadowCasterType* type = PRendering::PShadowCasterType::findByName(typeName.c_str());
    if (!type)
        return source.refuse(typeNode, "unknown shadow type \"" + typeName + "\"");
    // Reads the light's m_lightType through a pointer, so the caller must have set it before
    // asking for a shadow.
    if (!PRendering::PShadowCaster::isSupportedCombination(*light.m_lightType, *type))
        return source.refuse(typeNode, std::string("a ") + light.m_lightType->getName() + " cannot cast a " +
                                           typeName + " shadow");
    auto* caster = cluster.create<PRendering::PShadowCaster>();
    if (!caster || caster->attachToLight(&light, type, splits) != PE_OK)
        return source.refuse(description, "out of memory");
    // Set once the caster is attached to its light; the range read above keeps the bias between 0
    // and 1.
    caster->m_zbias = bias;
    return true;
}

// Looks the light's type up by name before creating the light, so a misspelt type is reported
// against its own entry in the description.
bool buildLight(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, PWorldMatrix* placement)
{
    std::string typeName;
    float colour[4], intensity;
    if (!description.IsMap())
        return source.refuse(description, "a light must be a mapping");
    if (!source.readString(description, "type", typeName) || !source.readFloats(description, "colour", colour) ||
        !source.readFloat(description, "intensity", 0.0f, 1e6f, intensity))
        return false;
    PRendering::PLightType* type = PRendering::PLightType::findByName(typeName.c_str());
    if (!type)
        return source.refuse(description["type"], "unknown light type \"" + typeName + "\"");
    PRendering::PLight* light = cluster.create<PRendering::PLight>();
    // Must be set before buildShadowCaster runs, which reads it to decide whether the shadow type
    // fits this light.
    light->m_lightType = type;
    light->setColorRGBA(colour[0], colour[1], colour[2], colour[3]);
    light->setIntensity(intensity);
    light->setLocalToWorldMatrix(placement);
    const YAML::Node shadow = description["shadow"];
    // The shadow is optional: with none described the light is complete, otherwise the caster's
    // result is the light's result.
    return !shadow || buildShadowCaster(source, shadow, cluster, *light);
}

// An occluder: a closed convex solid given by its corners and its triangles, each wound so that
// its corners turn anticlockwise seen from outside, placed by the node.
bool buildOccluder(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                   PWorldMatrix* placement)
{
    YAML::Node corners, triangles;
    if (!description.IsMap())
        return source.refuse(description, "an occluder must be a mapping");
    if (!source.readSequence(description, "vertices", corners) ||
        !source.readSequence(description, "triangles", triangles))
        return false;
    // A tetrahedron is the smallest closed solid. The check also keeps the corner count above
    // zero, so that the largest index allowed below, the count less one, cannot wrap round.
    if (corners.size() < 4)
        return source.refuse(corners, "a solid needs four corners at least");
    // Positions are packed three floats to a corner, so corner i starts at 3 * i, the tight layout
    // that kFloat3Format names when the shape is filled below.
    std::vector<float> positions(3 * corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        if (!source.readFloats(corners[i], std::span<float>(positions.data() + 3 * i, 3)))
            return false;
    }
    std::vector<uint32_t> indices(3 * triangles.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        const YAML::Node triangle = triangles[t];
        if (!triangle.IsSequence() || triangle.size() != 3)
            return source.refuse(triangle, "expected a triangle of three corner indices");
        for (size_t k = 0; k < 3; ++k) {
            // Indices are held to the corners given, so no triangle can point outside the
            // positions: with four corners, 0 to 3 are accepted. Corner k of triangle t goes to 3
            // * t + k.
            if (!source.readUInt(triangle[k], 0, uint32_t(corners.size()) - 1, indices[3 * t + k]))
                return false;
        }
    }
    // The shape is only a local step between the description and the occluder, which is created
    // among the cluster's own objects.
    PGeometry::PShape shape;
    if (shape.setVertices(positions.data(), uint32_t(corners.size()), PGeometry::PShape::kFloat3Format) != PE_OK ||
        shape.setIndices(indices.data(), uint32_t(indices.size())) != PE_OK)
        return source.refuse(description, "out of memory");
    using POccluderGeometry::POccluderGeometryObject;
    POccluderGeometryObject* occluder =
        POccluderGeometryObject::createFromShape(cluster.objects(), shape, kOccluderTolerance);
    // Closedness, convexity and winding are not tested here; a null from createFromShape is what
    // tells that the solid was refused.
    if (!occluder)
        return source.refuse(triangles, "the occluder must be a closed, convex solid wound outwards");
    auto* instance = cluster.construct<POccluderGeometry::POccluderGeometryInstance>(occluder);
    if (!instance)
        return source.refuse(description, "out of memory");
    instance->m_localToWorldMatrix = placement;
    return true;
}

// The box around the positions of a mesh whose vertices this cluster holds; false for a mesh of
// another cluster, whose vertex data the tool does not see.
bool findOwnMeshBox(const PGeometry::PMesh& mesh, const PAssetReference& reference, MediaCluster& cluster,
                    Vector3& minimum, Vector3& maximum)
{
    // Offsets in the mesh's blocks are only meaningful against the buffer of the cluster that owns
    // it, so ownership is tested before any vertex is read.
    if (reference.m_owner != &cluster.cluster())
        return false;
    const std::span<const uint8_t> bytes = cluster.vertexBytes();
    bool found = false;
    for (uint32_t s = 0; s < mesh.m_meshSegments.getCount(); ++s) {
        const PGeometry::PMeshSegment& segment = mesh.m_meshSegments[s];
        for (uint32_t b = 0; b < segment.m_vertexData.getCount(); ++b) {
            const PGeometry::PDataBlockD3D11& block = segment.m_vertexData[b];
            for (uint32_t v = 0; v < block.m_elementCount; ++v) {
                // The sum is made in size_t, so a large vertex number times its stride does not
                // wrap at 32 bits. The test that follows keeps the twelve bytes of the read inside
                // the buffer.
                const size_t at = size_t(block.m_offsetInVertexBuffer) + size_t(v) * block.m_stride;
                if (at + 3 * sizeof(float) > bytes.size())
                    return false;
                float position[3];
                // Copied rather than read through a float pointer, since the offset into the byte
                // buffer need not be aligned for floats.
                std::memcpy(position, bytes.data() + at, sizeof position);
                for (int axis = 0; axis < 3; ++axis) {
                    // The first position starts the box, so the origin is not drawn in by
                    // accident: (2, 0, 0) and (5, 1, 0) give (2, 0, 0) to (5, 1, 0).
                    minimum[axis] = found ? std::min(minimum[axis], position[axis]) : position[axis];
                    maximum[axis] = found ? std::max(maximum[axis], position[axis]) : position[axis];
                }
                found = true;
            }
        }
    }
    // False here means that no vertex was met and the corners were not written; the caller then
    // refuses the node.
    return found;
}

// An instance of a mesh that a dependency or this cluster publishes; the saved level imports a
// dependency's mesh by name. Its bounds record, which culling tests, boxes the mesh's positions:
// found from the vertices when the mesh is this cluster's, else given by the node's "bounds" (two
// corners).
bool buildMeshInstance(MediaSource& source, const YAML::Node& node, MediaCluster& cluster, PWorldMatrix* placement)
{
    const YAML::Node name = node["mesh"];
    if (!name.IsScalar())
        return source.refuse(name, "expected the name of a mesh");
    const PAssetReference* reference = PAssetReference::find(name.Scalar().c_str());
    // The class must be checked before the static_cast below, since a published name may belong to
    // an asset of another kind. A class derived from PMesh passes as well.
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<PGeometry::PMesh>()))
        return source.refuse(name, "no dependency publishes the mesh \"" + name.Scalar() + "\"");
    auto* mesh = static_cast<PGeometry::PMesh*>(reference->getAsset().m_object);
    Vector3 minimum(0.0f, 0.0f, 0.0f);
    Vector3 maximum(0.0f, 0.0f, 0.0f);
    // Bounds in the description come first, even for a mesh whose vertices this cluster holds; the
    // vertices are searched only when the node gives none.
    if (node["bounds"]) {
        const YAML::Node corners = node["bounds"];
        float low[3], high[3];
        if (!corners.IsSequence() || corners.size() != 2)
            return source.refuse(corners, "expected two corners");
        if (!source.readFloats(corners[0], low) || !source.readFloats(corners[1], high))
            return false;
        minimum = Vector3(low[0], low[1], low[2]);
        maximum = Vector3(high[0], high[1], high[2]);
        // Equal coordinates pass, so a flat mesh may have a box of no thickness, such as (0, 0, 0)
        // to (4, 4, 0). A NaN fails the comparison and is refused.
        if (!(minimum.getX() <= maximum.getX() && minimum.getY() <= maximum.getY() &&
              minimum.getZ() <= maximum.getZ()))
            return source.refuse(corners, "the first corner must be the lower one");
    } else if (!findOwnMeshBox(*mesh, *reference, cluster, minimum, maximum)) {
        return source.refuse(name, "the mesh \"" + name.Scalar() +
                                       "\" comes from a dependency: give the node its bounds");
    }
    return placeMeshInstance(source, node, cluster, *mesh, placement, minimum, maximum) != nullptr;
}

// The node's optional "scale": one factor on every axis of its placement.
bool readScale(MediaSource& source, const YAML::Node& node, Matrix4& placement)
{
    if (!node["scale"])
        return true;
    float scale = 1.0f;
    if (!source.readFloat(node, "scale", 1e-6f, 1e6f, scale))
        return false;
    // Multiplying on the right scales the node's axes and leaves its position alone. A node at (5,
    // 0, 0) with scale 2 stays there, while its child at (1, 0, 0) lands at (7, 0, 0), because
    // children are placed through this matrix.
    placement = placement * Matrix4(Matrix3(Vector3(scale, 0, 0), Vector3(0, scale, 0), Vector3(0, 0, scale)),
                                    Vector3(0, 0, 0));
    return true;
}

// Nodes nest no deeper than this, so that a hostile description cannot exhaust the stack.
constexpr uint32_t kDeepestNode = 32;

// The node's one content, if any: a node holds at most one, and none only when it carries a body
// or children.
bool buildContent(MediaSource& source, const YAML::Node& description, const std::string& name,
                  const SpriteLibrary& sprites, MediaCluster& cluster, PWorldMatrix* matrix)
{
    const YAML::Node camera = description["camera"];
    const YAML::Node light = description["light"];
    const YAML::Node mesh = description["mesh"];
    const YAML::Node occluder = description["occluder"];
    const YAML::Node sprite = description["sprite"];
    const YAML::Node emitter = description["emitter"];
    const YAML::Node modified = description["skinned"] ? description["skinned"] : description["morphed"];
    // A key counts as soon as it is present, even with an empty value. "skinned" and "morphed" are
    // counted apart, so a node with both is refused although the line above picks just one of
    // them.
    const int contents = int(bool(camera)) + int(bool(light)) + int(bool(mesh)) + int(bool(occluder)) +
                         int(bool(sprite)) + int(bool(emitter)) + int(bool(description["skinned"])) +
                         int(bool(description["morphed"]));
    if (contents > 1 || (contents == 0 && !description["body"] && !description["children"]))
        return source.refuse(description, "a node holds one camera, light, mesh, skinned or morphed mesh, occluder, "
                                          "sprite or emitter");
    if (contents == 0)
        return true;
    // Meshes and skinned or morphed meshes get the whole node, since keys beside the mesh's name,
    // such as "bounds" or "materials", belong to the node; the other kinds get only their own
    // entry.
    if (mesh)
        return buildMeshInstance(source, description, cluster, matrix);
    if (modified)
        return buildModifiedMesh(source, description, name, cluster, matrix);
    if (emitter)
        return buildEmitterInstance(source, emitter, cluster, matrix);
    if (sprite)
        return sprites.buildSprite(source, sprite, cluster, matrix);
    if (occluder)
        return buildOccluder(source, occluder, cluster, matrix);
    // Exactly one kind is present and the others have returned by now, so what is not a camera
    // must be a light.
    return camera ? buildCamera(source, camera, cluster, matrix) : buildLight(source, light, cluster, matrix);
}

// A node placed in its parent's frame (the world's for a top-level node), with its content, its
// optional body and its children.
bool buildNode(MediaSource& source, const YAML::Node& description, const SpriteLibrary& sprites,
               MediaCluster& cluster, PScene::PNode* parent, uint32_t depth, LevelNodes& nodes)
{
    std::string name;
    Matrix4 placement;
    if (!description.IsMap())
        return source.refuse(description, "a node must be a mapping");
    // Top-level nodes have depth 0, so depth 32 is still accepted and 33 refused, before anything
    // is created for that node.
    if (depth > kDeepestNode)
        return source.refuse(description, "nodes nest deeper than " + std::to_string(kDeepestNode));
    if (!source.readString(description, "name", name) || !readPlacement(source, description, placement) ||
        !readScale(source, description, placement))
        return false;
    // The parent's world matrix is already set, as a parent is finished up to its children before
    // they are built. With the parent at (10, 0, 0) and scale 2, a child at (1, 0, 0) comes to
    // (12, 0, 0) in the world.
    const Matrix4 world = parent ? parent->m_worldMatrix->getMatrix4() * placement : placement;
    // One matrix object serves the node and its content: lights, cameras, mesh instances and
    // bounds keep this pointer, so they share a single placement.
    PWorldMatrix* matrix = cluster.create<PWorldMatrix>();
    matrix->setMatrix(world);
    PScene::PNode* node = cluster.create<PScene::PNode>();
    node->setName(name.c_str());
    node->setLocalToWorldMatrix(matrix);
    node->setLocalMatrix(PMatrix4(placement));
    if (parent && parent->addChild(*node) != PE_OK)
        return source.refuse(description, "out of memory");
    // A name two nodes share names no node.
    const auto [entry, added] = nodes.emplace(name, node);
    // The entry is emptied rather than removed, so a third node of the same name finds it taken
    // and the name stays ambiguous. Code that looks nodes up here must expect null.
    if (!added)
        entry->second = nullptr;
    if (!buildContent(source, description, name, sprites, cluster, matrix))
        return false;
    if (const YAML::Node body = description["body"]; body && !buildBody(source, body, cluster, *node))
        return false;
    const YAML::Node children = description["children"];
    if (!children)
        return true;
    if (!children.IsSequence())
        return source.refuse(children, "\"children\" must be a sequence");
    for (size_t i = 0; i < children.size(); ++i) {
        if (!buildNode(source, children[i], sprites, cluster, node, depth + 1, nodes))
            return false;
    }
    // Each child was put first: the list is turned round into the described order.
    PScene::PNode* ordered = nullptr;
    // Children A, B and C arrive linked as C, B, A. Each step moves the head of the old list to
    // the front of the new one, giving A, B, C. The next pointer is saved first because m_next is
    // overwritten.
    for (PScene::PNode* child = node->m_firstChild; child;) {
        PScene::PNode* next = child->m_next;
        child->m_next = ordered;
        ordered = child;
        child = next;
    }
    node->m_firstChild = ordered;
    return true;
}

} // namespace

// Records the cluster paths that the level depends on and loads each one, so that what they
// publish can be found by name while the level is built. A level without the key gets no list
// object at all.
bool buildDependencies(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    const YAML::Node dependencies = description["dependencies"];
    if (!dependencies)
        return true;
    if (!dependencies.IsSequence())
        return source.refuse(dependencies, "\"dependencies\" must be a sequence");
    PClusterDependencyList* list = cluster.create<PClusterDependencyList>();
    // Sized once before the loop, so each path is written to the slot matching its place in the
    // description.
    if (list->m_dependencyList.resize(uint32_t(dependencies.size())) != PE_OK)
        return source.refuse(dependencies, "out of memory");
    for (size_t i = 0; i < dependencies.size(); ++i) {
        if (!dependencies[i].IsScalar() || dependencies[i].Scalar().empty())
            return source.refuse(dependencies[i], "expected a cluster path");
        const std::string& path = dependencies[i].Scalar();
        list->m_dependencyList[uint32_t(i)].set(path.c_str());
        std::string missingImport;
        // Loaded in the order listed, because a cluster's imports must already be published: if B
        // uses a mesh from A, A has to stand before B. That case is told apart from other failures
        // so that the message can name the import.
        const PResult result = cluster.loadDependency(path, missingImport);
        if (result == PE_INSUFFICIENT_INFORMATION)
            return source.refuse(dependencies[i], "\"" + path + "\" imports \"" + missingImport +
                                                      "\", which no dependency listed before it publishes");
        if (result != PE_OK)
            return source.refuse(dependencies[i], "cannot load \"" + path + "\"");
    }
    return true;
}

// Creates the instance and its bounds record, ties the two together and applies the node's
// optional materials and shadow flag. The box is given in the mesh's own frame, with the placement
// beside it. Null means that the reason has already been reported through the source.
PRendering::PMeshInstance* placeMeshInstance(MediaSource& source, const YAML::Node& node, MediaCluster& cluster,
                                             PGeometry::PMesh& mesh, PWorldMatrix* placement, const Vector3& minimum,
                                             const Vector3& maximum)
{
    PRendering::PMeshInstance* instance = cluster.construct<PRendering::PMeshInstance>(mesh);
    PRendering::PMeshInstanceBounds* bounds = cluster.create<PRendering::PMeshInstanceBounds>();
    if (!instance || !bounds) {
        source.refuse(node, "out of memory");
        return nullptr;
    }
    if (const YAML::Node materials = node["materials"]) {
        auto* set = cluster.create<PGeometry::PMaterialSet>();
        if (!set) {
            source.refuse(materials, "out of memory");
            return nullptr;
        }
        // The mesh is passed along with the set, so the materials are read for this particular
        // mesh. The set is attached to the instance only after the whole of it was read.
        if (!readMaterialSet(source, materials, mesh, *set))
            return nullptr;
        instance->m_materialSet = set;
    }
    instance->m_localToWorldMatrix = placement;
    if (const YAML::Node casts = node["casts_shadow"]) {
        bool castsShadow = false;
        // Decoding without an exception lets a malformed value be refused with its place in the
        // description. The YAML library also takes words such as "yes" and "off" as booleans.
        if (!casts.IsScalar() || !YAML::convert<bool>::decode(casts, castsShadow)) {
            source.refuse(casts, "\"casts_shadow\" must be true or false");
            return nullptr;
        }
        // Only true changes the flags; false, like a missing key, leaves them as the instance was
        // constructed.
        if (castsShadow)
            instance->m_flags |= PRendering::PMeshInstance::kCastsShadow;
    }
    bounds->setFromMinMax(minimum, maximum);
    bounds->m_worldMatrix = placement;
    // The links run both ways: the bounds record names its instance, and setBounds gives the
    // instance its record.
    bounds->m_meshInstance = instance;
    instance->setBounds(bounds);
    return instance;
}

// Finds a published asset by name and class. An unknown name and an asset of another class both
// give null, so a caller that gets a pointer may cast it to the class it asked for.
PBase* findPublished(const std::string& name, const PClassDescriptor& assetClass)
{
    const PAssetReference* reference = PAssetReference::find(name.c_str());
    return reference && reference->getAssetType().isTypeOf(assetClass) ? reference->getAsset().m_object : nullptr;
}

// Sprites are read first because nodes refer to them. The later builders receive the table of
// named nodes, so they run after the whole tree is built.
bool buildLevelContents(MediaSource& source, const YAML::Node& level, MediaCluster& cluster)
{
    LevelNodes built;
    YAML::Node nodes;
    SpriteLibrary sprites;
    if (!sprites.read(source, level, cluster) || !source.readSequence(level, "nodes", nodes))
        return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Top-level nodes have no parent, so their placement is already their place in the world,
        // and nesting is counted from 0.
        if (!buildNode(source, nodes[i], sprites, cluster, nullptr, 0, built))
            return false;
    }
    // The && chain fixes the order and stops at the first builder that fails.
    return buildTemplates(source, level, cluster, built) && buildCrows(source, level, cluster, built) &&
           buildSpawnerMaterials(source, level, cluster) && buildPostEffects(source, level, cluster);
}

// Entry point for a level. Entity classes are registered before the dependencies load, and
// entities are built last, when the level's own contents exist.
bool buildLevel(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node level;
    return source.readMap(source.root(), "level", level) && registerEntityClasses(source, level) &&
           buildDependencies(source, level, cluster) && buildLevelContents(source, level, cluster) &&
           buildEntities(source, level, cluster);
}

} // namespace Vornak::Media
