/*
 * Checks the reflection descriptors, script access and array members of the billboard, compound
 * mesh and crowd stadium classes. The fixture registers the classes and binds vector maths to the
 * script state before a test body runs. The tests then look up descriptors, by C++ type or by name
 * in the global namespace, and use them to resize arrays, build objects in raw memory or hand
 * objects to a script. Results are read back from the C++ objects, so a descriptor that addressed
 * the wrong member would show up as a wrong value there.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/PUtility.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/scripting/PScriptVectormath.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/BaseballCrowdStadium.h"
#include "game/graphics/BillboardDynamicMesh.h"
#include "game/graphics/CompoundDynamicMesh.h"

using namespace Plinth;
using namespace Vornak::Graphics;
using Vornak::dov::BaseballCrowdStadium;
using Vectormath::Scalar::Aos::Point3;

namespace {

class GraphicsClassKitTest : public Testing::ScriptTest {
protected:
    // Order matters here: the modules are initialised first, then the static table, the vector
    // maths classes and the classes under test are registered, and initialiseClasses runs once
    // they are all known. A fatal assertion in SetUp makes gtest skip the test body, so no test
    // runs against a half-registered namespace.
    void SetUp() override
    {
        ScriptTest::SetUp();
        for (const char* module : {"Rendering", "Geometry"}) {
            PUtility* utility = PUtility::find(module);
            ASSERT_NE(utility, nullptr) << module;
            ASSERT_EQ(utility->initialize(), PE_OK) << module;
        }
        PStaticClassTable::registerAll();
        registerVectormathClasses();
        constexpr PClassRegistration kClasses[] = {
            registration<Billboard>,           registration<BillboardDynamicMesh>,
            registration<BillboardDynamicMeshInstance>, registration<CompoundDynamicMesh>,
            registration<CompoundDynamicMeshInstance>,  registration<BaseballCrowdStadium::Seat>,
            registration<BaseballCrowdStadium>};
        registerClasses(kClasses);
        PNamespace::initialiseClasses();
        PScripting::bindVectorMath(m_state);
    }
    // mCluster is a fixture member and would otherwise be destroyed after TearDown. Its instances
    // are deleted here so that they go while the rendering module and the class descriptors are
    // still up.
    void TearDown() override
    {
        mCluster.deleteAllInstances();
        PRendering::PUtilityRendering::instance().terminate();
        ScriptTest::TearDown();
    }
    // EXPECT is used because gtest's fatal assertions need a function that returns void. The
    // result is dereferenced either way, so callers must name a member that exists and is an
    // array.
    static const PClassDataMemberArray& arrayMember(const PClassDescriptor& owner, const char* name)
    {
        const PClassDataMember* member = owner.findDataMember(name);
        EXPECT_NE(member, nullptr) << name;
        EXPECT_NE(member->asArray(), nullptr) << name;
        return *member->asArray();
    }

    PCluster mCluster;
};

TEST_F(GraphicsClassKitTest, EveryClassIsRegisteredUnderItsNameWithItsKind)
{
    struct Case {
        const char* name;
        const char* parent;
        bool defaultConstructible;
    };
    // The two instance classes are the ones without a default constructor. The two array rows name
    // types that SetUp does not list: they are expected to be registered along with the classes
    // that hold such arrays.
    const Case cases[] = {
        {"Billboard", "PBase", true},
        {"BillboardDynamicMesh", "PDynamicMesh", true},
        {"BillboardDynamicMeshInstance", "PDynamicMeshInstance", false},
        {"CompoundDynamicMesh", "PDynamicMesh", true},
        {"CompoundDynamicMeshInstance", "PDynamicMeshInstance", false},
        {"Seat", "PBase", true},
        {"BaseballCrowdStadium", "PBase", true},
        {"PArray<Billboard>", "PBase", true},
        {"PArray<Seat>", "PBase", true},
    };
    const PNamespace& global = PNamespace::GetGlobalNamespace();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = global.getClassDescriptor(c.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::Registered));
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        // The flag states the absence of a constructor, hence the negation: a row with true
        // expects the flag to be clear.
        EXPECT_EQ(descriptor->hasFlags(PClassDescriptor::NoDefaultConstructor), !c.defaultConstructible);
    }
    for (const char* member : {"mPosition", "mColor", "mSize", "mDepthOffset", "mUVs"})
        EXPECT_NE(getClassDescriptorFor<Billboard>().findDataMember(member), nullptr) << member;
    for (const char* member : {"mBillboards", "m_segment", "m_dynamicStreamDescriptors"})
        EXPECT_NE(getClassDescriptorFor<BillboardDynamicMesh>().findDataMember(member), nullptr) << member;
    for (const char* member : {"mLocalWorld", "mLightingColor", "mColorMap"})
        EXPECT_NE(getClassDescriptorFor<BaseballCrowdStadium::Seat>().findDataMember(member), nullptr) << member;
    // The cluster must answer null for a class flagged NoDefaultConstructor. Building the same
    // class through its descriptor's constructInstance does work, as the last test shows.
    EXPECT_EQ(mCluster.create(1, getClassDescriptorFor<BillboardDynamicMeshInstance>()), nullptr)
        << "no default construction by the registry";
}

TEST_F(GraphicsClassKitTest, ScriptsReadAndChangeTheMembersAndInitializeACompound)
{
    BillboardDynamicMesh mesh;
    ASSERT_EQ(mesh.setBillboardCount(2), PE_OK);
    // Index 1 here is mBillboards[2] in the script below, which counts from one.
    mesh.mBillboards[1].mSize = 4.0f;
    BaseballCrowdStadium stadium;
    CompoundDynamicMesh compound;
    ASSERT_EQ(compound.addDynamicMesh(&mesh), PE_OK);
    // The globals refer to these local objects and do not copy them, which is why the script's
    // writes can be checked in C++ afterwards. The objects must therefore outlive the run, and the
    // billboard count must not change while "billboard" points at element 0.
    setGlobal("mesh", &mesh, getClassDescriptorFor<BillboardDynamicMesh>());
    setGlobal("billboard", &mesh.mBillboards[0], getClassDescriptorFor<Billboard>());
    setGlobal("stadium", &stadium, getClassDescriptorFor<BaseballCrowdStadium>());
    setGlobal("compound", &compound, getClassDescriptorFor<CompoundDynamicMesh>());
    setGlobal("cluster", &mCluster, getClassDescriptorFor<PCluster>());
    // run answers nullopt when the script finishes without an error, so a failed assert inside the
    // script fails this line. The stadium is checked at its default id of 1 before being set to 7,
    // and initialize has to return 0 to the script.
    ASSERT_EQ(run("assert(#mesh.mBillboards == 2)\n"
                  "assert(mesh.mBillboards[2].mSize == 4)\n"
                  "billboard.mDepthOffset = 0.5\n"
                  "assert(stadium.mStadiumId == 1)\n"
                  "stadium.mStadiumId = 7\n"
                  "assert(compound:initialize(cluster) == 0)"),
              std::nullopt);
    EXPECT_EQ(mesh.mBillboards[0].mDepthOffset, 0.5f);
    EXPECT_EQ(stadium.mStadiumId, 7u);
    EXPECT_EQ(compound.m_dynamicStreams.getCount(), 0u) << "the billboards had no streams configured";
    EXPECT_NE(compound.m_mesh, nullptr);
}

// The class member resizes and adopts; the array type's own "m_els" refuses a resize and ignores a
// negative count.
TEST_F(GraphicsClassKitTest, ArrayMembersResizeAdoptAndRefuse)
{
    BillboardDynamicMesh mesh;
    const PClassDataMemberArray& billboards = arrayMember(getClassDescriptorFor<BillboardDynamicMesh>(), "mBillboards");
    ASSERT_EQ(mesh.setBillboardCount(2), PE_OK);
    mesh.mBillboards[0].mSize = 5.0f;
    // Growing from 2 to 3 keeps element 0 with its size of 5 and default-constructs element 2 with
    // a size of 1.
    EXPECT_EQ(billboards.setElementCount(&mesh, 3), PE_OK);
    EXPECT_EQ(billboards.getElementCount(&mesh), 3u);
    EXPECT_EQ(mesh.mBillboards[0].mSize, 5.0f);
    EXPECT_EQ(mesh.mBillboards[2].mSize, 1.0f) << "a default billboard";
    EXPECT_FALSE(billboards.isPointerArray());

    // Adopting leaves the mesh array pointing at this local storage. It is declared after mesh and
    // so destroyed before it, which makes the later setElementCount more than a check: although
    // the count stays 3, it moves the elements into storage the array owns.
    Billboard given[3];
    given[1].mPosition = Point3(9, 0, 0);
    EXPECT_EQ(billboards.setElements(&mesh, given, -1), PE_INVALID_ARGUMENT);
    EXPECT_EQ(mesh.mBillboards.getCount(), 3u);
    EXPECT_EQ(billboards.setElements(&mesh, given, 3), PE_OK);
    EXPECT_TRUE(mesh.mBillboards.isBorrowed());
    EXPECT_EQ(billboards.setElementCount(&mesh, 3), PE_OK);
    EXPECT_NE(mesh.mBillboards.getElements(), given) << "copied into storage of its own";
    EXPECT_EQ(mesh.mBillboards[1].mPosition.getX(), 9.0f);

    const PClassDescriptor* arrayType = PNamespace::GetGlobalNamespace().getClassDescriptor("PArray<Billboard>");
    ASSERT_NE(arrayType, nullptr);
    const PClassDataMemberArray& elements = arrayMember(*arrayType, "m_els");
    // The object passed is the array itself and not the mesh, because m_els is a member of
    // PArray<Billboard>. A count of -1 is answered with PE_OK here, where the class member
    // answered PE_INVALID_ARGUMENT; in both cases the three elements stay.
    EXPECT_EQ(elements.setElementCount(&mesh.mBillboards, 5), PE_UNSUPPORTED);
    EXPECT_EQ(elements.setElements(&mesh.mBillboards, given, -1), PE_OK);
    EXPECT_EQ(mesh.mBillboards.getCount(), 3u);
    EXPECT_FALSE(mesh.mBillboards.isBorrowed());

    BaseballCrowdStadium stadium;
    const PClassDataMemberArray& seats = arrayMember(getClassDescriptorFor<BaseballCrowdStadium>(), "mSeats");
    ASSERT_EQ(seats.setElementCount(&stadium, 2), PE_OK);
    stadium.mSeats[1].mLightingColor = Vectormath::Scalar::Aos::Vector4(0.5f);
    ASSERT_EQ(seats.setElementCount(&stadium, 3), PE_OK);
    EXPECT_EQ(stadium.mSeats[1].mLightingColor.getX(), 0.5f);
    // A count of zero must leave a null element pointer, not an empty allocation.
    ASSERT_EQ(seats.setElementCount(&stadium, 0), PE_OK);
    EXPECT_EQ(stadium.mSeats.getElements(), nullptr);
}

TEST_F(GraphicsClassKitTest, ANewStadiumAndACopiedOne)
{
    alignas(BaseballCrowdStadium) unsigned char storage[sizeof(BaseballCrowdStadium)];
    // The fill pattern is neither 0 nor 1, so a field the constructor forgot cannot pass the
    // checks below by luck.
    std::memset(storage, 0xCD, sizeof storage);
    const PClassDescriptor& stadiumClass = getClassDescriptorFor<BaseballCrowdStadium>();
    ASSERT_TRUE(stadiumClass.constructInstance(storage));
    auto& made = *reinterpret_cast<BaseballCrowdStadium*>(storage);
    EXPECT_EQ(made.mStadiumId, 1u);
    EXPECT_EQ(made.mSeats.getCount(), 0u);

    made.mStadiumId = 4;
    ASSERT_EQ(made.mSeats.resize(2), PE_OK);
    made.mSeats[1].mColorMap = Vectormath::Scalar::Aos::Vector4(0.25f);
    BaseballCrowdStadium copy;
    // The assignment must give the copy seats of its own. made is destroyed at the end of the test
    // while copy is still alive, so shared elements would leave copy with seats that are gone.
    copy = made;
    EXPECT_EQ(copy.mStadiumId, 4u);
    ASSERT_EQ(copy.mSeats.getCount(), 2u);
    EXPECT_NE(copy.mSeats.getElements(), made.mSeats.getElements());
    EXPECT_EQ(copy.mSeats[1].mColorMap.getY(), 0.25f);
    // The storage is a plain byte array, so no destructor runs by itself and the object has to be
    // ended through its descriptor.
    EXPECT_TRUE(stadiumClass.destructInstance(storage));
}

// Loaded dynamic-mesh instances are bound to their mesh class's fallback object.
TEST_F(GraphicsClassKitTest, InstancesConstructedInPlaceAreBoundToTheMeshFallbacks)
{
    struct Case {
        const PClassDescriptor& instanceClass;
        const PClassDescriptor& meshClass;
    };
    const Case cases[] = {
        {getClassDescriptorFor<BillboardDynamicMeshInstance>(), getClassDescriptorFor<BillboardDynamicMesh>()},
        {getClassDescriptorFor<CompoundDynamicMeshInstance>(), getClassDescriptorFor<CompoundDynamicMesh>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instanceClass.getName());
        // The sum of both sizes is enough for either class, which lets one buffer declaration
        // serve both rows.
        alignas(16) unsigned char storage[sizeof(CompoundDynamicMeshInstance) + sizeof(BillboardDynamicMeshInstance)];
        ASSERT_TRUE(c.instanceClass.constructInstance(storage));
        auto* instance = reinterpret_cast<PRendering::PDynamicMeshInstance*>(storage);
        // The mesh pointer is converted to PBase before void, so the address compared is that of
        // the PBase part even if the mesh class places it at an offset.
        EXPECT_EQ(static_cast<void*>(static_cast<PBase*>(instance->m_dynamicMesh)), c.meshClass.getFallbackObject());
        EXPECT_TRUE(c.instanceClass.destructInstance(storage));
    }
}

} // namespace
