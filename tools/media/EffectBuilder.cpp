#include "MediaBuilders.h"

#include <algorithm>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/d3d11/PEffectAssembly.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/geometry/PVertexSemanticBindings.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderPassState.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr const char* kVertexProfile = "vs_4_0";
constexpr const char* kPixelProfile = "ps_4_0";

// One compiled program with what it declares.
struct Program {
    std::vector<uint8_t> m_code;
    PShaderReflection m_reflection;
};

// A pass type the effect draws in, with its entry points.
struct PassSource {
    YAML::Node m_node;
    const PSceneRenderPassType* m_type = nullptr;
    std::string m_vertexEntry;
    std::string m_pixelEntry;
    // How the pass draws when it does not draw as the Direct3D defaults (no culling aside) do.
    void (*m_describeState)(PShaderPassStateD3D11& state) = nullptr;
    // Macros of this pass's programs alone, so that one entry point serves several passes.
    std::vector<PShaderDefine> m_defines;
};

// D3D11_BLEND and D3D11_BLEND_OP values.
constexpr int32_t kBlendZero = 1;
constexpr int32_t kBlendOne = 2;
constexpr int32_t kBlendSourceAlpha = 5;
constexpr int32_t kBlendInverseSourceAlpha = 6;
constexpr int32_t kBlendAdd = 1;
// D3D11_CULL_MODE.
constexpr int32_t kCullFront = 2;

// Colour weighted by the source's alpha, onto the target's colour kept by `destination`; the
// target's alpha as `alphaSource` and `alphaDestination` say.
void blendBySourceAlpha(PShaderPassStateD3D11& state, int32_t destination, int32_t alphaSource,
                        int32_t alphaDestination)
{
    PD3D11RenderTargetBlendDesc& target = state.m_blendDesc.RenderTarget[0];
    target.BlendEnable = 1;
    target.SrcBlend = kBlendSourceAlpha;
    target.DestBlend = destination;
    target.BlendOp = kBlendAdd;
    target.SrcBlendAlpha = alphaSource;
    target.DestBlendAlpha = alphaDestination;
    target.BlendOpAlpha = kBlendAdd;
}

// Among the scene's surfaces, hidden by what stands in front, hiding nothing behind: blended by
// its alpha (drawn back to front), or added to what is there (any order), the target's alpha kept.
void describeBlended(PShaderPassStateD3D11& state)
{
    state.m_depthDesc.DepthWriteMask = 0;
    blendBySourceAlpha(state, kBlendInverseSourceAlpha, kBlendOne, kBlendInverseSourceAlpha);
}

void describeAdditive(PShaderPassStateD3D11& state)
{
    state.m_depthDesc.DepthWriteMask = 0;
    blendBySourceAlpha(state, kBlendOne, kBlendZero, kBlendOne);
}

// Drawn over what is there, blended by its alpha, without depth.
void describeUnoccluded(PShaderPassStateD3D11& state)
{
    describeBlended(state);
    state.m_depthDesc.DepthEnable = 0;
}

// The same, clipped by the scissor rectangle (the GUI's windows).
void describeOverlay(PShaderPassStateD3D11& state)
{
    describeUnoccluded(state);
    state.m_rasterDesc.ScissorEnable = 1;
}

// A full-screen pass that lays an image whose colour is already weighed by its coverage over the
// target's: the target's colour is kept by the source's alpha (the share it lets through), its
// alpha left as it was.
void describeTransmitted(PShaderPassStateD3D11& state)
{
    PD3D11RenderTargetBlendDesc& target = state.m_blendDesc.RenderTarget[0];
    target.BlendEnable = 1;
    target.SrcBlend = kBlendOne;
    target.DestBlend = kBlendSourceAlpha;
    target.BlendOp = kBlendAdd;
    target.SrcBlendAlpha = kBlendZero;
    target.DestBlendAlpha = kBlendOne;
    target.BlendOpAlpha = kBlendAdd;
    state.m_depthDesc.DepthEnable = 0;
    state.m_depthDesc.DepthWriteMask = 0;
}

// A full-screen pass of a post effect: it covers the target whatever depth is bound, and writes its
// colour as it is.
void describeFullScreen(PShaderPassStateD3D11& state)
{
    state.m_depthDesc.DepthEnable = 0;
    state.m_depthDesc.DepthWriteMask = 0;
}

// A full-screen pass that adds its colour to the target's, whose alpha stays: lights gathered
// into one target.
void describeAccumulated(PShaderPassStateD3D11& state)
{
    PD3D11RenderTargetBlendDesc& target = state.m_blendDesc.RenderTarget[0];
    target.BlendEnable = 1;
    target.SrcBlend = kBlendOne;
    target.DestBlend = kBlendOne;
    target.BlendOp = kBlendAdd;
    target.SrcBlendAlpha = kBlendZero;
    target.DestBlendAlpha = kBlendOne;
    target.BlendOpAlpha = kBlendAdd;
    describeFullScreen(state);
}

// A light's volume, added as above: only its inward faces (those turned from the viewer; the
// volumes' triangles run counter-clockwise seen from outside), so that each pixel inside its
// outline is drawn once, also from a camera inside the volume.
void describeLightVolume(PShaderPassStateD3D11& state)
{
    describeAccumulated(state);
    state.m_rasterDesc.CullMode = kCullFront;
    state.m_rasterDesc.FrontCounterClockwise = 1;
}

struct PassState {
    std::string_view m_name;
    void (*m_describe)(PShaderPassStateD3D11& state);
};
// "unoccluded" draws the controls a match shows in its scene over the players; "blended" and
// "additive" draw particles; "fullscreen" draws the post effects' passes; "transmitted" lays the
// half-size particles over the frame; "accumulated" and "lightvolume" add the deferred lights.
constexpr PassState kPassStates[] = {
    {"overlay", describeOverlay},
    {"unoccluded", describeUnoccluded},
    {"blended", describeBlended},
    {"additive", describeAdditive},
    {"fullscreen", describeFullScreen},
    {"transmitted", describeTransmitted},
    {"accumulated", describeAccumulated},
    {"lightvolume", describeLightVolume},
};

// The HLSL of one effect, with the files it includes found beside it.
struct HlslSource {
    std::string m_text;
    std::string m_name;
    PShaderIncludeReader m_includes;
};

bool compile(MediaSource& source, const YAML::Node& node, const HlslSource& hlsl, const std::string& entry,
             const char* profile, const std::vector<PShaderDefine>& defines, Program& program)
{
    std::string messages;
    if (compileShader(hlsl.m_text, hlsl.m_name.c_str(), entry.c_str(), profile, defines, program.m_code, messages,
                      hlsl.m_includes) != PE_OK)
        return source.refuse(node, "\"" + entry + "\" does not compile: " + messages);
    std::string error;
    if (reflectShader(program.m_code, program.m_reflection, error) != PE_OK)
        return source.refuse(node, "\"" + entry + "\": " + (error.empty() ? "cannot be read back" : error));
    return true;
}

// The optional "defines" of an effect or of one pass: macros its programs are compiled with, so that
// effects of one source, or passes of one entry point, differ.
bool readDefines(MediaSource& source, const YAML::Node& map, std::vector<PShaderDefine>& defines)
{
    const YAML::Node list = map["defines"];
    if (!list)
        return true;
    if (!list.IsMap())
        return source.refuse(list, "\"defines\" must be a mapping");
    for (const auto& entry : list) {
        if (!entry.second.IsScalar())
            return source.refuse(entry.second, "a define's value is a scalar");
        defines.push_back({entry.first.Scalar(), entry.second.Scalar()});
    }
    return true;
}

bool readPasses(MediaSource& source, const YAML::Node& effect, std::vector<PassSource>& passes)
{
    YAML::Node list;
    if (!source.readSequence(effect, "passes", list))
        return false;
    if (list.size() == 0)
        return source.refuse(list, "an effect needs a pass");
    for (size_t i = 0; i < list.size(); ++i) {
        PassSource pass;
        pass.m_node = list[i];
        std::string type;
        if (!pass.m_node.IsMap())
            return source.refuse(pass.m_node, "a pass must be a mapping");
        if (!source.readString(pass.m_node, "type", type) ||
            !source.readString(pass.m_node, "vertex", pass.m_vertexEntry) ||
            !source.readString(pass.m_node, "pixel", pass.m_pixelEntry) ||
            !readDefines(source, pass.m_node, pass.m_defines))
            return false;
        pass.m_type = PSceneRenderPassType::find(type.c_str());
        if (!pass.m_type)
            return source.refuse(std::as_const(pass.m_node)["type"], "unknown pass type \"" + type + "\"");
        if (const YAML::Node state = std::as_const(pass.m_node)["state"]) {
            std::string value;
            if (!source.readString(pass.m_node, "state", value))
                return false;
            for (const PassState& known : kPassStates) {
                if (known.m_name == value)
                    pass.m_describeState = known.m_describe;
            }
            if (!pass.m_describeState)
                return source.refuse(state, "unknown pass state \"" + value + "\"");
        }
        passes.push_back(std::move(pass));
    }
    return true;
}

// The map's optional sequence `key` of names, each turned into its value by `find` (null: refused as
// an unknown `what`), into `out`.
template <class T, class Find>
bool readNames(MediaSource& source, const YAML::Node& map, const char* key, const char* what, PArray<T>& out,
               Find find)
{
    const YAML::Node names = map[key];
    if (!names)
        return true;
    if (!names.IsSequence())
        return source.refuse(names, "\"" + std::string(key) + "\" must be a sequence");
    if (out.resize(uint32_t(names.size())) != PE_OK)
        return source.refuse(names, "out of memory");
    for (size_t i = 0; i < names.size(); ++i) {
        const T value = names[i].IsScalar() ? find(names[i].Scalar().c_str()) : nullptr;
        if (!value)
            return source.refuse(names[i], std::string("unknown ") + what);
        out[uint32_t(i)] = value;
    }
    return true;
}

bool readSwitches(MediaSource& source, const YAML::Node& effect, PEffect& object)
{
    return readNames(source, effect, "switches", "context switch", object.m_contextSwitches,
                     [](const char* name) -> const PContextSwitch* {
                         const PContextSwitch* found = PContextSwitch::findContextSwitch(name);
                         return found && !found->isDynamic() ? found : nullptr;
                     });
}

// The lights the effect's shaders take: how many at most, and of which types. One at most for now:
// every light value a program reads is laid out for the draw's first light.
constexpr uint32_t kMostLights = 1;

// The optional shadow kinds the lights may cast on the effect's surfaces: each gives the lights
// switch variants that read that kind's maps.
bool readShadows(MediaSource& source, const YAML::Node& lights, PEffect& object)
{
    if (!readNames(source, lights, "shadows", "shadow type", object.m_supportedShadowCasterTypes,
                   [](const char* name) -> const PShadowCasterType* {
                       const PShadowCasterType* found = PShadowCasterType::findByName(name);
                       return found && found->getIndex() != 0 ? found : nullptr;
                   }))
        return false;
    for (uint32_t i = 0; i < object.m_supportedShadowCasterTypes.getCount(); ++i)
        object.m_supportedShadowCasterMask |= object.m_supportedShadowCasterTypes[i]->getMask();
    return true;
}

bool readLights(MediaSource& source, const YAML::Node& effect, PEffect& object)
{
    const YAML::Node lights = effect["lights"];
    if (!lights)
        return true;
    YAML::Node types;
    if (!lights.IsMap())
        return source.refuse(lights, "\"lights\" must be a mapping");
    if (!source.readUInt(lights, "count", 1, kMostLights, object.m_maxLightCount) ||
        !source.readSequence(lights, "types", types))
        return false;
    if (object.m_supportedLightTypes.resize(uint32_t(types.size())) != PE_OK)
        return source.refuse(types, "out of memory");
    for (size_t i = 0; i < types.size(); ++i) {
        const PLightType* type = types[i].IsScalar() ? PLightType::findByName(types[i].Scalar().c_str()) : nullptr;
        if (!type)
            return source.refuse(types[i], "unknown light type");
        object.m_supportedLightTypes[uint32_t(i)] = type;
        object.m_supportedLightMask |= type->getMask();
    }
    return readShadows(source, lights, object);
}

// The optional "semantics": vertex inputs whose semantic the engine's table does not know (per-instance
// streams), each bound to the render data type that carries it, while the programs are laid out.
class SemanticBindings {
public:
    bool read(MediaSource& source, const YAML::Node& effect)
    {
        const YAML::Node semantics = effect["semantics"];
        if (!semantics)
            return true;
        if (!semantics.IsMap())
            return source.refuse(semantics, "\"semantics\" must be a mapping");
        for (const auto& entry : semantics) {
            const PGeometry::PRenderDataType* type =
                entry.second.IsScalar() ? PGeometry::PRenderDataType::findStaticType(entry.second.Scalar().c_str())
                                        : nullptr;
            if (!type)
                return source.refuse(entry.second, "unknown render data type");
            // The binding keeps the name's address: the list never moves its entries.
            const std::string& name = m_names.emplace_back(entry.first.Scalar());
            m_bindings.emplace_back(name.c_str(), type);
        }
        return true;
    }

private:
    std::list<std::string> m_names;
    std::list<PUserSemanticBinding> m_bindings;
};

template <class T>
T* makeProgram(MediaCluster& cluster, const Program& program)
{
    T* made = cluster.construct<T>(nullptr);
    if (made && made->m_compiledCode.resize(uint32_t(program.m_code.size())) == PE_OK)
        std::copy(program.m_code.begin(), program.m_code.end(), made->m_compiledCode.getElements());
    return made;
}

// One effect of the description's mapping.
bool describeEffect(MediaSource& source, const YAML::Node& effect, MediaCluster& cluster)
{
    std::string name, hlslPath;
    HlslSource hlsl;
    std::vector<PassSource> passes;
    SemanticBindings semantics;
    std::vector<PShaderDefine> described;
    if (!effect.IsMap())
        return source.refuse(effect, "an effect must be a mapping");
    if (!source.readString(effect, "name", name) || !source.readString(effect, "source", hlslPath) ||
        !readPasses(source, effect, passes) || !semantics.read(source, effect) ||
        !readDefines(source, effect, described))
        return false;
    const YAML::Node hlslNode = std::as_const(effect)["source"];
    if (!source.readFile(hlslNode, hlslPath, hlsl.m_text))
        return false;
    const std::filesystem::path hlslFile(hlslPath);
    hlsl.m_name = hlslFile.filename().string();
    hlsl.m_includes = [&source, &hlslNode, folder = hlslFile.parent_path()](std::string_view included,
                                                                          std::string& text) {
        return source.readFile(hlslNode, (folder / included).string(), text);
    };

    PEffect* object = cluster.create<PEffect>();
    PEffectVariant* variant = cluster.construct<PEffectVariant>(object);
    if (!variant || object->m_effectVariants.resize(1) != PE_OK || object->m_effectFile.set(hlslPath.c_str()) != PE_OK)
        return source.refuse(effect, "out of memory");
    object->m_effectVariants[0] = variant;
    std::vector<std::vector<uint32_t>> keys;
    if (!readLights(source, effect, *object) || !readSwitches(source, effect, *object))
        return false;
    if (enumerateContextKeys(*object, keys) != PE_OK || writeContextKeys(*object, keys) != PE_OK)
        return source.refuse(effect, "out of memory");

    // Every program first: the variant's blocks hold what any of them reads.
    std::vector<std::pair<Program, Program>> programs(passes.size() * keys.size());
    PEffectParameters variantParameters;
    std::vector<PEffectParameters> shaderParameters(programs.size());
    std::vector<PShaderDefine> defines;
    std::string error;
    for (size_t p = 0; p < passes.size(); ++p) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const size_t index = p * keys.size() + k;
            auto& [vertex, pixel] = programs[index];
            if (getContextDefines(*object, keys[k], defines) != PE_OK)
                return source.refuse(hlslNode, "out of memory");
            defines.insert(defines.end(), described.begin(), described.end());
            defines.insert(defines.end(), passes[p].m_defines.begin(), passes[p].m_defines.end());
            if (!compile(source, passes[p].m_node, hlsl, passes[p].m_vertexEntry, kVertexProfile, defines, vertex) ||
                !compile(source, passes[p].m_node, hlsl, passes[p].m_pixelEntry, kPixelProfile, defines, pixel))
                return false;
            for (const Program* program : {&vertex, &pixel}) {
                if (variantParameters.add(program->m_reflection, error) != PE_OK ||
                    shaderParameters[index].add(program->m_reflection, error) != PE_OK)
                    return source.refuse(passes[p].m_node, error);
            }
        }
    }
    if (variantParameters.writeVariant(*variant) != PE_OK ||
        variant->m_sceneRenderPasses.resize(uint32_t(passes.size())) != PE_OK)
        return source.refuse(effect, "the parameters cannot be laid out");
    variant->m_largestShaderPassCount = 1;
    for (size_t p = 0; p < passes.size(); ++p) {
        PSceneRenderPass& pass = variant->m_sceneRenderPasses[uint32_t(p)];
        pass.m_passType = passes[p].m_type;
        if (pass.m_shaders.resize(uint32_t(keys.size())) != PE_OK)
            return source.refuse(passes[p].m_node, "out of memory");
        for (size_t k = 0; k < keys.size(); ++k) {
            const size_t index = p * keys.size() + k;
            const auto& [vertex, pixel] = programs[index];
            PShader& shader = pass.m_shaders[uint32_t(k)];
            auto* vertexProgram = makeProgram<PShaderVertexProgram>(cluster, vertex);
            auto* fragmentProgram = makeProgram<PShaderFragmentProgram>(cluster, pixel);
            if (!vertexProgram || !fragmentProgram || shader.m_passes.resize(1) != PE_OK)
                return source.refuse(passes[p].m_node, "out of memory");
            if (shaderParameters[index].writeShader(shader, vertex.m_reflection, error) != PE_OK)
                return source.refuse(passes[p].m_node, error.empty() ? "the parameters cannot be laid out" : error);
            if (assembleShaderPass(*variant, shader, shader.m_passes[0], *vertexProgram, vertex.m_reflection,
                                   *fragmentProgram, pixel.m_reflection) != PE_OK)
                return source.refuse(passes[p].m_node, "the pass cannot be assembled");
            if (passes[p].m_describeState)
                passes[p].m_describeState(shader.m_passes[0].m_state);
        }
    }
    // Materials point at the variant by the effect's name.
    if (!cluster.publish(name.c_str(), *variant, getClassDescriptorFor<PEffectVariant>()))
        return source.refuse(std::as_const(effect)["name"], "the name \"" + name + "\" is taken");
    return true;
}

} // namespace

bool buildEffect(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node effect;
    return source.readMap(source.root(), "effect", effect) && describeEffect(source, effect, cluster);
}

bool buildEffects(MediaSource& source, MediaCluster& cluster)
{
    return buildEach(source, cluster, "effects", describeEffect);
}

} // namespace Vornak::Media
