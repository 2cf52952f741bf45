#include "MediaBuilders.h"

#include <cmath>

#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/PLight.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PMeshInstance.h"
#include "engine/geometry/PMesh.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"

namespace Vornak::Media {

using namespace Plinth;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// The node's placement: at `position`, facing `target` down its -z, as the cameras look, with its +y
// towards the world's up, +z (the ballpark frame's, in which gravity pulls down z), when one is given.
bool readPlacement(MediaSource& source, const YAML::Node& node, Matrix4& placement)
{
    float position[3];
    if (!source.readFloats(node, "position", position))
        return false;
    const Vector3 eye(position[0], position[1], position[2]);
    Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    if (const YAML::Node target = node["target"]) {
        float at[3];
        if (!source.readFloats(target, at))
            return false;
        const Vector3 back = eye - Vector3(at[0], at[1], at[2]);
        const Vector3 side = cross(Vector3(0, 0, 1), back);
        // Straight up or down leaves no side to turn to.
        if (!(length(side) > 1e-4f * length(back)))
            return source.refuse(target, "the target must lie off the node's vertical line");
        z = normalize(back);
        x = normalize(side);
        y = cross(z, x);
    }
    placement = Matrix4(Matrix3(x, y, z), eye);
    return true;
}

bool buildCamera(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, PWorldMatrix* placement)
{
    float fovDegrees, nearPlane, farPlane;
    if (!description.IsMap())
        return source.refuse(description, "a camera must be a mapping");
    if (!source.readFloat(description, "fov", 1.0f, 179.0f, fovDegrees) ||
        !source.readFloat(description, "near", 1e-3f, 1e6f, nearPlane) ||
        !source.readFloat(description, "far", nearPlane, 1e7f, farPlane))
        return false;
    if (!(farPlane > nearPlane))
        return source.refuse(description["far"], "\"far\" must lie beyond \"near\"");
    PCameraPerspective* camera = cluster.create<PCameraPerspective>();
    camera->m_FOV = fovDegrees * kPi / 180.0f;
    camera->m_nearPlane = nearPlane;
    camera->m_farPlane = farPlane;
    camera->updateProjection();
    camera->m_localToWorldMatrix = placement;
    return true;
}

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
    light->m_lightType = type;
    light->setColorRGBA(colour[0], colour[1], colour[2], colour[3]);
    light->setIntensity(intensity);
    light->setLocalToWorldMatrix(placement);
    return true;
}

// An instance of a mesh that a dependency publishes; the saved level imports the mesh by name.
bool buildMeshInstance(MediaSource& source, const YAML::Node& name, MediaCluster& cluster, PWorldMatrix* placement)
{
    if (!name.IsScalar())
        return source.refuse(name, "expected the name of a mesh");
    const PAssetReference* reference = PAssetReference::find(name.Scalar().c_str());
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<PGeometry::PMesh>()))
        return source.refuse(name, "no dependency publishes the mesh \"" + name.Scalar() + "\"");
    auto* mesh = static_cast<PGeometry::PMesh*>(reference->getAsset().m_object);
    PRendering::PMeshInstance* instance = cluster.construct<PRendering::PMeshInstance>(*mesh);
    if (!instance)
        return source.refuse(name, "out of memory");
    instance->m_localToWorldMatrix = placement;
    return true;
}

bool buildNode(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    Matrix4 placement;
    if (!description.IsMap())
        return source.refuse(description, "a node must be a mapping");
    if (!source.readString(description, "name", name) || !readPlacement(source, description, placement))
        return false;
    PWorldMatrix* matrix = cluster.create<PWorldMatrix>();
    matrix->setMatrix(placement);
    PScene::PNode* node = cluster.create<PScene::PNode>();
    node->setName(name.c_str());
    node->setLocalToWorldMatrix(matrix);
    node->setLocalMatrix(PMatrix4(placement));
    const YAML::Node camera = description["camera"];
    const YAML::Node light = description["light"];
    const YAML::Node mesh = description["mesh"];
    if (int(bool(camera)) + int(bool(light)) + int(bool(mesh)) != 1)
        return source.refuse(description, "a node holds one camera, light or mesh");
    if (mesh)
        return buildMeshInstance(source, mesh, cluster, matrix);
    return camera ? buildCamera(source, camera, cluster, matrix) : buildLight(source, light, cluster, matrix);
}

} // namespace

bool buildDependencies(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    const YAML::Node dependencies = description["dependencies"];
    if (!dependencies)
        return true;
    if (!dependencies.IsSequence())
        return source.refuse(dependencies, "\"dependencies\" must be a sequence");
    PClusterDependencyList* list = cluster.create<PClusterDependencyList>();
    if (list->m_dependencyList.resize(uint32_t(dependencies.size())) != PE_OK)
        return source.refuse(dependencies, "out of memory");
    for (size_t i = 0; i < dependencies.size(); ++i) {
        if (!dependencies[i].IsScalar() || dependencies[i].Scalar().empty())
            return source.refuse(dependencies[i], "expected a cluster path");
        list->m_dependencyList[uint32_t(i)].set(dependencies[i].Scalar().c_str());
        if (cluster.loadDependency(dependencies[i].Scalar()) != PE_OK)
            return source.refuse(dependencies[i], "cannot load \"" + dependencies[i].Scalar() + "\"");
    }
    return true;
}

bool buildNodes(MediaSource& source, const YAML::Node& level, MediaCluster& cluster)
{
    YAML::Node nodes;
    if (!source.readSequence(level, "nodes", nodes))
        return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!buildNode(source, nodes[i], cluster))
            return false;
    }
    return true;
}

bool buildLevel(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node level;
    return source.readMap(source.root(), "level", level) && buildDependencies(source, level, cluster) &&
           buildNodes(source, level, cluster);
}

} // namespace Vornak::Media
