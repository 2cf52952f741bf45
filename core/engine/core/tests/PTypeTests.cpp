/*
 * Checks the run-time type descriptors: their sizes and byte swapping, the hash of their names,
 * the registry that finds them by name, the storing of type pointers as text, and the passing of
 * values over the Lua stack. The registry is shared by the whole process, so tests that add to it
 * use a fixture that takes their types out again. The script tests get a fresh Lua state each,
 * with a sentinel at the bottom that shows when a call pops too much or too little. Most checks
 * run over tables of cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;

namespace {

struct BasicTypeCase {
    // A function rather than a type pointer, so the descriptor is asked for when the test runs and
    // not while the static tables are being built. It also lets a test ask twice and compare the
    // answers.
    PType* (*get)();
    const char* name;
    uint32_t size;
    uint32_t alignment;
};

const BasicTypeCase kBasicTypes[] = {
    {getTypeFor<char>, "PChar", 1, 1},
    {getTypeFor<unsigned char>, "PUInt8", 1, 1},
    {getTypeFor<short>, "PInt16", 2, 2},
    {getTypeFor<unsigned short>, "PUInt16", 2, 2},
    {getTypeFor<int>, "PInt32", 4, 4},
    {getTypeFor<unsigned int>, "PUInt32", 4, 4},
    {getTypeFor<float>, "float", 4, 4},
    {getTypeFor<double>, "double", 8, 8},
    {getTypeFor<long long>, "PInt64", 8, 8},
    {getTypeFor<unsigned long long>, "PUInt64", 8, 8},
    {getTypeFor<PQWord>, "PUInt128", 16, 16},
    {getTypeFor<bool>, "bool", 1, 1},
};

// The fixture owns the types a test makes, and takes them out of the registry before they go.
class PTypeRegistration : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so the core types are often registered already;
    // repeating it must leave them as they are. They are not taken out afterwards.
    void SetUp() override { PType::registerCoreTypes(); }
    void TearDown() override
    {
        // This also covers types that were refused or that the test has already removed, so remove
        // has to accept a type that is not in the registry.
        for (const auto& type : m_types)
            PTypeRegistry::get().remove(*type);
    }
    PType& make(const char* name)
    {
        m_types.push_back(std::make_unique<PType>(name, 4, 4));
        // The reference stays good while more types are made, because the vector holds pointers
        // and its growth does not move the types themselves.
        return *m_types.back();
    }

    // Kept in the order of the make calls, which lets a test match a type to its name by index.
    std::vector<std::unique_ptr<PType>> m_types;
};

// A script state with a sentinel below the values a test pushes.
class PTypeScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_state = luaL_newstate();
        lua_pushstring(m_state, "sentinel");
    }
    void TearDown() override { lua_close(m_state); }
    bool onlySentinelLeft() const
    {
        // Both parts are needed: a call that popped the sentinel and left something else would
        // still show a height of 1. The height is tested first, so index 1 is known to hold a
        // value when its text is read.
        return lua_gettop(m_state) == 1 && std::string(lua_tostring(m_state, 1)) == "sentinel";
    }

    lua_State* m_state = nullptr;
};

} // namespace

TEST(PType, BasicTypesHaveTheirNamesSizesAndAlignments)
{
    for (const BasicTypeCase& c : kBasicTypes) {
        PType* type = c.get();
        // Stops the test here, since the lines below call through the pointer.
        ASSERT_NE(type, nullptr) << c.name;
        // A second request must give the same object. Types are compared by address throughout,
        // which works only if there is one descriptor for a type.
        EXPECT_EQ(type, c.get()) << c.name;
        EXPECT_STREQ(type->getName(), c.name);
        EXPECT_EQ(type->getSize(), c.size) << c.name;
        EXPECT_EQ(type->getAlignment(), c.alignment) << c.name;
        EXPECT_EQ(type->getUserFixupWriter(), nullptr) << c.name;
        EXPECT_EQ(type->getUserFixupResolver(), nullptr) << c.name;
        EXPECT_EQ(type->asClassDescriptor(), nullptr) << c.name;
        EXPECT_EQ(type->asNamedSemanticDescriptor(), nullptr) << c.name;
    }
}

TEST(PType, BasicTypesReverseTheBytesOfOneValue)
{
    for (const BasicTypeCase& c : kBasicTypes) {
        // One byte more than the largest type, PUInt128 with 16, so that even there a write past
        // the end would show.
        unsigned char bytes[17];
        for (int i = 0; i < 17; ++i)
            bytes[i] = static_cast<unsigned char>(i + 1);
        // Both directions have to reverse the bytes; the flag makes no difference for these types.
        // After the two swaps the bytes are back in their first order.
        for (bool toNative : {true, false}) {
            EXPECT_TRUE(c.get()->endianSwap(bytes, toNative)) << c.name;
        }
        // Swapped twice: unchanged; once more: reversed, and nothing beyond the value touched.
        EXPECT_TRUE(c.get()->endianSwap(bytes, true));
        // The bytes began as 1, 2, 3 and so on, so a reversed value of size 4 reads 4, 3, 2, 1,
        // which is the size minus the index.
        for (uint32_t i = 0; i < c.size; ++i)
            EXPECT_EQ(bytes[i], c.size - i) << c.name << " byte " << i;
        for (uint32_t i = c.size; i < 17; ++i)
            EXPECT_EQ(bytes[i], i + 1) << c.name << " byte " << i;
    }

    uint32_t word = 0x11223344;
    getTypeFor<unsigned int>()->endianSwap(&word, false);
    EXPECT_EQ(word, 0x44332211u);

    // A type made from just a name, a size and an alignment has no way to swap: it answers false
    // and leaves the memory alone.
    PType opaque("Opaque", 4, 4);
    uint32_t untouched = 0x11223344;
    EXPECT_FALSE(opaque.endianSwap(&untouched, true));
    EXPECT_EQ(untouched, 0x11223344u);
}

TEST(PType, EndianSwapArrayStepsByTheTypeSize)
{
    uint16_t values[] = {0x0102, 0x0304, 0x0506};
    // The count is in elements, not bytes. Two of the three values are swapped, and the third
    // stands as a guard behind them.
    getTypeFor<short>()->endianSwapArray(values, 2, true);
    EXPECT_EQ(values[0], 0x0201);
    EXPECT_EQ(values[1], 0x0403);
    EXPECT_EQ(values[2], 0x0506);
}

TEST(PType, NamesHashFrom1973ByThirtyThreeAndTheLowFiveBits)
{
    // Each character multiplies the hash by 33 and adds the character's low five bits. 'A' is 0x41
    // and gives 1, so "A" hashes to 1973 * 33 + 1 = 65110, and "AB" to 65110 * 33 + 2 = 2148632.
    // 'a' is 0x61 and also gives 1, so upper and lower case letters hash alike and a lookup must
    // compare the text as well.
    struct HashCase {
        const char* name;
        uint32_t hash;
    };
    const HashCase cases[] = {
        {"", 1973},
        {"A", 1973 * 33 + 1},
        {"a", 1973 * 33 + 1},
        {"AB", 2148632},
        {"PInt32", 1788061429},
        {"pint32", 1788061429},
        {"Plinth::PResult", 3785925287u}, // wraps at 32 bits
    };
    for (const HashCase& c : cases)
        EXPECT_EQ(PType::hashName(c.name), c.hash) << '"' << c.name << '"';
}

TEST_F(PTypeRegistration, CoreTypesAreFoundByTheirExactNames)
{
    const char* const names[] = {"PType", "PClassDescriptor", "bool",  "PChar",   "PUInt8",  "PInt16", "PUInt16", "PInt32",
                                 "PUInt32", "PUInt64", "PInt64", "float", "double", "PUInt128"};
    for (const char* name : names) {
        PType* type = PType::findType(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_STREQ(type->getName(), name);
        EXPECT_TRUE(type->isRegistered());
        EXPECT_EQ(type->m_hash, PType::hashName(name));
        // Compares addresses, not text: the key is the very pointer that getName returns.
        EXPECT_EQ(type->m_key, type->getName());
    }
    EXPECT_EQ(PType::findType("PInt32"), getTypeFor<int>());
    EXPECT_EQ(PType::findType("PType"), getTypeFor<PType>());
    // Same hash, different text.
    EXPECT_EQ(PType::findType("pint32"), nullptr);
    // A null or empty name is a valid question with the answer null.
    EXPECT_EQ(PType::findType(nullptr), nullptr);
    EXPECT_EQ(PType::findType(""), nullptr);

    // Registering again changes nothing.
    PType::registerCoreTypes();
    // False means that nothing was entered. It is also the answer for a type that is already in
    // the registry, so it does not mean that the type cannot be found.
    EXPECT_FALSE(PType::registerType(getTypeFor<int>()));
    EXPECT_EQ(PType::findType("PInt32"), getTypeFor<int>());
}

TEST_F(PTypeRegistration, RegistrationRefusesNullNamesAndNamesTaken)
{
    PType& unnamed = make(nullptr);
    EXPECT_FALSE(PType::registerType(&unnamed));
    EXPECT_FALSE(unnamed.isRegistered());
    // Self-linked is the state of a type that is in no list. A refused type must stay in it, so
    // that it can be registered later or destroyed without leaving a link behind.
    EXPECT_TRUE(unnamed.isSelfLinked());
    EXPECT_FALSE(PType::registerType(nullptr));

    PType& impostor = make("PInt32");
    EXPECT_FALSE(PType::registerType(&impostor));
    EXPECT_TRUE(impostor.isSelfLinked());
    // The hash and key are filled in when a type is entered, so a refusal has to leave them at
    // zero and null.
    EXPECT_EQ(impostor.m_hash, 0u);
    EXPECT_EQ(impostor.m_key, nullptr);
    EXPECT_EQ(PType::findType("PInt32"), getTypeFor<int>());

    // The lower-case form is a name of its own.
    PType& lower = make("pint32");
    EXPECT_TRUE(PType::registerType(&lower));
    EXPECT_EQ(PType::findType("pint32"), &lower);
    EXPECT_EQ(PType::findType("PInt32"), getTypeFor<int>());
    // Two registered types now share one hash and are told apart by their text alone.
    EXPECT_EQ(lower.m_hash, getTypeFor<int>()->m_hash);
    EXPECT_FALSE(PType::registerType(&lower));
}

TEST_F(PTypeRegistration, ARemovedTypeLeavesTheRegistrySelfLinked)
{
    PType& local = make("PTypeTestsLocal");
    EXPECT_TRUE(local.isSelfLinked());
    EXPECT_FALSE(local.isRegistered());
    ASSERT_TRUE(PType::registerType(&local));
    EXPECT_FALSE(local.isSelfLinked());
    EXPECT_EQ(PType::findType("PTypeTestsLocal"), &local);
    // Removing undoes what registering did: the links, the registered state and the hash go back
    // to their first values, and the other types stay found.
    PTypeRegistry::get().remove(local);
    EXPECT_TRUE(local.isSelfLinked());
    EXPECT_FALSE(local.isRegistered());
    EXPECT_EQ(local.m_hash, 0u);
    EXPECT_EQ(PType::findType("PTypeTestsLocal"), nullptr);
    EXPECT_EQ(PType::findType("PInt32"), getTypeFor<int>());
}

TEST_F(PTypeRegistration, ManyTypesStayFoundAsOthersComeAndGo)
{
    // Pairs that differ only in case share a hash, so they meet in the same probe run; hundreds
    // of names make the registry grow several times.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("PManyTypes" + std::to_string(i));
        names.push_back("pmanytypes" + std::to_string(i));
    }
    // Types are made in the order of the names, so m_types[i] belongs to names[i] in the checks
    // below.
    for (const std::string& name : names)
        ASSERT_TRUE(PType::registerType(&make(name.c_str())));
    // What to expect is taken from the type's own registered state, so the same check serves all
    // three stages. A removed name must give null and not the partner that shares its hash.
    auto expectFound = [&](const char* stage) {
        for (size_t i = 0; i < names.size(); ++i) {
            PType* type = PType::findType(names[i].c_str());
            if (m_types[i]->isRegistered())
                EXPECT_EQ(type, m_types[i].get()) << stage << ' ' << names[i];
            else
                EXPECT_EQ(type, nullptr) << stage << ' ' << names[i];
        }
    };
    expectFound("registered");
    // Even places hold the upper-case names and odd ones the lower-case names, so a step of three
    // takes out either half of a pair by turns: places 0, 3, 6 and 9 are PManyTypes0, pmanytypes1,
    // PManyTypes3 and pmanytypes4. The half that stays must still be found once its neighbour in
    // the probe run is gone.
    for (size_t i = 0; i < names.size(); i += 3)
        PTypeRegistry::get().remove(*m_types[i]);
    expectFound("every third removed");
    // A removed type can be entered again without being rebuilt.
    for (size_t i = 0; i < names.size(); i += 3)
        EXPECT_TRUE(PType::registerType(m_types[i].get()));
    expectFound("registered again");
    EXPECT_EQ(PType::findType("PInt32"), getTypeFor<int>());
}

TEST_F(PTypeRegistration, EnumerationTypesActAsUnsignedIntUnderTheirOwnNames)
{
    // The order must follow PUnsignedEnumeration. The loop runs up to Count and uses the value as
    // an index here, so a new enumeration needs its name in the matching place.
    const char* const names[] = {
        "Plinth::PResult",
        "Plinth::PPhysics::PPhysicsRigidBodyBase::PCollisionGroup",
        "Plinth::PRendering::PSamplerStateBase::PSamplerStateFilterFormatType",
        "Plinth::PRendering::PSamplerStateBase::PSamplerStateWrapFormatType",
    };
    for (int i = 0; i < int(PUnsignedEnumeration::Count); ++i) {
        PType* type = getUnsignedEnumerationType(PUnsignedEnumeration(i));
        ASSERT_NE(type, nullptr) << i;
        EXPECT_EQ(type, getUnsignedEnumerationType(PUnsignedEnumeration(i)));
        EXPECT_NE(type, getTypeFor<unsigned int>());
        EXPECT_STREQ(type->getName(), names[i]);
        EXPECT_EQ(type->getSize(), 4u);
        EXPECT_EQ(type->getAlignment(), 4u);
        // Asking for an enumeration's type does not register it, so a lookup by name finds
        // nothing.
        EXPECT_FALSE(type->isRegistered());
        EXPECT_EQ(PType::findType(names[i]), nullptr);
        uint32_t word = 0x01020304;
        EXPECT_TRUE(type->endianSwap(&word, true));
        EXPECT_EQ(word, 0x04030201u);
    }
    EXPECT_EQ(getTypeFor<PResult>(), getUnsignedEnumerationType(PUnsignedEnumeration::Result));
    // Count is a bound and not an enumeration, so it has no type.
    EXPECT_EQ(getUnsignedEnumerationType(PUnsignedEnumeration::Count), nullptr);
}

TEST_F(PTypeRegistration, TheTypeOfTypesStoresPointersToTypesByName)
{
    PType* typeOfTypes = getTypeFor<PType>();
    EXPECT_STREQ(typeOfTypes->getName(), "PType");
    EXPECT_EQ(typeOfTypes->getSize(), sizeof(PType));
    EXPECT_EQ(typeOfTypes->getAlignment(), alignof(PType));

    const char* text = nullptr;
    uint32_t length = 0;
    ASSERT_NE(typeOfTypes->getUserFixupWriter(), nullptr);
    // The writer turns a pointer to a type into the text that stands for it. The length includes
    // the closing zero: six characters of "PInt32" and one more make 7.
    EXPECT_EQ(typeOfTypes->getUserFixupWriter()(getTypeFor<int>(), &text, &length), PE_OK);
    EXPECT_STREQ(text, "PInt32");
    EXPECT_EQ(length, 7u);

    // A run-time class lives only in its cluster, so its name is never stored as a pointer.
    struct RuntimeShaped : PBase {};
    PClassDescriptorConcrete<RuntimeShaped> runtimeClass(&PNamespace::GetGlobalNamespace(), "RuntimeShaped",
                                                         sizeof(RuntimeShaped), alignof(RuntimeShaped), nullptr, 0);
    // This flag is what makes the writer refuse the class below. The text is set to null before
    // that call so that a name written in spite of the refusal would show.
    runtimeClass.addFlags(PClassDescriptor::RuntimeClass);
    text = nullptr;
    EXPECT_EQ(typeOfTypes->getUserFixupWriter()(&runtimeClass, &text, &length), PE_DUPLICATE_NAME);
    EXPECT_EQ(text, nullptr);

    struct ResolveCase {
        const char* text;
        PResult result;
        PType* found;
    };
    const ResolveCase cases[] = {
        {"PInt32", PE_OK, getTypeFor<int>()},
        {"PUInt128", PE_OK, getTypeFor<PQWord>()},
        {"pint32", PE_NOT_FOUND, nullptr},
        {"NoSuchType", PE_NOT_FOUND, nullptr},
        {nullptr, PE_NOT_FOUND, nullptr},
    };
    for (const ResolveCase& c : cases) {
        // Starting from a wrong but non-null pointer shows that a failed lookup writes null rather
        // than leaving the old value.
        void* pointer = &length; // anything but the answer
        // The length is passed as the writer gives it, with the closing zero counted. A null text
        // goes with a length of 0.
        EXPECT_EQ(typeOfTypes->resolveUserFixup(&pointer, c.text, c.text ? strlen(c.text) + 1 : 0, nullptr),
                  c.result)
            << (c.text ? c.text : "null");
        EXPECT_EQ(pointer, c.found) << (c.text ? c.text : "null");
    }
}

TEST(PType, UserFixupsNeedAResolver)
{
    PType plain("Plain", 4, 4);
    void* pointer = &plain;
    // Without a resolver the pointer is left as it was, unlike a name that is not found, which
    // sets it to null.
    EXPECT_EQ(plain.resolveUserFixup(&pointer, "PInt32", 7, nullptr), PE_NOT_INITIALISED);
    EXPECT_EQ(pointer, &plain);

    // Static so that the lambda can use it without a capture. Only a lambda that captures nothing
    // converts to a plain function pointer, which the unary plus asks for.
    static void* s_context;
    auto resolver = +[](void** out, const char*, uint32_t length, void* context) {
        s_context = context;
        *out = nullptr;
        return length == 3 ? PE_OK : PE_NOT_FOUND;
    };
    // Never called here; it just has to come back from the getter unchanged.
    auto writer = +[](const void*, const char**, uint32_t*) { return PE_OK; };
    plain.setUserFixupFunctions(writer, resolver);
    EXPECT_EQ(plain.getUserFixupWriter(), writer);
    int context = 0;
    EXPECT_EQ(plain.resolveUserFixup(&pointer, "abc", 3, &context), PE_OK);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(s_context, &context);
    // The resolver's own result is handed on as it is: this one accepts a length of 3 and nothing
    // else.
    EXPECT_EQ(plain.resolveUserFixup(&pointer, "abc", 4, &context), PE_NOT_FOUND);
}

namespace {

struct IntegerGetCase {
    PType* (*get)();
    double number;
    int64_t expected; // the value's low bytes, and for 16 bytes a zero upper half
};

// The number is cut to a whole one, taken as a 32-bit integer and then fitted to the type. So 300
// is 0x12C and leaves 0x2C, or 44, in one byte, and 40000 becomes 40000 - 65536 = -25536 in a
// short. The 64-bit types go through 32 bits too: 1e12 leaves 3567587328, which read as signed is
// -727379968. Not-a-number and 1e30 give 0.
const IntegerGetCase kIntegerGets[] = {
    {getTypeFor<int>, -3.9, -3},
    {getTypeFor<int>, 2147483648.0, -2147483648LL}, // wraps at 32 bits
    {getTypeFor<unsigned int>, 4294967295.0, 0xFFFFFFFF},
    {getTypeFor<unsigned char>, 300, 44},
    {getTypeFor<char>, -1.5, -1},
    {getTypeFor<short>, 40000, -25536},
    {getTypeFor<unsigned short>, 65537, 1},
    {getTypeFor<long long>, -2, -2},
    {getTypeFor<long long>, 1e12, -727379968}, // the 32-bit integer, sign-extended
    {getTypeFor<unsigned long long>, 3, 3},
    {getTypeFor<PQWord>, -2, -2},
    {getTypeFor<int>, std::numeric_limits<double>::quiet_NaN(), 0},
    {getTypeFor<int>, 1e30, 0},
};

struct IntegerPutCase {
    PType* (*get)();
    int64_t value;
    double pushed;
};

// The value 16777217 is 2 to the power 24 plus 1, the first whole number that a float cannot hold,
// so it shows that integers do not pass through a float on the way.
const IntegerPutCase kIntegerPuts[] = {
    {getTypeFor<int>, -5, -5},
    {getTypeFor<int>, 16777217, 16777217},
    {getTypeFor<unsigned int>, 0xFFFFFFFF, 4294967295.0},
    {getTypeFor<long long>, 0x100000005LL, 5}, // the low 32 bits
    {getTypeFor<long long>, -7, -7},
    {getTypeFor<unsigned long long>, int64_t(0xFFFFFFFF00000002ULL), 2},
    {getTypeFor<char>, -3, -3},
    {getTypeFor<unsigned char>, 200, 200},
    {getTypeFor<short>, -2, -2},
    {getTypeFor<PQWord>, -2, -2},
};

} // namespace

TEST_F(PTypeScript, IntegerTypesReadTheTruncatedNumberAndPopIt)
{
    for (const IntegerGetCase& c : kIntegerGets) {
        const PType* type = c.get();
        alignas(16) unsigned char value[16];
        // Filled with a pattern so that bytes the read should have written, but did not, fail the
        // comparison.
        memset(value, 0xCC, sizeof value);
        lua_pushnumber(m_state, c.number);
        type->getValueFromScriptContext(m_state, value);
        EXPECT_TRUE(onlySentinelLeft()) << type->getName() << " " << c.number;

        unsigned char expected[16] = {};
        memcpy(expected, &c.expected, 8);
        // Compares just the bytes that belong to the type. For the 16-byte type the upper eight
        // must be zero, even when the number is negative. Taking the low bytes from the front of
        // an int64_t relies on little-endian memory.
        EXPECT_EQ(memcmp(value, expected, type->getSize()), 0) << type->getName() << " " << c.number;
    }
}

TEST_F(PTypeScript, IntegerTypesPushTheirLow32Bits)
{
    for (const IntegerPutCase& c : kIntegerPuts) {
        const PType* type = c.get();
        alignas(16) unsigned char value[16] = {};
        memcpy(value, &c.value, 8);
        type->putValueToScriptContext(m_state, value);
        // Exactly one value must have been added above the sentinel. The check stops the test, as
        // the reads below look at the top of the stack.
        ASSERT_EQ(lua_gettop(m_state), 2) << type->getName();
        EXPECT_EQ(lua_type(m_state, -1), LUA_TNUMBER) << type->getName();
        EXPECT_EQ(lua_tonumberx(m_state, -1, nullptr), c.pushed) << type->getName() << " " << c.value;
        lua_pop(m_state, 1);
    }
    // Enumerations are unsigned numbers in scripts.
    const uint32_t group = 0xFFFFFFFF;
    getUnsignedEnumerationType(PUnsignedEnumeration::CollisionGroup)->putValueToScriptContext(m_state, &group);
    // A signed push would give -1 here.
    EXPECT_EQ(lua_tonumberx(m_state, -1, nullptr), 4294967295.0);
}

TEST_F(PTypeScript, FloatsDoublesAndBooleans)
{
    float f = 0;
    lua_pushnumber(m_state, 0.1);
    getTypeFor<float>()->getValueFromScriptContext(m_state, &f);
    // The script holds 0.1 as a double, and reading it has to round to the nearest float, which is
    // what 0.1f is.
    EXPECT_EQ(f, 0.1f);
    double d = 0;
    lua_pushnumber(m_state, 0.1);
    getTypeFor<double>()->getValueFromScriptContext(m_state, &d);
    EXPECT_EQ(d, 0.1);
    EXPECT_TRUE(onlySentinelLeft());

    // Script truth: only nil and false are false; the number 0 is true.
    struct TruthCase {
        void (*push)(lua_State*);
        bool expected;
    };
    const TruthCase truths[] = {
        {[](lua_State* s) { lua_pushnil(s); }, false},
        {[](lua_State* s) { lua_pushboolean(s, 0); }, false},
        {[](lua_State* s) { lua_pushnumber(s, 0); }, true},
        {[](lua_State* s) { lua_pushboolean(s, 1); }, true},
    };
    for (const TruthCase& c : truths) {
        // A byte instead of a bool, so that a result other than exactly 0 or 1 can be seen.
        unsigned char b = 0xCC;
        c.push(m_state);
        getTypeFor<bool>()->getValueFromScriptContext(m_state, &b);
        EXPECT_EQ(b, c.expected ? 1 : 0);
        EXPECT_TRUE(onlySentinelLeft());
    }

    const float half = 0.5f;
    getTypeFor<float>()->putValueToScriptContext(m_state, &half);
    EXPECT_EQ(lua_tonumberx(m_state, -1, nullptr), 0.5);
    const double tenth = 0.1;
    getTypeFor<double>()->putValueToScriptContext(m_state, &tenth);
    EXPECT_EQ(lua_tonumberx(m_state, -1, nullptr), 0.1);
    const bool yes = true;
    getTypeFor<bool>()->putValueToScriptContext(m_state, &yes);
    EXPECT_EQ(lua_type(m_state, -1), LUA_TBOOLEAN);
    EXPECT_EQ(lua_toboolean(m_state, -1), 1);
    // The three puts added one value each above the sentinel.
    EXPECT_EQ(lua_gettop(m_state), 4);
}

TEST_F(PTypeScript, TypesWithoutScriptSupportReportAndLeaveTheStack)
{
    // Must exist before the calls below, since it collects what they report.
    CapturingSink sink;
    PType opaque("Opaque", 4, 4);
    PType unnamed(nullptr, 4, 4);
    void* pointer = nullptr;
    uint32_t value = 0;
    // A value for the failing reads to find. A successful read would pop it, so its presence at
    // the end shows that they left the stack alone.
    lua_pushnumber(m_state, 5);

    opaque.getValueFromScriptContext(m_state, &value);
    opaque.putValueToScriptContext(m_state, &value);
    opaque.getPointerFromScriptContext(m_state, &pointer);
    opaque.putPointerToScriptContext(m_state, &pointer);
    unnamed.getValueFromScriptContext(m_state, &value);
    // PInt32 can pass values but not pointers, so the two kinds of support are separate.
    getTypeFor<int>()->getPointerFromScriptContext(m_state, &pointer);
    getTypeFor<int>()->putPointerToScriptContext(m_state, &pointer);

    const char* const expected[] = {
        "Type::getValueFromScriptContext: Not implemented for 'Opaque' type",
        "Type::putValueToScriptContext: Not implemented for 'Opaque' type",
        "Type::getPointerFromScriptContext: Not implemented for 'Opaque' type",
        "Type::putPointerToScriptContext: Not implemented for 'Opaque' type",
        "Type::getValueFromScriptContext: Not implemented for 'Unnamed' type",
        "Type::getPointerFromScriptContext: Not implemented for 'PInt32' type",
        "Type::putPointerToScriptContext: Not implemented for 'PInt32' type",
    };
    // Seven calls must give seven lines, in the order of the calls. The check stops the test on a
    // mismatch, so the loop does not index past the end.
    ASSERT_EQ(sink.m_lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sink.m_lines[i].channel, PChannel::Error);
        EXPECT_EQ(sink.m_lines[i].text, expected[i]);
    }
    EXPECT_EQ(lua_gettop(m_state), 2);
    EXPECT_EQ(lua_tonumberx(m_state, -1, nullptr), 5);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(pointer, nullptr);
}
