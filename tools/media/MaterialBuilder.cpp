/*
 * Turns descriptions into materials by finding a published effect, making a material from it and
 * writing the described values into the material's parameter buffer. The effect's own parameter
 * definitions decide how a value is read: as floats, a texture or a sampler. The same routine
 * serves a single published material and the lists of material sets, where it runs once for each
 * colour. Dependencies have to be loaded before a material is described, because effects and
 * textures are looked up by published name. A failing step leaves its refusal in the source, and
 * its callers only pass the failure on.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/graphics/IndexedMaterialSet.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

using S = PShaderParameterSemantic;
// The data type of a resource's record: textures and samplers.
constexpr uint8_t kRecord = 52;

// The mip filter is part of m_minFilter, so "linear" (1, 1) and "trilinear" (5, 1) differ in that
// number alone.
struct Filter {
    std::string_view m_name;
    uint8_t m_minFilter;
    uint8_t m_magFilter;
};

// Filters by name: minification (with its mip filter), then magnification.
constexpr Filter kFilters[] = {{"point", 0, 0}, {"linear", 1, 1}, {"trilinear", 5, 1}};
// Wrap modes by name, as the back end numbers them.
constexpr std::pair<std::string_view, uint8_t> kWraps[] = {{"clamp", 0}, {"repeat", 1}, {"mirror", 4}};

// Float data types only: 1 to 4 components, and the 3x4 and 4x4 matrices.
bool isFloatType(uint8_t dataType) { return dataType < 4 || dataType == 48 || dataType == 49; }

// Reads one flat list of numbers and hands it to the buffer an element at a time. An array of two
// elements with three components takes six numbers: element 0 gets values 0 to 2 and element 1
// gets values 3 to 5.
bool setValue(MediaSource& source, const YAML::Node& node, const PShaderParameterDefinition& definition,
              PParameterBuffer& buffer)
{
    if (!isFloatType(definition.m_dataType))
        return source.refuse(node, "only float parameters take values");
    const uint32_t components = PGeometry::getRenderDataTypeComponentCount(definition.m_dataType);
    // A count of 0 is taken as one element, so that a parameter that is no array still gets its
    // value.
    const uint32_t elements = std::max<uint32_t>(definition.m_arrayElementCount, 1);
    // The cast makes the product a size_t, so it is not cut to 32 bits.
    std::vector<float> values(size_t(components) * elements);
    if (!source.readFloats(node, values))
        return false;
    for (uint32_t e = 0; e < elements; ++e) {
        if (buffer.setParameterFloats(definition, e, int32_t(components), values.data() + e * components) != PE_OK)
            return source.refuse(node, "the value cannot be set");
    }
    return true;
}

// Points the parameter at a texture that is already published; nothing is loaded here.
bool setTexture(MediaSource& source, const YAML::Node& node, const PShaderParameterDefinition& definition,
                PParameterBuffer& buffer)
{
    // The record data type alone does not tell a 2D texture from other resources, so the semantic
    // is tested as well.
    if (definition.m_parameterType != S::texture)
        return source.refuse(node, "only 2D textures are taken");
    const std::string name = node.IsScalar() ? node.Scalar() : "";
    const PAssetReference* reference = PAssetReference::find(name.c_str());
    // The class test is what allows the cast to PTexture2D below. An asset of another class gets
    // the same refusal as a missing one.
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<PTexture2D>()))
        return source.refuse(node, "no dependency publishes the texture \"" + name + "\"");
    PShaderParameterCaptureBufferTexture2D record;
    record.m_texture = static_cast<PTexture2D*>(reference->getAsset().m_object);
    if (buffer.setTexture2DParameter(definition, &record) != PE_OK)
        return source.refuse(node, "the texture cannot be set");
    return true;
}

// Both "filter" and "wrap" are needed. A new sampler state is created in the cluster for each
// parameter set, even when two ask for the same modes.
bool setSampler(MediaSource& source, const YAML::Node& node, const PShaderParameterDefinition& definition,
                MediaCluster& cluster, PParameterBuffer& buffer)
{
    if (!node.IsMap())
        return source.refuse(node, "a sampler must be a mapping");
    std::string filterName, wrapName;
    if (!source.readString(node, "filter", filterName) || !source.readString(node, "wrap", wrapName))
        return false;
    const Filter* filter = nullptr;
    // The pointer stays null when no name matches, which is how an unknown filter is noticed; the
    // wrap search below works the same way.
    for (const Filter& entry : kFilters)
        filter = entry.m_name == filterName ? &entry : filter;
    if (!filter)
        return source.refuse(node["filter"], "unknown filter \"" + filterName + "\"");
    const std::pair<std::string_view, uint8_t>* wrap = nullptr;
    for (const auto& entry : kWraps)
        wrap = entry.first == wrapName ? &entry : wrap;
    if (!wrap)
        return source.refuse(node["wrap"], "unknown wrap \"" + wrapName + "\"");
    auto* sampler = cluster.create<PSamplerState>();
    // The one wrap mode goes to all three axes. The sampler is bound to the parameter last, once
    // its modes are set.
    if (sampler->setMinFilter(filter->m_minFilter) != PE_OK || sampler->setMagFilter(filter->m_magFilter) != PE_OK ||
        sampler->setWrapS(wrap->second) != PE_OK || sampler->setWrapT(wrap->second) != PE_OK ||
        sampler->setWrapR(wrap->second) != PE_OK || buffer.setSamplerStateParameter(definition, sampler) != PE_OK)
        return source.refuse(node, "the sampler cannot be set");
    return true;
}

} // namespace

// Returns a new material that is not yet published, or null once the source holds the refusal.
// Publishing is left to the caller, since a material in a list has no name of its own. Parameters
// the description leaves out keep what createMaterial gave them.
PMaterial* describeMaterial(MediaSource& source, const YAML::Node& material, MediaCluster& cluster)
{
    YAML::Node parameters;
    std::string effectName;
    if (!source.readString(material, "effect", effectName) || !source.readMap(material, "parameters", parameters))
        return nullptr;
    const PAssetReference* reference = PAssetReference::find(effectName.c_str());
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<PEffectVariant>())) {
        source.refuse(material["effect"], "no dependency publishes the effect \"" + effectName + "\"");
        return nullptr;
    }
    auto& variant = *static_cast<PEffectVariant*>(reference->getAsset().m_object);
    PMaterial* object = createMaterial(variant, cluster.objects());
    if (!object) {
        source.refuse(material, "out of memory");
        return nullptr;
    }
    // Only the effect's tweakable parameters can be set; another name is refused even if the
    // shaders use it.
    const PArray<PShaderParameterDefinition>& definitions = variant.m_tweakableShaderParameterDefinitions;
    for (const auto& entry : parameters) {
        const std::string& parameter = entry.first.Scalar();
        const PShaderParameterDefinition* definition = nullptr;
        // The search runs to the end, so if two definitions shared a name the last would be taken.
        for (uint32_t i = 0; i < definitions.getCount(); ++i)
            definition = definitions[i].m_name == parameter.c_str() ? &definitions[i] : definition;
        if (!definition) {
            source.refuse(entry.first, "the effect has no material parameter \"" + parameter + "\"");
            return nullptr;
        }
        PParameterBuffer& buffer = *object->m_parameterBuffer;
        const YAML::Node& value = entry.second;
        bool set = false;
        // Samplers are tested first because they have the record data type too: tested after
        // kRecord, they would go to setTexture, which refuses them.
        if (definition->m_parameterType == S::sampler)
            set = setSampler(source, value, *definition, cluster, buffer);
        else if (definition->m_dataType == kRecord)
            set = setTexture(source, value, *definition, buffer);
        else
            set = setValue(source, value, *definition, buffer);
        // The setter has already told the source why, so a second refusal is not needed here.
        if (!set)
            return nullptr;
    }
    return object;
}

// The dependencies are listed inside the "material" mapping, not at the root. They are built
// before describeMaterial runs, because it looks up the effect and the textures among what they
// publish.
bool buildMaterial(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node material;
    std::string name;
    if (!source.readMap(source.root(), "material", material) || !source.readString(material, "name", name) ||
        !buildDependencies(source, material, cluster))
        return false;
    PMaterial* object = describeMaterial(source, material, cluster);
    if (!object)
        return false;
    // Meshes and levels point at the material by this name.
    if (!cluster.publish(name.c_str(), *object, getClassDescriptorFor<PMaterial>()))
        return source.refuse(std::as_const(material)["name"], "the name \"" + name + "\" is taken");
    return true;
}

namespace {

// One list: an entry a colour, each a set of one material described as the list's "material" but for
// its "MaterialColour"; published under the list's name.
bool buildMaterialSetList(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    YAML::Node material, colours;
    if (!description.IsMap())
        return source.refuse(description, "a material-set list must be a mapping");
    if (!source.readString(description, "name", name) || !source.readMap(description, "material", material) ||
        !source.readSequence(description, "colours", colours))
        return false;
    // Refused before the list object is created.
    if (colours.size() == 0)
        return source.refuse(colours, "a list needs a colour");
    auto* list = cluster.create<Graphics::IndexedMaterialSet>();
    if (!list)
        return source.refuse(description, "out of memory");
    // The count is set before the loop because setMaterialSet fills the slots by index.
    list->setMaterialSetCount(uint32_t(colours.size()));
    for (uint32_t i = 0; i < colours.size(); ++i) {
        float colour[4];
        if (!source.readFloats(colours[i], colour))
            return false;
        // A material is made anew for each colour from the same mapping. One shared material would
        // give all entries the last colour.
        PMaterial* entry = describeMaterial(source, material, cluster);
        if (!entry)
            return false;
        auto* set = cluster.create<PGeometry::PMaterialSet>();
        // The set needs its one slot before material 0 can be put in it.
        if (!set || set->m_materials.resize(1) != PE_OK || set->setMaterial(0, entry) != PE_OK ||
            list->setMaterialSet(i, set) != PE_OK)
            return source.refuse(colours[i], "out of memory");
        // Written after the shared description's parameters, so the entry's colour replaces a
        // "MaterialColour" given there. With the colours [1, 0, 0, 1] and [0, 0, 1, 1], entry 0 is
        // red and entry 1 blue.
        entry->setParameterVector4("MaterialColour",
                                   Vectormath::Scalar::Aos::Vector4(colour[0], colour[1], colour[2], colour[3]));
    }
    // Published last, so a list refused at one of its colours is not left under its name half
    // filled.
    if (!cluster.publish(name.c_str(), *list, getClassDescriptorFor<Graphics::IndexedMaterialSet>()))
        return source.refuse(description["name"], "the name \"" + name + "\" is taken");
    return true;
}

} // namespace

// The lists share one set of dependencies, given beside "lists" in the "material_sets" mapping.
bool buildMaterialSets(MediaSource& source, MediaCluster& cluster)
{
    constexpr PClassRegistration kListClasses[] = {registration<Graphics::IndexedMaterialSet>};
    // Registration comes first, so that the class is known before dependencies are loaded and
    // lists are created.
    registerClasses(kListClasses);
    YAML::Node description;
    // The && chain fixes the order: the mapping is read, its dependencies are loaded, then the
    // lists that name their assets are built. A failure skips the rest.
    return source.readMap(source.root(), "material_sets", description) &&
           buildDependencies(source, description, cluster) &&
           buildEachIn(source, description, cluster, "lists", buildMaterialSetList);
}

} // namespace Vornak::Media
