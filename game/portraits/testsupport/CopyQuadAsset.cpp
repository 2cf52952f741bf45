/*
 * Builds a quad in a scratch cluster, saves that cluster to bytes in memory and loads the bytes
 * into the caller's cluster. The effect's source is read first because the material is compiled
 * from it, and the mesh then takes that material as its one default. Each step returns at its
 * first failure, so `loaded` is touched only by the last call.
 */
#include "game/portraits/testsupport/CopyQuadAsset.h"

#include <fstream>
#include <iterator>

#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/ClusterPlatformData.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

namespace Vornak::dov::Testing {

Plinth::PResult loadCopyQuadAsset(Plinth::PCluster& loaded, std::string& error)
{
    using namespace Plinth;
    std::ifstream file(HARVO_MEDIA_SOURCE "/harvo/effects/CopyBuffer.hlsl");
    const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (source.empty()) {
        error = "the copy effect's source could not be read";
        return PE_NOT_FOUND;
    }
    // One source holds both entry points. The macro renames one of them to main for each stage,
    // and has to stand ahead of the source to take effect there.
    const std::string vertex = "#define CopyVertex main\n" + source;
    const std::string pixel = "#define CopyPixel main\n" + source;
    PCluster saved;
    PResult result = PE_OK;
    PRendering::PMaterial* material = Plinth::Testing::createEffectMaterial(
        saved, {{"CopyFullScreenBuffer", vertex.c_str(), pixel.c_str()}}, error, result);
    if (!material)
        return result;
    auto* mesh = Plinth::Testing::make<PGeometry::PMesh>(saved);
    if (!mesh)
        return PE_OUT_OF_MEMORY;
    // Five floats a corner make the 20 passed below. The indices cut the quad along the diagonal
    // from (-1, -1) to (1, 1), and both triangles run counter-clockwise.
    const float corners[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 0, 0}, {1, 1, 0, 0, 0}, {-1, 1, 0, 0, 0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    PGeometry::Testing::MeshBytes data;
    PGeometry::Testing::fillTriangleListMesh(*mesh, {&corners[0][0], 20}, indices, data);
    if (mesh->m_defaultMaterials.m_materials.resize(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    if (const PResult set = mesh->m_defaultMaterials.setMaterial(0, material); set != PE_OK)
        return set;
    // The index and vertex bytes sit in `data`, outside the mesh, so the writer is handed them
    // separately.
    Plinth::Testing::PlatformDataWriter writer(data.m_indices, data.m_vertices, "", 0);
    const std::string bytes = Plinth::Testing::saveToBytes(saved, writer);
    if (bytes.empty())
        return PE_UNKNOWN_ERROR;
    return Plinth::Testing::loadCluster(bytes, loaded);
}

} // namespace Vornak::dov::Testing
