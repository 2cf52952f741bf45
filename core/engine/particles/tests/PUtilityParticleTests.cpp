// The particle module's start and stop: every class and descriptor by name with its kind, its
// members, methods and write mask; the process types out and back in; and scripts that make an
// effect, drive its records' setters and look into a state block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine//core/PUtility.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMesh.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/particles/PUtilityParticle.h"
#include "engine/particles/effects/PParticleFx.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleProcessHeader.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/processes/PEmissionProcesses.h"
#include "engine/particles/tests/ParticleModuleRun.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scripting/PScriptVectormath.h"
#include "engine/testsupport/ScriptTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PParticle;

// Names come out in list order and are copied into strings, so a comparison with an expected
// vector checks both the text and the order of the members.
std::vector<std::string> memberNames(const PClassDescriptor::MemberList& members)
{
    std::vector<std::string> names;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(members))
        names.emplace_back(member->m_name);
    return names;
}

// Every test starts the module again and unlists its types afterwards. The descriptors are shared
// by the whole process, so a test must not rely on being the first to register them.
class ParticleModule : public ScriptTest {
protected:
    // The order matters: base and maths classes first, then the modules whose classes serve as
    // parents, then the particle module. PEmitter, for instance, has PDynamicMesh as its parent,
    // which must be there before the particle classes resolve. Binding the maths types to the
    // script state comes last.
    void SetUp() override
    {
        ScriptTest::SetUp();
        PInternal::registerBaseClass();
        registerVectormathClasses();
        // The modules the particle classes derive from; a later start answers that their named
        // values are in already.
        for (const char* module : {"Geometry", "Rendering", "Animation"})
            PUtility::find(module)->initialize();
        // An ASSERT in SetUp keeps the test body from running when the start fails, so the tests
        // can take a started module for granted.
        ASSERT_EQ(PUtilityParticle::instance().initialize(), PE_OK);
        PNamespace::initialiseClasses();
        PScripting::bindVectorMath(m_state);
    }
    void TearDown() override
    {
        // Stopping the module leaves the element types listed, so this helper also unregisters
        // those one by one. A plain terminate would leave names such as "Color" visible to later
        // suites.
        ParticleTests::unlistParticleTypes();
        ScriptTest::TearDown();
    }
};

// The table pins down the registered name, direct parent, kind flags and the unpacked flag of each
// class. A renamed class or a changed base has to be matched here.
TEST_F(ParticleModule, EveryClassResolvesByNameUnderItsParentAsItsKind)
{
    // The values are the descriptor's own flag bits, so a case's kind can be compared directly
    // with the masked flags. Concrete is zero, meaning that none of the kind bits is set.
    enum Kind : uint32_t { Concrete = 0, NoDefault = PClassDescriptor::NoDefaultConstructor, Header = PClassDescriptor::HeaderClass };
    struct Case {
        const char* name;
        const char* parent;
        Kind kind;
        // Expected state of SerializeUnpacked. In the table it is true for the process state
        // classes and false for the rest, including the block and record classes that hold or
        // describe them.
        bool unpacked;
    };
    const Case cases[] = {
        {"PEmitBoxPositionVelocityLifetimeState", "PBase", Concrete, true},
        {"PEmitColorState", "PBase", Concrete, true},
        {"PEmitConePositionVelocityLifetimeState", "PBase", Concrete, true},
        {"PEmitHemispherePositionVelocityLifetimeState", "PBase", Concrete, true},
        {"PEmitLinePositionVelocityLifetimeState", "PBase", Concrete, true},
        {"PEmitOrientation2DState", "PBase", Concrete, true},
        {"PEmitSizeState", "PBase", Concrete, true},
        {"PEmitSpherePositionVelocityLifetimeState", "PBase", Concrete, true},
        {"PEmitTexCoordTileState", "PBase", Concrete, true},
        {"PGenerateCameraAlignedQuadsState", "PBase", Concrete, true},
        {"PGenerateConstantNormalsState", "PBase", Concrete, true},
        {"PGenerateConstantTangentsState", "PBase", Concrete, true},
        {"PGenerateTiledTexCoordsOverLifetimeState", "PBase", Concrete, true},
        {"PGenerateVelocityAlignedQuadsState", "PBase", Concrete, true},
        {"PUpdateAngularVelocity2DFromSplineState", "PBase", Concrete, true},
        {"PUpdateAngularVelocity2DFromSplineEnvelopeState", "PBase", Concrete, true},
        {"PUpdateBallisticPositionVelocityState", "PBase", Concrete, true},
        {"PUpdateColorFromSplineState", "PBase", Concrete, true},
        {"PUpdateColorFromSplineEnvelopeState", "PBase", Concrete, true},
        {"PUpdateOrientation2DFromSplineState", "PBase", Concrete, true},
        {"PUpdateOrientation2DFromSplineEnvelopeState", "PBase", Concrete, true},
        {"PUpdatePlaneCollisionState", "PBase", Concrete, true},
        {"PUpdateSizeFromSplineState", "PBase", Concrete, true},
        {"PUpdateSizeFromSplineEnvelopeState", "PBase", Concrete, true},
        {"PEmitter", "PDynamicMesh", Concrete, false},
        {"PEmitterInstance", "PDynamicMeshInstance", NoDefault, false},
        {"PEmitterInstancePortion", "PBase", Concrete, false},
        {"PParticleBudgetBlock", "PBase", Concrete, false},
        {"PParticleElementConfig", "PBase", Concrete, false},
        {"PParticleElementConfigs", "PBase", Concrete, false},
        {"PParticleEmission", "PBase", Concrete, false},
        {"PParticleUpdate", "PBase", Concrete, false},
        {"PParticleGeomGen", "PBase", Concrete, false},
        {"PParticleProcessHeader", "PBase", Header, false},
        {"PParticleProcessUpdateOperation", "PBase", Concrete, false},
        {"PParticleProcessEmissionOperation", "PBase", Concrete, false},
        {"PStateObjectEntry", "PBase", Concrete, false},
        {"PStateObjects", "PBase", Header, false},
        {"PParticleFx", "PBase", Concrete, false},
        {"PParticleFxEmitter", "PBase", Concrete, false},
        {"PParticleFxEmitterInstance", "PBase", Concrete, false},
        {"PParticleFxFactory", "PBase", Concrete, false},
        {"PParticleFxKey", "PBase", Concrete, false},
        {"PParticleFxAnimationNetworkInstance", "PAnimationNetworkInstance", Concrete, false},
    };
    // Abstract is in the mask although no case expects it, so a class that became abstract fails
    // as Concrete. Flags outside the mask, such as SerializeUnpacked, don't disturb the kind
    // comparison.
    constexpr uint32_t kindBits =
        PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor | PClassDescriptor::HeaderClass;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = globalNamespace()->getClassDescriptor(c.name);
        // This stops the test on a missing class, because the following checks read through the
        // pointer.
        ASSERT_NE(descriptor, nullptr);
        // Compares addresses: the type lookup and the namespace lookup must give the same
        // descriptor object, not two that merely share a name.
        EXPECT_EQ(PType::findType(c.name), descriptor);
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        EXPECT_EQ(descriptor->getFlags() & kindBits, uint32_t(c.kind));
        EXPECT_EQ(descriptor->hasFlags(PClassDescriptor::SerializeUnpacked), c.unpacked);
    }
    for (const char* semantic : {"PParticleElementType", "PParticleEmissionType", "PParticleUpdateType",
                                 "PParticleGeomGenType", "PArray<PParticleElementType *>", "PArray<PParticleEmission>",
                                 "PArray<PParticleUpdate>", "PArray<PParticleGeomGen>", "PArray<PParticleElementConfig>",
                                 "PArray<PStateObjectEntry>", "PArray<PEmitterInstancePortion>",
                                 "PArray<PParticleFxEmitter>"})
        EXPECT_NE(PType::findType(semantic), nullptr) << semantic;
}

// Members and methods are compared as ordered lists, so reordering a registration fails here just
// as adding or dropping one does.
TEST_F(ParticleModule, EffectClassesListTheirMembersAndMethodsAndMaskWhatIsNotStored)
{
    struct Case {
        const PClassDescriptor& type;
        std::vector<std::string> members;
        std::vector<std::string> methods;
    };
    // PParticleFx and its animation network instance are expected to list nothing, which keeps
    // their contents out of reflection. An empty pair is therefore a real expectation and not a
    // placeholder.
    const Case cases[] = {
        {getClassDescriptorFor<PParticleFx>(), {}, {}},
        {getClassDescriptorFor<PParticleFxAnimationNetworkInstance>(), {}, {}},
        {getClassDescriptorFor<PParticleFxKey>(), {"m_key", "m_time"}, {}},
        {getClassDescriptorFor<PParticleFxEmitter>(),
         {"m_emitter", "m_material", "m_mesh", "m_animSet", "m_animClip", "m_eventList", "m_animLoopTime",
          "m_eventLoopTime"},
         {}},
        {getClassDescriptorFor<PParticleFxEmitterInstance>(),
         {"m_emitterInstance", "m_animationNetworkInstance"},
         {"setEmissionRate", "setEmissionPosition", "setEmissionDirection", "setEmissionSize", "setEmissionColor",
          "setEmissionVelocity", "setEmissionLifetime", "setEmissionRadius"}},
        {getClassDescriptorFor<PParticleFxFactory>(), {"m_emitters"}, {"createParticleFx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.getName());
        EXPECT_EQ(memberNames(c.type.getDataMembers()), c.members);
        EXPECT_EQ(memberNames(c.type.getMethods()), c.methods);
    }
    EXPECT_TRUE(getClassDescriptorFor<PParticleFxEmitter>().findDataMember("m_material")->m_flags & 0x2u);

    // Written definitions carry no references; written factories carry their definitions' count
    // without the borrowed bit, and nothing of their run-time part.
    const auto maskWord = [](const PClassDescriptor& type, size_t offset) {
        // The mask is addressed with the same byte offsets as the object itself. Copying four
        // bytes reads the mask of one 32-bit field without assuming that the buffer is aligned for
        // it.
        uint32_t word = 0;
        std::memcpy(&word, type.getWriteMaskBuffer() + offset, sizeof word);
        return word;
    };
    const PClassDescriptor& definition = getClassDescriptorFor<PParticleFxEmitter>();
    for (size_t offset : {offsetof(PParticleFxEmitter, m_emitter), offsetof(PParticleFxEmitter, m_material),
                          offsetof(PParticleFxEmitter, m_mesh)})
        EXPECT_EQ(maskWord(definition, offset), 0u) << offset;
    // All bits set means the whole float is written, in contrast to the zero words over the
    // references just checked.
    EXPECT_EQ(maskWord(definition, offsetof(PParticleFxEmitter, m_animLoopTime)), 0xFFFFFFFFu);
    const PClassDescriptor& factory = getClassDescriptorFor<PParticleFxFactory>();
    // The two offsets add up to the place of the array's count inside the factory. In 0x7FFFFFFF
    // only bit 31 is clear, so a count of 3 with that bit set, 0x80000003, is written as plain 3.
    EXPECT_EQ(maskWord(factory, offsetof(PParticleFxFactory, m_emitters) + offsetof(PArray<PParticleFxEmitter>, m_count)),
              0x7FFFFFFFu);
    // Walks every 32-bit word ahead of m_emitters. A field added there must be masked out as well,
    // or this loop stops at its offset.
    for (size_t offset = 0; offset < offsetof(PParticleFxFactory, m_emitters); offset += 4)
        ASSERT_EQ(maskWord(factory, offset), 0u) << offset;
}

// Covers the cycle of start, stop, repeated stop and restart, and tells apart what leaves the name
// lists from what stays registered.
TEST_F(ParticleModule, StoppingTakesTheProcessTypesOutAndAStartBringsThemBack)
{
    // Taken before the first stop, so that the comparison at the end shows whether the restart
    // added or lost a class.
    const std::vector<std::string> classes = registeredClassNames();
    // Samples one name of each sort, in the order emission, update, geometry generator, element.
    // The lambda looks the names up afresh on each call, so it shows the current state.
    const auto listed = [] {
        return std::vector<bool>{PNamedSemantic<PParticleEmissionType>::findByName("EmitColor") != nullptr,
                                 PNamedSemantic<PParticleUpdateType>::findByName("UpdatePlaneCollision") != nullptr,
                                 PNamedSemantic<PParticleGeomGenType>::findByName("GenerateColor") != nullptr,
                                 PNamedSemantic<PParticleElementType>::findByName("Color") != nullptr};
    };
    EXPECT_EQ(listed(), (std::vector<bool>{true, true, true, true}));
    // The second round stops a module that is already stopped: it must still answer PE_OK and
    // change nothing more. The last flag stays true both times because element types survive a
    // stop.
    for (int stop = 0; stop < 2; ++stop) {
        EXPECT_EQ(PUtilityParticle::instance().terminate(), PE_OK);
        EXPECT_EQ(listed(), (std::vector<bool>{false, false, false, true})) << stop;
    }
    EXPECT_EQ(PUtilityParticle::instance().initialize(), PE_OK);
    EXPECT_EQ(listed(), (std::vector<bool>{true, true, true, true}));
    // The classes stay as they were, their members not bound twice.
    EXPECT_EQ(registeredClassNames(), classes);
    // Binding the members a second time would append to the same list and give 16 names here
    // instead of 8.
    EXPECT_EQ(memberNames(getClassDescriptorFor<PParticleFxEmitterInstance>().getMethods()).size(), 8u);
}

// Records each run a header object reports.
struct ChildRun {
    // Start of the run. Equality compares this address and the type pointer by identity, so a run
    // matches only if it lies in the very block under test.
    const void* address;
    uint32_t count;
    const PType* type;
    // Stays null for a run reported through visitChild, which lets a comparison tell the two
    // callbacks apart even when address, count and type agree.
    const void* position;
    bool operator==(const ChildRun&) const = default;
};
class RecordingVisitor : public PIChildClassVisitor {
public:
    // The flag is what deletesChildren answers, so one recorder can stand for an ordinary visitor
    // or for one that tears objects down.
    explicit RecordingVisitor(bool deletes = false) : m_deletes(deletes) {}
    void visitChild(void* address, uint32_t count, const PType* type, uint32_t) override
    {
        m_runs.push_back({address, count, type, nullptr});
    }
    void visitChildArray(void* address, uint32_t count, const PType* type, uint32_t, const void* position) override
    {
        m_runs.push_back({address, count, type, position});
    }
    bool deletesChildren() const override { return m_deletes; }

    bool m_deletes;
    std::vector<ChildRun> m_runs;
};

// Checks that a header object finds its trailing contents from its own counts and offsets, and
// reports addresses inside the block rather than copies.
TEST_F(ParticleModule, HeaderBlocksReportTheirRecordsAndStateObjectsInPlace)
{
    // A process block of two update records and one emission record.
    alignas(16) unsigned char bytes[4 * PParticleProcessHeader::kRecordSize] = {};
    // Only the header is constructed, over zeroed bytes. The three records behind it stay zero,
    // which is enough because the visitor notes their addresses and never reads them.
    auto* header = new (bytes) PParticleProcessHeader();
    header->m_updateOperationCount = 2;
    header->m_emissionOperationCount = 1;
    const PClassDescriptor& headerClass = getClassDescriptorFor<PParticleProcessHeader>();
    RecordingVisitor records;
    headerClass.initialiseFromHeader(header, records);
    const PType* update = &getClassDescriptorFor<PParticleProcessUpdateOperation>();
    const PType* emission = &getClassDescriptorFor<PParticleProcessEmissionOperation>();
    // Records are 32 bytes apart. The header fills bytes 0 to 31, the two updates start at 32 and
    // 64, and the emission record follows at 32 + 2 * 32 = 96. Each kind makes one run, with
    // updates first.
    EXPECT_EQ(records.m_runs, (std::vector<ChildRun>{{bytes + 32, 2, update, bytes + 32}, {bytes + 96, 1, emission, bytes + 96}}));

    // A state block: one run per object at its entry's offset; the deleting visitor is told nothing.
    const PClassDescriptor* classes[] = {&getClassDescriptorFor<PEmitSpherePositionVelocityLifetimeState>(),
                                         &getClassDescriptorFor<PEmitColorState>()};
    // The order of the classes fixes the entry numbers: sphere state 0, colour state 1. The block
    // is given back with release at the end of the test.
    PStateObjects* block = PStateObjects::create(nullptr, classes);
    ASSERT_NE(block, nullptr);
    const auto* start = reinterpret_cast<unsigned char*>(block);
    const PClassDescriptor& blockClass = getClassDescriptorFor<PStateObjects>();
    RecordingVisitor objects;
    blockClass.initialiseFromHeader(block, objects);
    const uint32_t second = block->m_objectTypes[1].m_offset;
    // The first object begins at byte 32 and takes up 144 bytes, so the second begins at 176.
    // Changing the size of the sphere state or of the entry table moves this number.
    EXPECT_EQ(second, 32u + 144u);
    EXPECT_EQ(objects.m_runs,
              (std::vector<ChildRun>{{start + 32, 1, classes[0], start + 32}, {start + second, 1, classes[1], start + second}}));
    RecordingVisitor deleting(true);
    blockClass.initialiseFromHeader(block, deleting);
    EXPECT_TRUE(deleting.m_runs.empty());
    PStateObjects::release(block);
}

// Uses descriptors to build and tear down objects in storage the caller provides, so each
// construction in a local buffer needs its own destructInstance call.
TEST_F(ParticleModule, DescriptorsBuildInPlaceAndAStateBlockFreesTheTableItOwns)
{
    for (const PClassDescriptor* type :
         {&getClassDescriptorFor<PParticleFxFactory>(), &getClassDescriptorFor<PParticleFxEmitter>(),
          &getClassDescriptorFor<PStateObjects>(), &getClassDescriptorFor<PParticleProcessHeader>()})
        EXPECT_TRUE(type->constructInstance(nullptr)) << type->getName();

    // An instance is built for the fallback emitter and mesh.
    alignas(PEmitterInstance) unsigned char instanceBytes[sizeof(PEmitterInstance)];
    const PClassDescriptor& instanceClass = getClassDescriptorFor<PEmitterInstance>();
    // PEmitterInstance carries the NoDefaultConstructor flag, yet its descriptor can still build
    // one: the references it needs are filled with the fallback objects checked next.
    ASSERT_TRUE(instanceClass.constructInstance(instanceBytes));
    auto* instance = reinterpret_cast<PEmitterInstance*>(instanceBytes);
    EXPECT_EQ(instance->getEmitter(), getFallbackObjectFor<PEmitter>());
    EXPECT_EQ(&instance->m_meshInstance.getMesh(), getFallbackObjectFor<PGeometry::PMesh>());
    // The cast turns the pointer into one to the PBase part before the call, applying whatever
    // offset that base has within the instance.
    EXPECT_TRUE(instanceClass.destructInstance(static_cast<PBase*>(instance)));

    alignas(PStateObjects) unsigned char bytes[sizeof(PStateObjects)];
    const PClassDescriptor& blockClass = getClassDescriptorFor<PStateObjects>();
    ASSERT_TRUE(blockClass.constructInstance(bytes));
    auto* block = reinterpret_cast<PStateObjects*>(bytes);
    EXPECT_EQ(block->getObjectCount(), 0u);
    // Gives the empty block a table of three entries of its own, so that the destruction has
    // something to free. The count and the pointer must both be cleared afterwards.
    ASSERT_EQ(block->m_objectTypes.resize(3), PE_OK);
    EXPECT_TRUE(blockClass.destructInstance(block));
    EXPECT_EQ(block->m_objectTypes.m_count, 0u);
    EXPECT_EQ(block->m_objectTypes.m_els, nullptr);
}

// Takes emission processes only. They come first in the enum, so the value is the table index
// itself; the update and geometry types have tables of their own that start again at zero.
const PParticleEmissionType* emission(PParticleProcess p) { return PParticleEmissionType::getStaticTypes()[size_t(p)]; }

TEST_F(ParticleModule, ScriptsMakeEffectsDriveTheirRecordsAndReadStateBlocks)
{
    // Locals are destroyed in reverse order, so cluster, emitter and material outlive the factory
    // that points to them. Keep the factory declared after them.
    PCluster cluster;
    PEmitter emitter;
    // This order decides the state object numbers used further down: 0 is the sphere state that
    // the radius setter changes, 1 is the colour state.
    const PParticleEmissionType* emissions[] = {emission(PParticleProcess::EmitSpherePositionVelocityLifetime),
                                                emission(PParticleProcess::EmitColor)};
    ASSERT_EQ(emitter.initialize(nullptr, 16, emissions, {}, {}), PE_OK);
    PRendering::PMaterial material(nullptr, nullptr);
    PParticleFxFactory factory;
    factory.m_cluster = &cluster;
    PParticleFxEmitter definition;
    definition.m_emitter = &emitter;
    definition.m_material = &material;
    ASSERT_EQ(factory.m_emitters.append(definition), PE_OK);

    setGlobal("factory", &factory, getClassDescriptorFor<PParticleFxFactory>());
    // The script runs without an error when the result is nullopt. The effect is kept in a script
    // global, so the next chunk can still see it.
    ASSERT_EQ(run("fx = factory:createParticleFx(Vector(1, 2, 3))"), std::nullopt);
    EXPECT_EQ(evaluate("fx ~= nil"), 1.0);
    // Guards the indexing below. It also shows that the script worked on this very factory, since
    // the new effect turns up in its list.
    ASSERT_EQ(factory.m_particleFxs.getCount(), 1u);
    PParticleFx& effect = *factory.m_particleFxs[0];
    // One definition was appended, so the effect's record 0 belongs to it. The reference is to the
    // live instance, which lets later checks see what the script's setters changed.
    PEmitterInstance& instance = *effect.m_emitterInstances[0].m_emitterInstance;
    const Vectormath::Scalar::Aos::Vector3 placed = instance.getLocalToWorldMatrix()->getMatrix4().getTranslation();
    EXPECT_EQ((std::vector<float>{placed.getX(), placed.getY(), placed.getZ()}), (std::vector<float>{1, 2, 3}));

    setGlobal("record", &effect.m_emitterInstances[0], getClassDescriptorFor<PParticleFxEmitterInstance>());
    ASSERT_EQ(run("record:setEmissionRate(Vector(12.9))"), std::nullopt);
    // The rate is a whole number and the fraction is cut off: 12.9 becomes 12, where rounding
    // would give 13.
    EXPECT_EQ(instance.m_emissionRate, 12u);
    ASSERT_EQ(run("record:setEmissionRadius(Vector(7))"), std::nullopt);
    // The radius isn't kept in the record but in the emission state, so the test fetches object 0
    // with the class it expects before casting from the base type.
    const auto& sphere = *static_cast<const PEmitSpherePositionVelocityLifetimeState*>(
        instance.m_emissionState->getObject(0, getClassDescriptorFor<PEmitSpherePositionVelocityLifetimeState>()));
    EXPECT_EQ(sphere.m_emitterRadius, 7.0f);

    // The state block: its objects and their classes below the entry count, nil from it on and for
    // a nil receiver.
    setGlobal("block", instance.m_emissionState, getClassDescriptorFor<PStateObjects>());
    // Both conditions sit in one expression, so a nil for either object makes the whole result
    // false.
    EXPECT_EQ(evaluate("block:getObjectAsBase(0) ~= nil and block:getObjectAsBase(1) ~= nil"), 1.0);
    EXPECT_EQ(evaluate("block:getObjectType(1) ~= nil"), 1.0);
    // With two objects, 2 is the first number past the end and 4096 lies far beyond it. The last
    // case uses a dot instead of a colon to pass nil as the receiver; a colon call on nil would
    // fail in the script before reaching the method.
    for (const char* past : {"block:getObjectAsBase(2) == nil", "block:getObjectType(2) == nil",
                             "block:getObjectAsBase(4096) == nil", "block.getObjectAsBase(nil, 0) == nil"})
        EXPECT_EQ(evaluate(past), 1.0) << past;
}

} // namespace
} // namespace Plinth::Testing
