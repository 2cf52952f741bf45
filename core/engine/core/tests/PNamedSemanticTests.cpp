/*
 * Named values form one linked list per family: constructing a value lists it at the front under
 * its name, and destroying it takes it out. Descriptors give a type-erased view of a family, with
 * lookup by name, listing of values and conversion to and from stored names. Enumeration
 * descriptors are such a family too, but join their list only when registered, and can be read
 * from Lua. The lists are static, so each test must let its values go before the next one looks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/core/reflection/PEnumDescriptor.h"
#include "engine/core/vocabulary/PInputTypeSemantic.h"
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;
using Plinth::PInputs::PInputTypeSemantic;

namespace NamedSemanticTests {

using Testing::Names;
using Testing::namesOf;

// A family of its own, so tests can make and drop values freely.
class Colour : public PNamedSemantic<Colour> {
public:
    explicit Colour(const char* name) : PNamedSemantic<Colour>(name) {}
};

// A family that makes a value for a name it does not know.
class Tag : public PNamedSemantic<Tag> {
public:
    explicit Tag(const char* name) : PNamedSemantic<Tag>(name) {}
    // Returns the known value or makes one that lives until s_tags is cleared. The name must not
    // be null, as it is copied into a std::string.
    static Tag* findOrCreateByName(const char* name)
    {
        if (Tag* known = findByName(name))
            return known;
        // The value keeps a pointer to its name, so the name is copied first. Holding the string
        // by pointer keeps its characters in place when the vector grows, which matters for short
        // names stored inside the string object.
        s_made.push_back(std::make_unique<std::string>(name));
        // The family list links to the tag's own address, so the tag must not move either.
        s_tags.push_back(std::make_unique<Tag>(s_made.back()->c_str()));
        return s_tags.back().get();
    }
    static inline std::vector<std::unique_ptr<std::string>> s_made;
    // Declared after s_made, so at exit the tags are destroyed before the names they point to.
    static inline std::vector<std::unique_ptr<Tag>> s_tags;
};

const PNamedSemanticDescriptor& inputTypes() { return getNamedSemanticDescriptorFor<PInputTypeSemantic>(); }

TEST(NamedSemantics, InputTypesAreListedNewestFirst)
{
    const PNamedSemanticDescriptor& descriptor = inputTypes();
    EXPECT_STREQ(descriptor.getName(), "PInputTypeSemantic");
    EXPECT_EQ(descriptor.getSize(), sizeof(PInputTypeSemantic));
    EXPECT_EQ(descriptor.asNamedSemanticDescriptor(), &descriptor);
    EXPECT_EQ(descriptor.asClassDescriptor(), nullptr);
    // Repeated calls return the same descriptor object, so its address can stand for the type.
    EXPECT_EQ(&getNamedSemanticDescriptorFor<PInputTypeSemantic>(), &descriptor);

    // Written in order of construction. As each new value goes to the front of the list, the
    // descriptor is expected to yield the reverse.
    const Names built = {"Key",
                         "JoypadButton",
                         "JoypadAxis",
                         "MouseButton",
                         "MouseDeltaX",
                         "MouseDeltaY",
                         "MouseDeltaWheel",
                         "TouchDragX",
                         "TouchDragY",
                         "TouchTwoFingerDragX",
                         "TouchTwoFingerDragY",
                         "TouchPinch",
                         "TouchRotate",
                         "MotionQuatX",
                         "MotionQuatY",
                         "MotionQuatZ",
                         "MotionQuatW",
                         "MotionAngularVelocityX",
                         "MotionAngularVelocityY",
                         "MotionAngularVelocityZ",
                         "MotionLinearAccelerationX",
                         "MotionLinearAccelerationY",
                         "MotionLinearAccelerationZ",
                         "VisionTrackerX",
                         "VisionTrackerY",
                         "VisionTrackerZ"};
    EXPECT_EQ(namesOf(descriptor), Names(built.rbegin(), built.rend()));
}

TEST(NamedSemantics, FindingIsExactAndCaseSensitive)
{
    const PNamedSemanticDescriptor& descriptor = inputTypes();
    // "Key " and "Keys" would slip through a comparison of prefixes, and "key" through one that
    // ignores case.
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"Key", true}, {"MouseDeltaWheel", true}, {"VisionTrackerZ", true},
                 {"key", false}, {"Key ", false}, {"Keys", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        const void* value = descriptor.findValueByName(c.name);
        EXPECT_EQ(value != nullptr, c.found);
        // The type-erased lookup and the typed one must agree on misses as well as hits.
        EXPECT_EQ(value, PInputTypeSemantic::findByName(c.name));
        if (c.found) {
            EXPECT_STREQ(descriptor.getValueName(value), c.name);
        }
    }
    EXPECT_EQ(descriptor.getValueName(nullptr), nullptr);
}

TEST(NamedSemantics, ASecondValueOfAListedNameStaysOut)
{
    PInputTypeSemantic* key = PInputTypeSemantic::findByName("Key");
    const Names before = namesOf(inputTypes());
    {
        // The constructor has no way to report the clash, so the value simply stays unlisted, with
        // a null next pointer.
        PInputTypeSemantic second("Key");
        EXPECT_EQ(second.getNext(), nullptr);
        EXPECT_EQ(namesOf(inputTypes()), before);
        EXPECT_EQ(inputTypes().findValueByName("Key"), key);
        // Registering explicitly gives the reason that the constructor could not.
        EXPECT_EQ(PInputTypeSemantic::registerValue(second), PE_DUPLICATE_NAME);
    }
    // Destroying the unlisted value must not unlink the listed one of the same name.
    EXPECT_EQ(namesOf(inputTypes()), before);
    EXPECT_EQ(inputTypes().findValueByName("Key"), key);
}

TEST(NamedSemantics, ValuesRegisterAndLeaveTheirFamily)
{
    const PNamedSemanticDescriptorForType<Colour> descriptor("Colour");
    // A value without a name cannot be looked up, so it never enters the list.
    Colour unnamed(nullptr);
    EXPECT_EQ(Colour::registerValue(unnamed), PE_INSUFFICIENT_DATA);
    EXPECT_EQ(Colour::getFirst(), nullptr);
    {
        Colour red("Red");
        // Held in an optional so that it can be destroyed before its neighbours.
        std::optional<Colour> green(std::in_place, "Green");
        Colour blue("Blue");
        EXPECT_EQ(namesOf(descriptor), (Names{"Blue", "Green", "Red"}));
        // Registering a listed value again is refused like any other listed name.
        EXPECT_EQ(Colour::registerValue(*green), PE_DUPLICATE_NAME);
        // Green sits between Blue and Red, so this removes a value from the middle and Blue must
        // then link to Red.
        green.reset();
        EXPECT_EQ(namesOf(descriptor), (Names{"Blue", "Red"}));
        EXPECT_EQ(Colour::findByName("Green"), nullptr);
        // A value left out of the list comes in once registered under a free name.
        Colour second("Red");
        EXPECT_EQ(Colour::registerValue(second), PE_DUPLICATE_NAME);
        // The name may change here because the value is not listed, and "Green" is free again
        // since its first holder has gone.
        second.m_name = "Green";
        EXPECT_EQ(Colour::registerValue(second), PE_OK);
        // Position follows the time of registration, not of construction or name, so the newcomer
        // is at the front.
        EXPECT_EQ(namesOf(descriptor), (Names{"Green", "Blue", "Red"}));
    }
    // Leaving the scope destroys the values one by one, and each must unlink itself for the list
    // to end up empty.
    EXPECT_EQ(Colour::getFirst(), nullptr);
}

TEST(NamedSemantics, GettingValuesReplacesStorageOnlyWhenTheCountDiffers)
{
    const PNamedSemanticDescriptorForType<Colour> descriptor("Colour");
    std::optional<Colour> red(std::in_place, "Red");
    std::optional<Colour> green(std::in_place, "Green");

    PArray<void*> values;
    // Sized to match the two values, so getValues has no reason to allocate.
    ASSERT_EQ(values.resize(2), PE_OK);
    void* const* storage = values.getElements();
    EXPECT_EQ(descriptor.getValues(values), PE_OK);
    EXPECT_EQ(values.getElements(), storage);
    // The array follows the list, newest first.
    EXPECT_EQ(values[0], &*green);
    EXPECT_EQ(values[1], &*red);

    // Borrowed storage is left alone, even of the right size.
    void* borrowed[2] = {nullptr, nullptr};
    // Borrowed storage belongs to the caller, so the array must take storage of its own for the
    // values, as the untouched null in borrowed[0] confirms.
    ASSERT_EQ(values.setBorrowedStorage(borrowed, 2), PE_OK);
    EXPECT_EQ(descriptor.getValues(values), PE_OK);
    EXPECT_NE(values.getElements(), borrowed);
    EXPECT_FALSE(values.isBorrowed());
    EXPECT_EQ(values.getCount(), 2u);
    EXPECT_EQ(borrowed[0], nullptr);

    // An empty family empties the array.
    red.reset();
    green.reset();
    EXPECT_EQ(descriptor.getValues(values), PE_OK);
    EXPECT_EQ(values.getCount(), 0u);
    EXPECT_EQ(values.getElements(), nullptr);
}

TEST(NamedSemantics, ClustersStoreValuesByName)
{
    const PNamedSemanticDescriptor& descriptor = inputTypes();
    const char* text = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(descriptor.getUserFixupWriter()(PInputTypeSemantic::findByName("JoypadAxis"), &text, &length), PE_OK);
    EXPECT_STREQ(text, "JoypadAxis");
    // The length counts the terminator: ten letters and one more.
    EXPECT_EQ(length, 11u);

    // Starts at an unrelated address, so the test can tell that the lookup really wrote the
    // result.
    void* value = &length;
    // Succeeds with a length of 0, so the name is matched by its text up to the terminator.
    EXPECT_EQ(descriptor.resolveUserFixup(&value, "TouchPinch", 0, nullptr), PE_OK);
    EXPECT_EQ(value, PInputTypeSemantic::findByName("TouchPinch"));
    EXPECT_EQ(descriptor.resolveUserFixup(&value, "touchpinch", 11, nullptr), PE_NOT_FOUND);
    // A failed lookup clears the pointer and does not leave the previous value behind.
    EXPECT_EQ(value, nullptr);
}

TEST(NamedSemantics, DescriptorsAreListedWhileTheyExist)
{
    const auto& list = PNamedSemanticDescriptor::getDescriptorList();
    // Remembers whatever is in front now, since other descriptors may exist for the whole run.
    const auto* before = list.m_next;
    {
        const PNamedSemanticDescriptorForType<Colour> descriptor("Colour");
        // A new descriptor goes to the front and links to the former first one. Its destruction
        // must restore exactly that state.
        EXPECT_EQ(list.m_next, &descriptor);
        EXPECT_EQ(descriptor.m_next, before);
    }
    EXPECT_EQ(list.m_next, before);
}

TEST(NamedSemantics, DynamicFamiliesMakeUnknownValues)
{
    const PNamedSemanticDescriptorForDynamicType<Tag> descriptor("Tag");
    Tag known("Known");
    EXPECT_EQ(descriptor.findValueByName("Known"), &known);
    // Nothing is called "Fresh" yet, so the lookup itself creates the value through
    // findOrCreateByName.
    void* made = descriptor.findValueByName("Fresh");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(descriptor.getValueName(made), "Fresh");
    // The second lookup must find the value made by the first, not make another.
    EXPECT_EQ(descriptor.findValueByName("Fresh"), made);
    // A null name is answered with null and creates nothing.
    EXPECT_EQ(descriptor.findValueByName(nullptr), nullptr);
    EXPECT_EQ(namesOf(descriptor), (Names{"Fresh", "Known"}));
    // The tags go first, while the names they point to still exist. Clearing them also takes them
    // off the family list, which outlives this test.
    Tag::s_tags.clear();
    Tag::s_made.clear();
}

// "Red" appears twice with different values, and lookups are expected to give the first, 1. The -4
// checks that values stay signed.
const PEnumDescriptor::Entry kColours[] = {{"Red", 1}, {"Green", 2}, {"Blue", -4}, {"Red", 9}};

TEST(Enumerations, RegistrationListsOneEnumerationPerName)
{
    PEnumDescriptor colours("TestColours");
    PEnumDescriptor unnamed(nullptr);
    // Unlike the values above, an enumeration is not listed by construction alone.
    EXPECT_EQ(PEnumDescriptor::find("TestColours"), nullptr);
    colours.registerEnumeration(kColours, 4);
    unnamed.registerEnumeration(kColours, 4);
    EXPECT_EQ(PEnumDescriptor::find("TestColours"), &colours);
    // The unnamed one was registered last, so it would be in front had it been listed.
    EXPECT_EQ(PEnumDescriptor::getFirst(), &colours);
    EXPECT_EQ(PEnumDescriptor::find("testcolours"), nullptr);
    EXPECT_EQ(PEnumDescriptor::find(nullptr), nullptr);
    {
        // A second enumeration of the name gets its entries but stays out.
        PEnumDescriptor again("TestColours");
        // Takes only the first two of the four entries.
        again.registerEnumeration(kColours, 2);
        EXPECT_EQ(again.m_count, 2u);
        EXPECT_EQ(PEnumDescriptor::find("TestColours"), &colours);
        // Registering again only sets the entries.
        colours.registerEnumeration(kColours, 3);
        EXPECT_EQ(colours.m_count, 3u);
        EXPECT_EQ(PEnumDescriptor::getFirst(), &colours);
        // Linking it in a second time could make it point to itself and turn the list into a loop.
        EXPECT_EQ(colours.getNext(), nullptr);
    }

    // Enumeration descriptors are named values themselves, so the generic descriptor must find and
    // store them like any others.
    const PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PEnumDescriptor>();
    EXPECT_STREQ(descriptor.getName(), "PEnumDescriptor");
    EXPECT_EQ(descriptor.findValueByName("TestColours"), &colours);
    EXPECT_EQ(namesOf(descriptor), (Names{"TestColours"}));
    const char* text = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(descriptor.getUserFixupWriter()(&colours, &text, &length), PE_OK);
    EXPECT_STREQ(text, "TestColours");
    // Eleven letters and the terminator.
    EXPECT_EQ(length, 12u);
}

TEST(Enumerations, EnumeratorsAreFoundByExactName)
{
    PEnumDescriptor colours("TestColours");
    colours.setEntries(kColours, 4);
    const struct {
        const char* name;
        bool found;
        int32_t value;
    } cases[] = {{"Red", true, 1}, {"Blue", true, -4}, {"red", false, 0}, {"Purple", false, 0}, {nullptr, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        // Reset for each case, so a miss must leave 0 here and a value from the case before cannot
        // hide a mistake.
        int32_t value = 0;
        EXPECT_EQ(colours.getValue(c.name, &value), c.found);
        EXPECT_EQ(value, c.value);
    }
    int32_t value = 0;
    // With no entries set, the lookup must simply fail.
    EXPECT_FALSE(PEnumDescriptor("Empty").getValue("Red", &value));
}

TEST(Enumerations, ScriptsReadEnumeratorsByName)
{
    // Declared before the Lua state, so it is still there whenever the script reads from it.
    PEnumDescriptor colours("TestColours");
    colours.setEntries(kColours, 4);
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    // Must leave exactly one value on the stack, which lua_setglobal then pops. Anything extra
    // would shift the result positions read below.
    colours.pushToScript(state);
    lua_setglobal(state, "Colours");
    // Wrong case, a number as key and an unknown name must all read as nil and not raise an error,
    // which would make the chunk fail.
    const char* chunk = "return Colours.Green, Colours.Blue, Colours.red == nil, Colours[1] == nil, "
                        "Colours.Purple == nil";
    ASSERT_EQ(luaL_dostring(state, chunk), LUA_OK) << lua_tostring(state, -1);
    // The stack was empty before the chunk ran, so its five results lie at positions 1 to 5.
    EXPECT_EQ(lua_tonumberx(state, 1, nullptr), 2.0);
    EXPECT_EQ(lua_tonumberx(state, 2, nullptr), -4.0);
    EXPECT_TRUE(lua_toboolean(state, 3));
    EXPECT_TRUE(lua_toboolean(state, 4));
    EXPECT_TRUE(lua_toboolean(state, 5));
    lua_close(state);
}

} // namespace NamedSemanticTests
