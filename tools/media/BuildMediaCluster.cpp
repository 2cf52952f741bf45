// Builds one cluster of the runtime media tree from its description:
//   BuildMediaCluster KIND SOURCE OUTPUT
// with KIND texture, textures, mesh, effect, effects, material, material-sets, colour-maps, level,
// ballpark, ballpark-physics, camera-animations, animation-set, pose-mesh, character-bodies,
// character-heads, character-props, flat-shapes, crowd, gui, audio, particles or vfx.
// A refused source prints "file:line: message" and exits with 1, leaving no output behind.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/core/PEngine.h"

using namespace Vornak::Media;

namespace {

struct Builder {
    std::string_view m_kind;
    bool (*m_build)(MediaSource&, MediaCluster&);
};

constexpr Builder kBuilders[] = {
    {"texture", buildTexture},
    {"textures", buildTextures},
    {"mesh", buildMesh},
    {"effect", buildEffect},
    {"effects", buildEffects},
    {"material", buildMaterial},
    {"material-sets", buildMaterialSets},
    {"colour-maps", buildColourMaps},
    {"level", buildLevel},
    {"ballpark", buildBallpark},
    {"ballpark-physics", buildBallparkPhysics},
    {"animation-set", buildAnimationSet},
    {"camera-animations", buildCameraAnimations},
    {"pose-mesh", buildPoseMesh},
    {"character-bodies", buildCharacterBodies},
    {"character-heads", buildCharacterHeads},
    {"character-props", buildCharacterProps},
    {"flat-shapes", buildFlatShapes},
    {"crowd", buildCrowd},
    {"gui", buildGuiCluster},
    {"audio", buildAudio},
    {"particles", buildParticles},
    {"vfx", buildEffectTemplates},
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

// Written whole or not at all, so that a failed step is run again by the next build.
bool writeWhole(const std::string& path, const std::string& bytes)
{
    const std::string partial = path + ".part";
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), std::streamsize(bytes.size())) || !file.flush())
        return false;
    file.close();
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

} // namespace

int build(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: BuildMediaCluster "
                    "texture|textures|mesh|effect|effects|material|material-sets|colour-maps|level|ballpark|"
                    "ballpark-physics|camera-animations|animation-set|pose-mesh|"
                    "character-bodies|character-heads|character-props|flat-shapes|crowd|gui|audio|particles|vfx SOURCE OUTPUT");
    const Builder* builder = nullptr;
    for (const Builder& entry : kBuilders) {
        if (entry.m_kind == argv[1])
            builder = &entry;
    }
    if (!builder)
        return fail(std::string("unknown kind \"") + argv[1] + "\"");
    if (Plinth::initialiseEngine() != Plinth::PE_OK)
        return fail("the engine does not start");

    MediaSource source;
    if (!source.load(argv[2]))
        return fail(source.error());
    std::string bytes;
    const std::filesystem::path folder = std::filesystem::path(argv[3]).parent_path();
    {
        MediaCluster cluster;
        // Dependencies are named relative to the output's folder, where the build has put them.
        cluster.setDependencyReader([&folder](const std::string& path, std::string& bytes) {
            std::ifstream file(folder / path, std::ios::binary);
            if (!file)
                return false;
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            return true;
        });
        if (!builder->m_build(source, cluster))
            return fail(source.error());
        if (cluster.save(bytes) != Plinth::PE_OK)
            return fail(std::string(argv[2]) + ": the cluster cannot be written");
        // Before the cluster, whose presence tells the build that the step is done.
        for (const auto& [name, companion] : cluster.companions()) {
            if (!writeWhole((folder / name).string(), companion))
                return fail((folder / name).string() + ": cannot be written");
        }
    }
    if (!writeWhole(argv[3], bytes))
        return fail(std::string(argv[3]) + ": cannot be written");
    return 0;
}

// Wine can end a process with 0 after main returned another status (a handle closed by a static
// destructor during teardown), which would hide a refused source from the build: the status goes
// straight to the system, and the engine is left for the system to tear down.
int main(int argc, char** argv)
{
    const int status = build(argc, argv);
    std::fflush(nullptr);
    std::_Exit(status);
}
