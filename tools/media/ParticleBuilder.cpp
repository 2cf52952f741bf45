/*
 * Turns descriptions of particle emitters and effects into engine objects held by the cluster.
 * buildParticles publishes the named emitters first and then the effects, which look up emitters
 * and materials by published name; buildEmitterInstance instead attaches one emitter, unpublished,
 * to a placement. Both go through describeEmitter, which reads the process lists, initializes the
 * emitter from them and only then writes the processes' state. State is written through the
 * engine's class reflection, at the index a process has in its list, so the order of each list
 * must be kept throughout.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/PAnimationEventList.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PTTYCallback.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/particles/effects/PParticleFx.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/particles/types/PParticleProcessType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PParticle;

namespace {

// A particle count beyond which one emitter would crowd out every other in its budget block.
constexpr uint32_t kMostParticles = 4096;
// The upper limit of "rate"; 0 is accepted as well.
constexpr uint32_t kMostRate = 10000;
// Larger state values are typing slips.
constexpr float kLargest = 1e6f;
// Serves both to look up the update and to name it in the refusal, so the two agree.
constexpr const char* kAgeingUpdate = "UpdateBallisticPositionVelocity";

// Keeps the warnings set-up reports, so that a description whose generators need an element no
// process provides is refused instead of drawing default values.
class WarningCatcher : public PTTYCallback {
public:
    // Installs itself for as long as it lives and then puts the previous callback back. It
    // therefore belongs in a scope just around the call it watches, and nested catchers must end
    // in reverse order.
    WarningCatcher() { m_previous = setTTYCallback(this); }
    ~WarningCatcher() override { setTTYCallback(m_previous); }
    // A copy would put the previous callback back a second time, when it is destroyed.
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    void print(int32_t channel, const char* text) override
    {
        // Warnings and errors are kept and not passed on; other channels still reach the previous
        // callback, if there is one.
        if (channel == PChannel::Warning || channel == PChannel::Error)
            m_text += text;
        else if (m_previous)
            m_previous->print(channel, text);
    }
    // Counts each channel as enabled without asking the previous callback.
    bool isChannelEnabled(int32_t) const override { return true; }

    // Reports are joined as they come; an empty text means that none was made.
    std::string m_text;

private:
    PTTYCallback* m_previous;
};

// The state member kinds a description can set, by the reflected type's name.
struct MemberKind {
    // Compared as text with the reflected type's name, so it must match in full.
    const char* typeName;
    uint32_t floats;
    // Selects readUInt in writeState; the other kinds are read as floats.
    bool whole;
};
// Signed and unsigned integers share one reader, capped at 0x7FFFFFFF, up to which both have the
// same bits. Negative numbers are refused for either.
constexpr MemberKind kMemberKinds[] = {
    {"float", 1, false}, {"Vector3", 3, false}, {"Vector4", 4, false}, {"PUInt32", 1, true}, {"PInt32", 1, true},
};

// Searches the class itself and then its ancestors, so a member of the nearer class hides one of
// the same name further up. Null when none has it.
const PClassDataMember* findMember(const PClassDescriptor& type, const char* name)
{
    for (const PClassDescriptor* at = &type; at; at = at->getParent()) {
        if (const PClassDataMember* member = at->findDataMember(name))
            return member;
    }
    return nullptr;
}

// The process's "state": its state object's members by reflected name.
bool writeState(MediaSource& source, const YAML::Node& state, const char* process, PStateObjects& block,
                uint32_t index)
{
    if (!state.IsMap())
        return source.refuse(state, "a process's \"state\" must be a mapping");
    // Without a type no member can be found, and the first entry is then refused like an unknown
    // name.
    const PClassDescriptor* type = block.getObjectType(index);
    PBase* object = block.getObjectAsBase(index);
    for (const auto& entry : state) {
        const std::string name = entry.first.Scalar();
        const PClassDataMember* member = type ? findMember(*type, name.c_str()) : nullptr;
        // The write below fills one value in place, so arrays and pointers are turned away:
        // overwriting a pointer's own bytes with numbers would leave it pointing nowhere.
        if (!member || member->getArrayKind() != 0 || (member->m_flags & PClassDataMember::IsPointer))
            return source.refuse(entry.first, std::string(process) + "'s state has no value member \"" + name + "\"");
        const MemberKind* kind = nullptr;
        for (const MemberKind& row : kMemberKinds) {
            if (std::string(member->m_type->getName()) == row.typeName)
                kind = &row;
        }
        if (!kind)
            return source.refuse(entry.first, "the member \"" + name + "\" is of a type descriptions cannot set");
        // Points into the live state object, so the readers below write the value straight to its
        // place. Members set before a later refusal keep their new values.
        void* at = member->getAddress(object);
        const char* key = name.c_str();
        // The length comes from the kind, so a Vector3 member needs a sequence of exactly three
        // numbers and a Vector4 of four.
        const std::span<float> floats(static_cast<float*>(at), kind->floats);
        const bool read = kind->whole        ? source.readUInt(state, key, 0, 0x7FFFFFFF, *static_cast<uint32_t*>(at))
                          : kind->floats == 1 ? source.readFloat(state, key, -kLargest, kLargest, floats[0])
                                              : source.readFloats(state, key, floats);
        if (!read)
            return false;
    }
    return true;
}

// A list of processes of one kind, each a mapping of its registered "process" name and an optional
// "state".
template <class Type>
bool readProcesses(MediaSource& source, const YAML::Node& emitter, const char* key, std::vector<const Type*>& types,
                   std::vector<YAML::Node>& states)
{
    // A list left out counts as empty. describeEmitter decides afterwards which lists an emitter
    // cannot do without.
    const YAML::Node list = emitter[key];
    if (!list)
        return true;
    if (!list.IsSequence())
        return source.refuse(list, std::string("\"") + key + "\" must be a sequence");
    for (const YAML::Node& entry : list) {
        std::string name;
        if (!entry.IsMap())
            return source.refuse(entry, "a process must be a mapping");
        if (!source.readString(entry, "process", name))
            return false;
        // The name is looked up among processes of this Type only, so a generator listed under
        // "updates" is not found by way of its own kind.
        const Type* type = PNamedSemantic<Type>::findByName(name.c_str());
        if (!type)
            return source.refuse(entry["process"], "no " + std::string(key) + " process \"" + name + "\"");
        types.push_back(type);
        // Pushed for every process, with or without "state", to keep both vectors in step:
        // states[i] belongs to types[i].
        states.push_back(entry["state"]);
    }
    return true;
}

// One index i serves the states, the names and the block's objects, so all three must follow the
// order the processes were listed in. A process without "state" is skipped and keeps its defaults.
bool writeStates(MediaSource& source, const std::vector<YAML::Node>& states, std::span<const char* const> names,
                 PStateObjects* block)
{
    for (uint32_t i = 0; i < states.size(); ++i) {
        if (states[i] && !writeState(source, states[i], names[i], *block, i))
            return false;
    }
    return true;
}

// Returns the types' own name pointers, not copies of the text, in the same order as the types.
template <class Type>
std::vector<const char*> namesOf(const std::vector<const Type*>& types)
{
    std::vector<const char*> names;
    for (const Type* type : types)
        names.push_back(type->getName());
    return names;
}

} // namespace

// Null comes with a refusal already kept, so callers just pass the failure on. Only published
// materials are found, so the dependencies must have been dealt with before.
PRendering::PMaterial* readMaterial(MediaSource& source, const YAML::Node& map)
{
    std::string name;
    if (!source.readString(map, "material", name))
        return nullptr;
    auto* material = findPublished<PRendering::PMaterial>(name);
    if (!material)
        source.refuse(map["material"], "no dependency publishes the material \"" + name + "\"");
    return material;
}

namespace {

// The properties a channel animates, by the names descriptions use.
struct PropertyName {
    const char* name;
    PParticleFxProperty property;
};
// Names are matched exactly, so "colour" is found and "Colour" or "color" is not.
constexpr PropertyName kProperties[] = {
    {"position", PParticleFxProperty::Position}, {"direction", PParticleFxProperty::Direction},
    {"velocity", PParticleFxProperty::Velocity}, {"size", PParticleFxProperty::Size},
    {"colour", PParticleFxProperty::Color},      {"lifetime", PParticleFxProperty::Lifetime},
    {"radius", PParticleFxProperty::Radius},     {"rate", PParticleFxProperty::Rate},
};

// A channel: its "property", the index of the record it drives ("target", 0 unless given) and its
// "keys", each a time followed by one to four floats.
bool describeChannel(MediaSource& source, const YAML::Node& channel, MediaCluster& cluster,
                     PParticleFxEmitter& definition)
{
    std::string name;
    YAML::Node keys;
    uint32_t target = 0;
    if (!channel.IsMap())
        return source.refuse(channel, "a channel must be a mapping");
    if (!source.readString(channel, "property", name) || !source.readSequence(channel, "keys", keys) ||
        (channel["target"] && !source.readUInt(channel, "target", 0, 255, target)))
        return false;
    const PropertyName* property = nullptr;
    for (const PropertyName& row : kProperties) {
        if (name == row.name)
            property = &row;
    }
    if (!property)
        return source.refuse(channel["property"], "unknown property \"" + name + "\"");
    if (keys.size() == 0)
        return source.refuse(keys, "a channel needs a key");
    std::vector<PParticleFxKey> parsed;
    for (const YAML::Node& key : keys) {
        // The time counts as an element, hence two to five.
        if (!key.IsSequence() || key.size() < 2 || key.size() > 5)
            return source.refuse(key, "a key is a time and one to four values");
        // Values a key leaves out stay 0: the key [0.5, 2] becomes time 0.5 with the vector (2, 0,
        // 0, 0).
        float values[5] = {};
        // The span is cut to the key's own length, because readFloats demands exactly as many
        // numbers as the span holds.
        if (!source.readFloats(key, std::span<float>(values, key.size())))
            return false;
        parsed.emplace_back(values[0], Vectormath::Scalar::Aos::Vector4(values[1], values[2], values[3], values[4]));
    }
    if (definition.addAnimationChannel(cluster.objects(), parsed, target, uint32_t(property->property)) != PE_OK)
        return source.refuse(channel, "out of memory");
    return true;
}

// An event: its "time" and either a "burst" of particles or a "stop" of the effect.
bool describeEvent(MediaSource& source, const YAML::Node& event, PParticleFxEmitter& definition)
{
    float time;
    uint32_t burst = 0;
    bool stop = false;
    if (!event.IsMap())
        return source.refuse(event, "an event must be a mapping");
    // A burst starts at 1, so 0 can stand for "not given" in the test below.
    if (!source.readFloat(event, "time", 0.0f, 1e4f, time) || !source.readOptionalFlag(event, "stop", stop) ||
        (event["burst"] && !source.readUInt(event, "burst", 1, 0xFFFF, burst)))
        return false;
    // True when both are given or neither is. A burst of 20 with no stop compares false with true
    // and passes; with a stop as well, true equals true and the event is refused.
    if (stop == (burst != 0))
        return source.refuse(event, "an event is either a \"burst\" or a \"stop\"");
    // The burst's count travels in the id itself, joined to the kBurst flag. Its limit of 0xFFFF
    // keeps it within the low 16 bits.
    const uint32_t id = stop ? PParticleFxAnimationNetworkInstance::kStop
                             : PParticleFxAnimationNetworkInstance::kBurst | burst;
    if (definition.m_eventList.addEvent(PAnimation::PAnimationEvent(time, id)) != PE_OK)
        return source.refuse(event, "out of memory");
    return true;
}

// One emitter definition of an effect: the emitter this cluster publishes, the material it draws
// with, and its optional loops, channels and events.
bool describeEffectEmitter(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                           PParticleFxEmitter& definition)
{
    std::string emitterName;
    if (!description.IsMap())
        return source.refuse(description, "an effect's emitter must be a mapping");
    if (!source.readString(description, "emitter", emitterName))
        return false;
    // Finds only what is published already, which is why buildParticles goes through the emitters
    // before the effects.
    definition.m_emitter = findPublished<PEmitter>(emitterName);
    if (!definition.m_emitter)
        return source.refuse(description["emitter"], "no emitter \"" + emitterName + "\" is described before it");
    definition.m_material = readMaterial(source, description);
    // Loop times that are left out keep the values the definition was created with.
    if (!definition.m_material ||
        !source.readOptionalFloat(description, "anim_loop", 0.0f, 1e4f, definition.m_animLoopTime) ||
        !source.readOptionalFloat(description, "event_loop", 0.0f, 1e4f, definition.m_eventLoopTime))
        return false;
    // Both lists are checked before the loops run: iterating a scalar visits nothing, so a
    // mistyped list would otherwise be dropped without a word. A list left out is simply empty.
    for (const char* key : {"channels", "events"}) {
        const YAML::Node list = description[key];
        if (list && !list.IsSequence())
            return source.refuse(list, std::string("\"") + key + "\" must be a sequence");
    }
    for (const YAML::Node& channel : description["channels"]) {
        if (!describeChannel(source, channel, cluster, definition))
            return false;
    }
    for (const YAML::Node& event : description["events"]) {
        if (!describeEvent(source, event, definition))
            return false;
    }
    return true;
}

} // namespace

bool describeNamedEmitter(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    if (!description.IsMap())
        return source.refuse(description, "an emitter must be a mapping");
    if (!source.readString(description, "name", name))
        return false;
    // A null emitter has its refusal kept already. Publishing waits until the emitter is complete,
    // so an effect cannot find a half-described one.
    PEmitter* emitter = describeEmitter(source, description, cluster);
    if (!emitter)
        return false;
    if (!cluster.publish(name.c_str(), *emitter, getClassDescriptorFor<PEmitter>()))
        return source.refuse(description["name"], "the name \"" + name + "\" is published twice");
    return true;
}

namespace {

bool describeFactory(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    YAML::Node emitters;
    if (!description.IsMap())
        return source.refuse(description, "an effect must be a mapping");
    if (!source.readString(description, "name", name) || !source.readSequence(description, "emitters", emitters))
        return false;
    auto* factory = cluster.create<PParticleFxFactory>();
    // Sized once, so that each definition is filled in its final place.
    if (!factory || factory->m_emitters.resize(uint32_t(emitters.size())) != PE_OK)
        return source.refuse(description, "out of memory");
    for (uint32_t i = 0; i < emitters.size(); ++i) {
        if (!describeEffectEmitter(source, emitters[i], cluster, factory->m_emitters[i]))
            return false;
    }
    if (!cluster.publish(name.c_str(), *factory, getClassDescriptorFor<PParticleFxFactory>()))
        return source.refuse(description["name"], "the name \"" + name + "\" is published twice");
    return true;
}

} // namespace

// Returns an emitter that is initialized but not published, or null with the refusal kept. The
// order matters: the lists are read first because initialize takes them all at once, and states
// come after it because it sets up the objects they are written to.
PEmitter* describeEmitter(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    uint32_t particles = 0;
    uint32_t rate = PEmitter::kDefaultEmissionRate;
    bool sort = false;
    // Without "rate" the engine's default stands, and without "sort" particles are not sorted.
    if (!source.readUInt(description, "particles", 1, kMostParticles, particles) ||
        (description["rate"] && !source.readUInt(description, "rate", 0, kMostRate, rate)) ||
        !source.readOptionalFlag(description, "sort", sort))
        return nullptr;
    std::vector<const PParticleEmissionType*> emissions;
    std::vector<const PParticleUpdateType*> updates;
    std::vector<const PParticleGeomGenType*> generators;
    std::vector<YAML::Node> emissionStates, updateStates, generatorStates;
    if (!readProcesses(source, description, "emissions", emissions, emissionStates) ||
        !readProcesses(source, description, "updates", updates, updateStates) ||
        !readProcesses(source, description, "generators", generators, generatorStates))
        return nullptr;
    // Updates may be missing altogether, though the check on lifetimes further down can still ask
    // for one.
    if (emissions.empty() || generators.empty()) {
        source.refuse(description, "an emitter needs an emission and a generator");
        return nullptr;
    }

    auto* emitter = cluster.create<PEmitter>();
    if (!emitter) {
        source.refuse(description, "out of memory");
        return nullptr;
    }
    {
        // The braces limit the catcher to set-up; what the later steps report goes to the previous
        // callback again.
        WarningCatcher warnings;
        if (emitter->initialize(&cluster.objects(), particles, emissions, updates, generators) != PE_OK) {
            source.refuse(description, "out of memory");
            return nullptr;
        }
        // Any report refuses the emitter, even when initialize returned PE_OK. Only the first line
        // is quoted; if there is no newline, find returns npos and substr takes the whole text.
        if (!warnings.m_text.empty()) {
            // The report's own line, without its newline.
            source.refuse(description, warnings.m_text.substr(0, warnings.m_text.find('\n')));
            return nullptr;
        }
    }
    // Set-up lends the segment list the emitter's own segment, which the cluster reader cannot take
    // back: resized, the list holds a copy in a block of its own.
    if (emitter->m_segments.resize(1) != PE_OK) {
        source.refuse(description, "out of memory");
        return nullptr;
    }
    emitter->m_emissionRate = rate;
    emitter->m_sortParticles = sort;
    // Each kind of process has a state block of its own, and indices start again at 0 in each.
    if (!writeStates(source, emissionStates, namesOf(emissions), emitter->m_emissionState) ||
        !writeStates(source, updateStates, namesOf(updates), emitter->m_updateState) ||
        !writeStates(source, generatorStates, namesOf(generators), emitter->m_geomGenState))
        return nullptr;
    // Only the ballistic update ages particles: without it, particles given a lifetime would never
    // die, and an effect drawing them would never end.
    const PParticleElementType* lifetimes = &getParticleElementType(PParticleElement::PositionVelocityLifetime);
    // Null if no such update is registered. `updates` holds no null, so the search below then
    // fails and an emitter whose particles have a lifetime is refused.
    const PParticleUpdateType* ageing = PNamedSemantic<PParticleUpdateType>::findByName(kAgeingUpdate);
    const std::span<const PParticleElementType* const> elements(emitter->m_elements.getElements(),
                                                                emitter->m_elements.getCount());
    // Types are compared by address, not by name. An emitter whose elements lack this lifetime
    // type passes without the update.
    if (std::find(elements.begin(), elements.end(), lifetimes) != elements.end() &&
        std::find(updates.begin(), updates.end(), ageing) == updates.end()) {
        source.refuse(description, std::string("particles with a lifetime need the ") + kAgeingUpdate + " update");
        return nullptr;
    }
    return emitter;
}

bool buildEmitterInstance(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                          PWorldMatrix* placement)
{
    if (!description.IsMap())
        return source.refuse(description, "an emitter must be a mapping");
    // Always taken from the level's own description, also when the emitter comes from a file, so
    // each placement can choose its material.
    PRendering::PMaterial* material = readMaterial(source, description);
    if (!material)
        return false;
    PEmitter* emitter = nullptr;
    if (const YAML::Node file = description["source"]) {
        // An emitter several levels place is described once, in a file of its own.
        std::string path, text;
        MediaSource named;
        if (!source.readString(description, "source", path) || !source.readFile(file, path, text))
            return false;
        // The named file's top mapping is the emitter itself. Its path is given through locate, so
        // that refusals name that file and its lines; `named` ends with this block, so its refusal
        // is handed over to `source` before returning.
        if (!named.parse(source.locate(path), text) || !(emitter = describeEmitter(named, named.root(), cluster)))
            return source.refuseAs(named);
    } else if (!(emitter = describeEmitter(source, description, cluster))) {
        return false;
    }
    // The instance is created among the cluster's objects, like the emitter it is made from.
    PEmitterInstance* instance = emitter->createInstance(&cluster.objects(), nullptr);
    if (!instance || instance->attachMeshInstance(&cluster.objects(), material, placement, nullptr) != PE_OK)
        return source.refuse(description, "out of memory");
    return true;
}

bool buildParticles(MediaSource& source, MediaCluster& cluster)
{
    const YAML::Node& root = source.root();
    // Dependencies come first because effects look up their materials by published name.
    if (!buildDependencies(source, root, cluster) || !buildEach(source, cluster, "emitters", describeNamedEmitter))
        return false;
    // Effects may be left out, which makes a file of emitters alone valid.
    return !root["effects"] || buildEach(source, cluster, "effects", describeFactory);
}

} // namespace Vornak::Media
