/*
 * Builds effect templates from a YAML description into a media cluster, following the order in
 * which names depend on each other: dependencies, optional particle emitters, optional ribbons,
 * then the templates that look these up by published name. Each describe function creates its
 * object in the cluster, fills it from one mapping and, on bad input, records a refusal in the
 * source and returns false or null. Objects are created before their fields are all read, so the
 * cluster is complete only when buildEffectTemplates returns true. A ribbon or template is
 * published as its last step, so a lookup finds it fully filled.
 */
#include "MediaBuilders.h"

#include <string>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/particles/model/PEmitter.h"
#include "game/graphics/vfx/VfxClassRegistration.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"
#include "game/graphics/vfx/VfxTemplate.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Vornak::Graphics;

namespace {

// Longer timelines and larger pools are typing slips.
constexpr float kLongestTime = 1e4f;
constexpr uint32_t kLargestBatch = 256;
// A point emitted more often than this per second, or a band wider than this, is a slip too.
constexpr float kHighestRate = 1000.0f;
// Also the upper limit of a fade's width and of its turbulence.
constexpr float kWidest = 100.0f;

// The semantic's name picks the class to create. The object is attached to the mesh only once its
// own fields have been read.
bool describeEmission(MediaSource& source, const YAML::Node& map, MediaCluster& cluster,
                      VfxRibbonTrailDynamicMesh& mesh)
{
    std::string semantic;
    // Stands when the description gives no rate.
    float rate = 60.0f;
    if (!source.readString(map, "semantic", semantic) ||
        !source.readOptionalFloat(map, "rate", 1.0f, kHighestRate, rate))
        return false;
    if (semantic == "Default") {
        // A width here is refused instead of being dropped unnoticed; it belongs to Dual, where it
        // is required.
        if (map["width"])
            return source.refuse(map["width"], "a Default emission has no width");
        auto* emission = cluster.create<VfxRibbonTrailEmissionSemanticDefault>();
        if (!emission)
            return source.refuse(map, "out of memory");
        emission->mRate = rate;
        mesh.mEmissionSemantic = emission;
        return true;
    }
    if (semantic == "Dual") {
        auto* emission = cluster.create<VfxRibbonTrailEmissionSemanticDual>();
        if (!emission)
            return source.refuse(map, "out of memory");
        emission->mRate = rate;
        if (!source.readFloat(map, "width", 0.0f, kWidest, emission->mWidth))
            return false;
        mesh.mEmissionSemantic = emission;
        return true;
    }
    return source.refuse(map["semantic"], "unknown emission semantic \"" + semantic + "\"");
}

// Fade is the one update semantic known here, so the name is checked before anything is created.
bool describeUpdate(MediaSource& source, const YAML::Node& map, MediaCluster& cluster, VfxRibbonTrailDynamicMesh& mesh)
{
    std::string semantic;
    if (!source.readString(map, "semantic", semantic))
        return false;
    if (semantic != "Fade")
        return source.refuse(map["semantic"], "unknown update semantic \"" + semantic + "\"");
    auto* fade = cluster.create<VfxRibbonTrailUpdateSemanticFade>();
    if (!fade)
        return source.refuse(map, "out of memory");
    // The lifetime starts at 0.001 and not at 0, so a fade cannot have a lifetime of zero. Width
    // and turbulence may both be 0.
    if (!source.readFloat(map, "width", 0.0f, kWidest, fade->mWidth) ||
        !source.readFloat(map, "lifetime", 0.001f, kLongestTime, fade->mLifetime) ||
        !source.readOptionalFloat(map, "turbulence", 0.0f, kWidest, fade->mTurbulence))
        return false;
    mesh.mUpdateSemantic = fade;
    return true;
}

// Unlike the emission and the update, which are mappings with a "semantic" inside, the tesselation
// is a plain string under `key`: neither Beam nor Slash reads further fields.
bool describeTesselation(MediaSource& source, const YAML::Node& map, const char* key, MediaCluster& cluster,
                         VfxRibbonTrailDynamicMesh& mesh)
{
    std::string semantic;
    if (!source.readString(map, key, semantic))
        return false;
    if (semantic == "Beam")
        mesh.mTesselationSemantic = cluster.create<VfxRibbonTrailTesselationSemanticBeam>();
    else if (semantic == "Slash")
        mesh.mTesselationSemantic = cluster.create<VfxRibbonTrailTesselationSemanticSlash>();
    else
        return source.refuse(map[key], "unknown tesselation semantic \"" + semantic + "\"");
    // One check serves both branches above: a failed creation leaves the pointer null, and the
    // refusal then gives the false result.
    return mesh.mTesselationSemantic || source.refuse(map, "out of memory");
}

// A ribbon mesh: its three semantics. Its render mesh is no stored data: the loaded mesh lays it
// out in its cluster when the first instance is made.
bool describeRibbon(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    if (!description.IsMap())
        return source.refuse(description, "a ribbon must be a mapping");
    if (!source.readString(description, "name", name))
        return false;
    // A mesh without one of them draws nothing, or never holds a point: refused here, not found
    // missing in a match.
    for (const char* key : {"emission", "update", "tesselation"}) {
        if (!description[key])
            return source.refuse(description, "the ribbon \"" + name + "\" has no " + key + " semantic");
    }
    YAML::Node emission, update;
    auto* mesh = cluster.create<VfxRibbonTrailDynamicMesh>();
    if (!mesh)
        return source.refuse(description, "out of memory");
    // The chain stops at the first refusal, so the mesh reaches the publishing below only with all
    // three semantics attached.
    if (!source.readMap(description, "emission", emission) || !describeEmission(source, emission, cluster, *mesh) ||
        !source.readMap(description, "update", update) || !describeUpdate(source, update, cluster, *mesh) ||
        !describeTesselation(source, description, "tesselation", cluster, *mesh))
        return false;
    // The name and class given here are what describeTemplateEmitter searches for when a template
    // names this ribbon.
    if (!cluster.publish(name.c_str(), *mesh, getClassDescriptorFor<VfxRibbonTrailDynamicMesh>()))
        return source.refuse(description["name"], "the name \"" + name + "\" is published twice");
    return true;
}

// One emitter of a template: a "particles" emitter or a "ribbon" mesh by name, drawn with its
// "material", running from "start" to "end" on the timeline at its "offset".
VfxEmitter* describeTemplateEmitter(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    if (!description.IsMap()) {
        source.refuse(description, "a template's emitter must be a mapping");
        return nullptr;
    }
    // Only the presence of the keys is compared: both given (true and true) or neither given
    // (false and false) come out equal and are refused, leaving exactly one.
    const bool particles = bool(description["particles"]);
    if (particles == bool(description["ribbon"])) {
        source.refuse(description, "an emitter names either \"particles\" or a \"ribbon\"");
        return nullptr;
    }
    std::string name;
    if (!source.readString(description, particles ? "particles" : "ribbon", name))
        return nullptr;
    VfxEmitter* emitter = nullptr;
    if (particles) {
        auto* emitterParticles = cluster.create<VfxEmitterParticles>();
        if (!emitterParticles) {
            source.refuse(description, "out of memory");
            return nullptr;
        }
        emitterParticles->mEmitter = findPublished<PParticle::PEmitter>(name);
        // The emitter must already be published, either by a dependency or by the description's
        // own "emitters" list, which is built before the templates.
        if (!emitterParticles->mEmitter) {
            source.refuse(description["particles"], "no emitter \"" + name + "\" is published");
            return nullptr;
        }
        // The assignment inside the condition is deliberate: a null material ends the function,
        // otherwise it is kept and the optional flag is read next.
        if (!(emitterParticles->mMaterial = readMaterial(source, description)) ||
            !source.readOptionalFlag(description, "world_emission", emitterParticles->mWorldEmission))
            return nullptr;
        emitter = emitterParticles;
    } else {
        auto* emitterRibbon = cluster.create<VfxEmitterRibbonTrail>();
        if (!emitterRibbon) {
            source.refuse(description, "out of memory");
            return nullptr;
        }
        // Ribbons are published one by one as they are described, and the whole list is done
        // before the first template is read.
        emitterRibbon->mMesh = findPublished<VfxRibbonTrailDynamicMesh>(name);
        if (!emitterRibbon->mMesh) {
            source.refuse(description["ribbon"], "no ribbon \"" + name + "\" is described before it");
            return nullptr;
        }
        if (!(emitterRibbon->mMaterial = readMaterial(source, description)))
            return nullptr;
        emitter = emitterRibbon;
    }
    // Zeroed first, so an emitter without an "offset" sits at its template's origin.
    float offset[3] = {};
    // Unlike the start, which may be left out, the end is required. Both lie from 0 to 10000.
    if (!source.readOptionalFloat(description, "start", 0.0f, kLongestTime, emitter->mStartTime) ||
        !source.readFloat(description, "end", 0.0f, kLongestTime, emitter->mEndTime) ||
        (description["offset"] && !source.readFloats(description, "offset", offset)))
        return nullptr;
    emitter->mLocalOffset = Vectormath::Scalar::Aos::Vector3(offset[0], offset[1], offset[2]);
    return emitter;
}

// Emitters are appended in the order of the description, and the template is published after the
// last one. The first refused emitter ends the whole template.
bool describeTemplate(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    YAML::Node emitters;
    if (!description.IsMap())
        return source.refuse(description, "a template must be a mapping");
    if (!source.readString(description, "name", name) || !source.readSequence(description, "emitters", emitters))
        return false;
    if (emitters.size() == 0)
        return source.refuse(emitters, "a template needs an emitter");
    auto* effect = cluster.create<VfxTemplate>();
    if (!effect)
        return source.refuse(description, "out of memory");
    // A batch is checked against 1 to 256 only when given; without it the template keeps the size
    // it was created with.
    if ((description["batch"] && !source.readUInt(description, "batch", 1, kLargestBatch, effect->mBatchSize)) ||
        !source.readOptionalFlag(description, "loop", effect->mLoop))
        return false;
    for (const YAML::Node& entry : emitters) {
        VfxEmitter* emitter = describeTemplateEmitter(source, entry, cluster);
        if (!emitter)
            return false;
        // The count before and after shows whether the append took effect: if it has not grown,
        // the emitter was not added and the template would silently lack it.
        const uint32_t count = effect->mEmitters.getCount();
        effect->appendEmitter(emitter);
        if (effect->mEmitters.getCount() == count)
            return source.refuse(entry, "out of memory");
    }
    // Runs once, after the last emitter is in and before the template can be found by name.
    effect->finalize();
    if (!cluster.publish(name.c_str(), *effect, getClassDescriptorFor<VfxTemplate>()))
        return source.refuse(description["name"], "the name \"" + name + "\" is published twice");
    return true;
}

} // namespace

// Templates are required, since buildEach refuses a missing or empty list. Emitters and ribbons
// may be left out, but a list that is present must hold an entry: "ribbons: []" is refused.
bool buildEffectTemplates(MediaSource& source, MediaCluster& cluster)
{
    // The effects' classes join the engine's, as the game registers them before its statics load.
    registerClasses(getRibbonTrailClasses());
    registerClasses(getVfxClasses());
    // Kept const so that asking for an absent key below does not add a member to the description.
    const YAML::Node& root = source.root();
    return buildDependencies(source, root, cluster) &&
           (!root["emitters"] || buildEach(source, cluster, "emitters", describeNamedEmitter)) &&
           (!root["ribbons"] || buildEach(source, cluster, "ribbons", describeRibbon)) &&
           buildEach(source, cluster, "templates", describeTemplate);
}

} // namespace Vornak::Media
