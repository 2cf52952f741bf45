/*
 * Pins down the reflected shape of the parameter handles, their timed owners, the interval and the
 * raw data block, and how values move through their descriptors. One table gives the parent,
 * flags, size, alignment and members expected of each class, and a test compares the registered
 * descriptors with it row by row. Other tests build and destroy objects in raw storage through the
 * descriptors, copy them by way of the Lua stack and reach nested members from scripts. The
 * fixture registers the same classes that the table lists, so a new row needs its class in SetUp
 * as well.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include <lua.h>

#include "base/Interval.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "base/RawDataBlock.h"
#include "base/TimedParam.h"
#include "base/TweakableParam.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Vornak;
using Plinth::getClassDescriptorFor;
using Plinth::PBase;
using Plinth::PClassDataMember;
using Plinth::PClassDescriptor;

namespace {

template <class T>
PClassDescriptor& classOf()
{
    return getClassDescriptorFor<T>();
}

// One member as its descriptor has to report it. The offset counts bytes from the start of the
// object, and the flags must match exactly, not just contain the given bits.
struct MemberRow {
    const char* name;
    const char* type;
    int32_t offset;
    uint32_t flags;
};

// kindFlags holds the Abstract and NoDefaultConstructor bits alone, since the test masks the other
// class flags away. The members stand in the order in which the descriptor lists them.
struct ClassRow {
    const char* name;
    const char* parent;
    uint32_t kindFlags;
    uint32_t size;
    uint32_t alignment;
    std::vector<MemberRow> members;
};

constexpr uint32_t kAbstract = PClassDescriptor::Abstract;
constexpr uint32_t kNoDefault = PClassDescriptor::NoDefaultConstructor;
// Set where the object holds a pointer to the named type: mValue of BoolParam is listed as "bool"
// with this flag, although the field itself is a pointer.
constexpr uint32_t kPointer = PClassDataMember::IsPointer;

// The 64-bit layouts: pointers take 8 bytes, and so the handles, their timed owners and the byte
// array's pointer word are wider than in 32-bit builds.
const ClassRow kClasses[] = {
    {"BoolParam", "PBase", kNoDefault, 8, 8, {{"mValue", "bool", 0, kPointer}}},
    {"FloatParam",
     "PBase",
     kNoDefault,
     16,
     8,
     {{"mValue", "float", 0, kPointer}, {"mMinBounds", "float", 8, 0}, {"mMaxBounds", "float", 12, 0}}},
    {"Point3Param", "PBase", kNoDefault, 8, 8, {}},
    {"Ray3Param", "PBase", kNoDefault, 8, 8, {}},
    {"Vector3Param", "PBase", kNoDefault, 8, 8, {}},
    {"Interval", "PBase", 0, 8, 4, {{"mStart", "float", 0, 0}, {"mEnd", "float", 4, 0}}},
    {"TimedParam", "PBase", kAbstract, 8, 16, {}},
    {"TimedBoolParam",
     "TimedParam",
     kNoDefault,
     40,
     8,
     {{"mTargetValue", "bool", 8, 0},
      {"mParam", "BoolParam", 16, 0},
      {"mTimeAccumulator_s", "float", 24, 0},
      {"mDuration_s", "float", 28, 0},
      {"mEnabled", "bool", 32, 0}}},
    {"TimedLinearFloatParam",
     "TimedParam",
     0,
     48,
     8,
     {{"mStartingValue", "float", 8, 0},
      {"mInterval", "float", 12, 0},
      {"mParam", "FloatParam", 16, 0},
      {"mTimeAccumulator_s", "float", 32, 0},
      {"mDuration_s", "float", 36, 0},
      {"mEnabled", "bool", 40, 0}}},
    {"TimedSineFloatParam",
     "TimedParam",
     0,
     48,
     8,
     {{"mParam", "FloatParam", 8, 0},
      {"mTimeAccumulator_s", "float", 24, 0},
      {"mPeriod_s", "float", 28, 0},
      {"mAmplitude", "float", 32, 0},
      {"mOffset", "float", 36, 0},
      {"mEnabled", "bool", 40, 0}}},
    {"RawDataBlock", "PBase", 0, 24, 8, {{"mData", "PArray<PUInt8>", 8, 0}}},
};

class BaseReflectionTest : public Plinth::Testing::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // TimedParam stands ahead of the three classes derived from it, and the handles stand
        // ahead of the timed classes that embed them.
        registerAndInitialise({&classOf<BoolParam>(), &classOf<FloatParam>(), &classOf<Point3Param>(),
                               &classOf<Ray3Param>(), &classOf<Vector3Param>(), &classOf<Interval>(),
                               &classOf<TimedParam>(), &classOf<TimedBoolParam>(),
                               &classOf<TimedLinearFloatParam>(), &classOf<TimedSineFloatParam>(),
                               &classOf<RawDataBlock>()});
    }

    // Assigns the script value of `source` to `destination` through the class's value get.
    template <class T>
    void assignFromScript(const T& source, T& destination)
    {
        // The stack height is noted first and restored at the end, so repeated calls in one test
        // leave nothing behind on the Lua stack.
        const int top = lua_gettop(m_state);
        Plinth::PScripting::PScriptAccessors::pushObject(m_state, &source, classOf<T>());
        classOf<T>().getValueFromScriptContext(m_state, &destination);
        lua_settop(m_state, top);
    }
};

// A block class of the GUI layer's kind, telling when its destructor runs.
struct CountingBlock : RawDataBlock {
    ~CountingBlock() override { ++sDestroyed; }
    // Static, because the object is already gone when the count is read.
    static inline int sDestroyed = 0;
};

} // namespace

TEST_F(BaseReflectionTest, DescriptorsNameTheirKindsParentsAndMembers)
{
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const ClassRow& row : kClasses) {
        const PClassDescriptor* descriptor = global.getClassDescriptor(row.name);
        // A missing class ends the test here, as the lines below use the pointer. The EXPECT
        // checks carry on instead, so one run can show several mismatches, with the row's name
        // telling them apart.
        ASSERT_NE(descriptor, nullptr) << row.name;
        EXPECT_EQ(Plinth::PType::findType(row.name), descriptor) << row.name;
        EXPECT_STREQ(descriptor->getParent()->getName(), row.parent) << row.name;
        EXPECT_EQ(descriptor->getFlags() & (kAbstract | kNoDefault), row.kindFlags) << row.name;
        // Sizes include the padding at the end. TimedBoolParam has its last member, a bool, at
        // offset 32, so 33 bytes are in use and the alignment of 8 rounds them up to 40.
        EXPECT_EQ(descriptor->getSize(), row.size) << row.name;
        EXPECT_EQ(descriptor->getAlignment(), row.alignment) << row.name;

        // Members are checked in two ways. The list of names catches extra, missing or reordered
        // members, while the lookup by name below supplies the type, offset and flags.
        std::vector<std::string> listed;
        for (const PClassDataMember* member :
             Plinth::PSimpleDoubleListRange<Plinth::PClassMember, PClassDataMember>(descriptor->getDataMembers()))
            listed.push_back(member->m_name);
        std::vector<std::string> expected;
        for (const MemberRow& m : row.members) {
            expected.push_back(m.name);
            const PClassDataMember* member = descriptor->findDataMember(m.name);
            ASSERT_NE(member, nullptr) << row.name << "::" << m.name;
            EXPECT_STREQ(member->m_type->getName(), m.type) << row.name << "::" << m.name;
            EXPECT_EQ(member->m_offset, m.offset) << row.name << "::" << m.name;
            EXPECT_EQ(member->m_flags, m.flags) << row.name << "::" << m.name;
        }
        EXPECT_EQ(listed, expected) << row.name;
    }

    // The table has no room for what is special to arrays, so it is checked here. The lookup needs
    // no null check of its own: the loop above has already asserted that RawDataBlock has mData.
    const Plinth::PClassDataMemberArray* data = classOf<RawDataBlock>().findDataMember("mData")->asArray();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getArrayKind(), PClassDataMember::PlinthArray);
    EXPECT_EQ(data->m_elementAlignment, 1u);
    EXPECT_STREQ(data->getElementType()->getName(), "PUInt8");
}

TEST_F(BaseReflectionTest, AccessorsCarryTheClassNames)
{
    using Plinth::PScripting::PScriptAccessors::accessorName;
    // The text is compared exactly, with the second template argument as the last character before
    // the closing bracket. The extra parentheses keep the comma between the template arguments
    // from splitting the macro's own arguments.
    EXPECT_STREQ((accessorName<BoolParam, '*'>()),
                 "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class Vornak::BoolParam *>::Get");
    EXPECT_STREQ((accessorName<Interval, '&'>()),
                 "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class Vornak::Interval &>::Get");
    EXPECT_STREQ((accessorName<TimedSineFloatParam, '&'>()),
                 "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class Vornak::TimedSineFloatParam &>::Get");
}

TEST_F(BaseReflectionTest, RegistryConstructionGivesTheDefaults)
{
    // One buffer serves the objects in turn. The largest class built in it takes 48 bytes, so 64
    // are enough, and 16 covers the alignments in the table.
    alignas(16) unsigned char storage[64];

    ASSERT_TRUE(classOf<BoolParam>().constructInstance(storage));
    const bool* registryBool = reinterpret_cast<BoolParam*>(storage)->mValue;
    EXPECT_NE(registryBool, nullptr);
    // An object built through the registry has a valid target, but not the one that the C++
    // default constructor uses, so the two kinds of default do not share a value.
    EXPECT_NE(registryBool, BoolParam().mValue);

    ASSERT_TRUE(classOf<FloatParam>().constructInstance(storage));
    const auto* floatParam = reinterpret_cast<FloatParam*>(storage);
    EXPECT_NE(floatParam->mValue, FloatParam().mValue);
    EXPECT_EQ(floatParam->mMinBounds, -FLT_MAX);
    EXPECT_EQ(floatParam->mMaxBounds, FLT_MAX);

    ASSERT_TRUE(classOf<Interval>().constructInstance(storage));
    EXPECT_EQ(reinterpret_cast<Interval*>(storage)->mStart, 0.0f);
    EXPECT_EQ(reinterpret_cast<Interval*>(storage)->mEnd, 1.0f);

    // The timed boolean's handle targets what the BoolParam fallback object targets.
    ASSERT_TRUE(classOf<TimedBoolParam>().constructInstance(storage));
    const auto* timedBool = reinterpret_cast<TimedBoolParam*>(storage);
    EXPECT_EQ(timedBool->mParam.mValue, registryBool);
    EXPECT_FALSE(timedBool->mTargetValue);
    EXPECT_EQ(timedBool->mTimeAccumulator_s, 0.0f);
    EXPECT_EQ(timedBool->mDuration_s, 1.0f);
    EXPECT_TRUE(timedBool->mEnabled);

    ASSERT_TRUE(classOf<TimedSineFloatParam>().constructInstance(storage));
    // The defaults differ between the timed classes: the sine starts switched off, the linear fade
    // and the timed boolean switched on.
    EXPECT_FALSE(reinterpret_cast<TimedSineFloatParam*>(storage)->mEnabled);
    ASSERT_TRUE(classOf<TimedLinearFloatParam>().constructInstance(storage));
    EXPECT_TRUE(reinterpret_cast<TimedLinearFloatParam*>(storage)->mEnabled);

    // Null storage still counts as success for these classes, even though their descriptors carry
    // NoDefaultConstructor. The abstract TimedParam answers false even with real storage.
    for (PClassDescriptor* descriptor : {&classOf<BoolParam>(), &classOf<Ray3Param>(), &classOf<TimedBoolParam>()})
        EXPECT_TRUE(descriptor->constructInstance(nullptr)) << descriptor->getName();
    EXPECT_FALSE(classOf<TimedParam>().constructInstance(storage));
}

TEST_F(BaseReflectionTest, ScriptValuesCopyIntoValueClassesButNeverRetargetHandles)
{
    Interval interval;
    interval.mStart = 0.25f;
    interval.mEnd = 0.75f;
    Interval intervalCopy;
    assignFromScript(interval, intervalCopy);
    EXPECT_EQ(intervalCopy.mStart, 0.25f);
    EXPECT_EQ(intervalCopy.mEnd, 0.75f);

    float first = 0.0f;
    float second = 0.0f;
    const FloatParam source(&first, 1.0f, 2.0f);
    FloatParam handle(&second);
    assignFromScript(source, handle);
    // Nothing of the source arrives: the handle keeps its target, and its lower bound stays at
    // -FLT_MAX instead of becoming 1.
    EXPECT_EQ(handle.mValue, &second);
    EXPECT_EQ(handle.mMinBounds, -FLT_MAX);

    bool flag = false;
    const TimedBoolParam timedSource(BoolParam(&flag), 3.0f, true);
    TimedBoolParam timedBool(BoolParam(), 1.0f, false);
    assignFromScript(timedSource, timedBool);
    // The timed boolean is left alone in the same way, so its duration stays 1 and does not become
    // 3.
    EXPECT_EQ(timedBool.mDuration_s, 1.0f);

    const TimedLinearFloatParam fade(FloatParam(&first), 2.0f, 4.0f, 8.0f);
    TimedLinearFloatParam fadeCopy;
    assignFromScript(fade, fadeCopy);
    // The linear fade is copied as a value, and the FloatParam inside it comes along with its
    // target. A handle keeps its target when it is itself the destination, not when it is part of
    // a class that is copied.
    EXPECT_EQ(fadeCopy.mParam.mValue, &first);
    EXPECT_EQ(fadeCopy.mInterval, 2.0f);
    EXPECT_EQ(fadeCopy.mDuration_s, 8.0f);

    unsigned char bytes[3] = {1, 2, 3};
    RawDataBlock borrowed;
    borrowed.borrow(bytes, 3);
    RawDataBlock block;
    assignFromScript(borrowed, block);
    ASSERT_EQ(block.getSize(), 3u);
    // The source merely borrows the local array, whereas the copy has bytes of its own and does
    // not depend on that array afterwards.
    EXPECT_FALSE(block.isBorrowed());
    EXPECT_NE(block.getBytes(), bytes);
    EXPECT_EQ(block.getBytes()[2], 3);
}

TEST_F(BaseReflectionTest, ScriptsReachMembersOfEmbeddedHandles)
{
    float target = 0.0f;
    TimedLinearFloatParam fade(FloatParam(&target, 0.0f, 1.0f), 0.0f, 1.0f, 2.0f);
    setGlobal("fade", &fade, classOf<TimedLinearFloatParam>());
    // The script works on the C++ object itself, not on a copy: both assignments, including the
    // one through the embedded mParam, are visible in fade right after the run.
    ASSERT_EQ(run("fade.mDuration_s = 4 fade.mParam.mMaxBounds = 0.5"), std::nullopt);
    EXPECT_EQ(fade.mDuration_s, 4.0f);
    EXPECT_EQ(fade.mParam.mMaxBounds, 0.5f);
    EXPECT_EQ(evaluate("fade.mParam.mMinBounds"), 0.0);
    // A true boolean is evaluated as the number 1.
    EXPECT_EQ(evaluate("fade.mEnabled"), 1.0);
}

TEST_F(BaseReflectionTest, DestroyingABlockRunsTheDerivedDestructorInPlace)
{
    // The object lives in a local buffer, so the descriptor has to run the destructor without
    // freeing the memory.
    alignas(CountingBlock) unsigned char storage[sizeof(CountingBlock)];
    auto* block = new (storage) CountingBlock();
    block->allocate(16);
    CountingBlock::sDestroyed = 0;
    // The descriptor is RawDataBlock's and the pointer a PBase's, so the count reaches 1 because
    // the destructor is called virtually and CountingBlock's version runs.
    EXPECT_TRUE(classOf<RawDataBlock>().destructInstance(static_cast<PBase*>(block)));
    EXPECT_EQ(CountingBlock::sDestroyed, 1);
}
