/*
 * Checks the named value families: which values each one lists, their numbers, and how lookup,
 * registration and cluster loading treat names. Values sit in one list per family, reached either
 * through static calls on the type or through the family's PNamedSemanticDescriptor, and the tests
 * compare both routes. Input values enter their list on construction, annotation semantics only
 * through registerValue, and trigger types can also be made by a lookup. The lists are shared by
 * all tests, so a test that adds a value has to take it out again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/vocabulary/PAnnotationSemantic.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/core/vocabulary/PLODTypes.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;
using namespace Plinth::PInputs;
using Plinth::PGameplay::PLocatorShapeType;
using Plinth::PGameplay::PTriggerType;

namespace SemanticVocabularyTests {

using Testing::Names;
using Testing::namesOf;

// The listed values of a coded family with their numbers, in list order.
template <class T>
std::vector<std::pair<std::string, int32_t>> codesOf()
{
    // Walks the family's own list rather than the descriptor, because the number is known to the
    // concrete type only.
    std::vector<std::pair<std::string, int32_t>> codes;
    for (const T* value = T::getFirst(); value; value = value->getNext())
        codes.emplace_back(value->getName(), value->getValue());
    return codes;
}

TEST(SemanticVocabulary, EachFamilyListsItsValuesOnceUnderItsDescriptor)
{
    // A null last name or an empty head skips that check for the family. The counts fit together:
    // 97 keys, 44 pad buttons and 4 mouse buttons make 145, and since "Empty" occurs in all three
    // but is listed once as a channel, 143 channels remain.
    const struct Family {
        PNamedSemanticDescriptor& descriptor;
        const char* name;
        size_t valueSize;
        size_t count;
        Names head; // the first listed values
        const char* last;
    } families[] = {
        {getNamedSemanticDescriptorFor<PInputKeySemantic>(), "PInputKeySemantic", sizeof(PInputKeySemantic), 97,
         {"Key_A", "Key_B"}, "Empty"},
        {getNamedSemanticDescriptorFor<PInputJoypadButtonSemantic>(), "PInputJoypadButtonSemantic",
         sizeof(PInputJoypadButtonSemantic), 44,
         {"Button_0", "Button_Square", "Button_X", "Button_1", "Button_Cross", "Button_A"}, "Empty"},
        {getNamedSemanticDescriptorFor<PInputMouseButtonSemantic>(), "PInputMouseButtonSemantic",
         sizeof(PInputMouseButtonSemantic), 4, {"Button_LeftMB", "Button_MiddleMB", "Button_RightMB", "Empty"},
         "Empty"},
        {getNamedSemanticDescriptorFor<PInputAxisSemantic>(), "PInputAxisSemantic", sizeof(PInputAxisSemantic), 10,
         {"Gyro", "ZAxis_2", "YAxis_2"}, "XAxis_0"},
        {getNamedSemanticDescriptorFor<PInputChannelSemantic>(), "PInputChannelSemantic",
         sizeof(PInputChannelSemantic), 143, {}, nullptr},
        {getNamedSemanticDescriptorFor<PLOD::PLODMetricType>(), "PLODMetricType", sizeof(PLOD::PLODMetricType), 3,
         {"ScreenSize", "DistanceToBoundBox", "DistanceToNode"}, "DistanceToNode"},
        {getNamedSemanticDescriptorFor<PLOD::PLODBlendType>(), "PLODBlendType", sizeof(PLOD::PLODBlendType), 2,
         {"Time", "Distance"}, "Distance"},
        {getNamedSemanticDescriptorFor<PLocatorShapeType>(), "PLocatorShapeType", sizeof(PLocatorShapeType), 3,
         {"Plane", "Cube", "Cross"}, "Cross"},
        {getNamedSemanticDescriptorFor<PTriggerType>(), "PTriggerType", sizeof(PTriggerType), 1, {"UnsetTrigger"},
         "UnsetTrigger"},
        // "WriteMask" exists but is never listed.
        {getNamedSemanticDescriptorFor<PAnnotationSemantic>(), "PAnnotationSemantic", sizeof(PAnnotationSemantic), 0,
         {}, nullptr},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        const PNamedSemanticDescriptor& descriptor = family.descriptor;
        EXPECT_STREQ(descriptor.getName(), family.name);
        EXPECT_EQ(descriptor.getSize(), family.valueSize);
        EXPECT_EQ(descriptor.asNamedSemanticDescriptor(), &descriptor);
        const Names names = namesOf(descriptor);
        EXPECT_EQ(names.size(), family.count);
        // A set drops repeated names, so equal sizes mean that no name is listed twice.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        // Must stop the test on a short list, because the next line would otherwise step past its
        // end.
        ASSERT_GE(names.size(), family.head.size());
        EXPECT_EQ(Names(names.begin(), names.begin() + family.head.size()), family.head);
        if (family.last) {
            EXPECT_EQ(names.back(), family.last);
        }
        // Goes from name to value and back, which fails if a lookup lands on another entry of the
        // same family.
        for (const std::string& name : names)
            EXPECT_STREQ(descriptor.getValueName(descriptor.findValueByName(name.c_str())), name.c_str());
    }
}

TEST(SemanticVocabulary, InputNamesCarryTheirNumbers)
{
    // Stands for a name the family does not list. It cannot be 0, which is the number of "Empty".
    constexpr int32_t None = -1;
    // Several pad names may share a number: "Button_0", "Button_Square" and "Button_X" are all 11.
    // The last two rows lie just past the existing names and must be found nowhere.
    const struct Case {
        const char* name;
        int32_t key;
        int32_t joypad;
        int32_t mouse;
        int32_t axis;
    } cases[] = {
        {"Empty", 0, 0, 0, None},
        {"Key_A", 28, None, None, None},
        {"Key_Z", 53, None, None, None},
        {"Key_1", 54, None, None, None},
        {"Key_9", 62, None, None, None},
        {"Key_0", 63, None, None, None},
        {"Key_Escape", 64, None, None, None},
        {"Key_F1", 65, None, None, None},
        {"Key_F12", 76, None, None, None},
        {"Key_Enter", 77, None, None, None},
        {"Key_Slash", 90, None, None, None},
        {"Key_Delete", 100, None, None, None},
        {"Key_Numpad_1", 101, None, None, None},
        {"Key_Numpad_0", 110, None, None, None},
        {"Key_Numpad_Slash", 111, None, None, None},
        {"Key_Left_Control", 117, None, None, None},
        {"Key_AccentGrave", 123, None, None, None},
        {"Button_0", None, 11, None, None},
        {"Button_Square", None, 11, None, None},
        {"Button_X", None, 11, None, None},
        {"Button_A", None, 12, None, None},
        {"Button_Cross", None, 12, None, None},
        {"Button_Back", None, 19, None, None},
        {"Button_Start", None, 20, None, None},
        {"Button_LS", None, 21, None, None},
        {"Button_15", None, 26, None, None},
        {"Button_Left", None, 26, None, None},
        {"Button_LeftMB", None, None, 11, None},
        {"Button_MiddleMB", None, None, 12, None},
        {"Button_RightMB", None, None, 13, None},
        {"XAxis_0", None, None, None, 1},
        {"ZAxis_2", None, None, None, 9},
        {"Gyro", None, None, None, 10},
        {"Key_Numpad_10", None, None, None, None},
        {"Button_16", None, None, None, None},
    };
    // Generic because each family has its own value type. A failed lookup gives null, which is
    // turned into None before it could be dereferenced.
    const auto codeOf = [](const auto* value) { return value ? value->getValue() : None; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeOf(PInputKeySemantic::findByName(c.name)), c.key);
        EXPECT_EQ(codeOf(PInputJoypadButtonSemantic::findByName(c.name)), c.joypad);
        EXPECT_EQ(codeOf(PInputMouseButtonSemantic::findByName(c.name)), c.mouse);
        EXPECT_EQ(codeOf(PInputAxisSemantic::findByName(c.name)), c.axis);
        // A channel is any key or button; axes are not channels.
        const int32_t channel = c.key != None ? c.key : c.joypad != None ? c.joypad : c.mouse;
        EXPECT_EQ(codeOf(PInputChannelSemantic::findByName(c.name)), channel);
    }
}

TEST(SemanticVocabulary, InputFamiliesAgreeOnEveryName)
{
    const auto keys = codesOf<PInputKeySemantic>();
    const auto joypad = codesOf<PInputJoypadButtonSemantic>();
    const auto mouse = codesOf<PInputMouseButtonSemantic>();
    const auto channels = codesOf<PInputChannelSemantic>();

    // Keys are listed by rising number, one key per number from 28 to 123, "Empty" last.
    ASSERT_EQ(keys.size(), 97u);
    // The first 96 entries run from 28 to 28 + 95 = 123 without a gap. Inserting a key in the
    // middle would shift every number behind it.
    for (size_t i = 0; i < 96; ++i)
        EXPECT_EQ(keys[i].second, int32_t(28 + i)) << keys[i].first;
    EXPECT_EQ(keys.back().first, "Empty");
    EXPECT_EQ(keys.back().second, 0);

    // Every pad number has its plain "Button_N" name, first of its row.
    for (int32_t code = 11; code <= 26; ++code) {
        // The index in the name counts from 0 while the numbers start at 11, so 11 gives
        // "Button_0" and 26 gives "Button_15".
        const PInputJoypadButtonSemantic* plain =
            PInputJoypadButtonSemantic::findByName(("Button_" + std::to_string(code - 11)).c_str());
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->getValue(), code);
    }

    // Channels are exactly the union of the three button families, with the same numbers.
    using NamedCodes = std::set<std::pair<std::string, int32_t>>;
    // A set of name and number pairs: the "Empty" entries of the three families fall together
    // because their number is 0 everywhere. If one family gave it another number, the union would
    // grow and the comparison would fail.
    NamedCodes buttons(keys.begin(), keys.end());
    buttons.insert(joypad.begin(), joypad.end());
    buttons.insert(mouse.begin(), mouse.end());
    EXPECT_EQ(NamedCodes(channels.begin(), channels.end()), buttons);
    // The set comparison alone would hide a channel listed twice; comparing the length of the list
    // as well reveals it.
    EXPECT_EQ(channels.size(), buttons.size());
}

TEST(SemanticVocabulary, LookupsAreExactAndCaseSensitive)
{
    const PNamedSemanticDescriptor& keys = getNamedSemanticDescriptorFor<PInputKeySemantic>();
    // The cast gives the null the same type as the literals, without which the type of the list
    // could not be deduced. Wrong case, a trailing blank, a bare prefix, an empty text and null
    // must all find nothing.
    for (const char* name : {"key_a", "KEY_A", "Key_A ", "Key_", "", static_cast<const char*>(nullptr)}) {
        // The trace needs printable text, so the null case gets a substitute.
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(PInputKeySemantic::findByName(name), nullptr);
        EXPECT_EQ(keys.findValueByName(name), nullptr);
    }
    EXPECT_EQ(PLOD::PLODBlendType::findByName("time"), nullptr);
    EXPECT_EQ(PLocatorShapeType::findByName("cube"), nullptr);
    EXPECT_EQ(keys.getValueName(nullptr), nullptr);
}

TEST(SemanticVocabulary, ASecondValueOfAListedNameStaysOut)
{
    PInputKeySemantic* first = PInputKeySemantic::findByName("Key_A");
    ASSERT_NE(first, nullptr);
    const Names before = namesOf(getNamedSemanticDescriptorFor<PInputKeySemantic>());
    {
        // The constructor tries to list the value, but the name is taken, so the object exists
        // outside the list. An explicit registration then reports the duplicate.
        PInputKeySemantic second("Key_A", 99);
        EXPECT_EQ(PInputKeySemantic::findByName("Key_A"), first);
        EXPECT_EQ(PInputKeySemantic::findByName("Key_A")->getValue(), 28);
        EXPECT_EQ(PInputKeySemantic::registerValue(second), PE_DUPLICATE_NAME);
        EXPECT_EQ(namesOf(getNamedSemanticDescriptorFor<PInputKeySemantic>()), before);
    }
    // A name can be new in one family although another lists it.
    {
        // Constructing the value is enough to list it, since names have to be unique only within a
        // family. Its destructor takes it out again at the end of the block.
        PInputAxisSemantic axis("Key_A", 11);
        EXPECT_EQ(PInputAxisSemantic::findByName("Key_A"), &axis);
        EXPECT_EQ(PInputKeySemantic::findByName("Key_A"), first);
    }
    EXPECT_EQ(PInputAxisSemantic::findByName("Key_A"), nullptr);
    // Read after both blocks: destroying the unlisted second "Key_A" must not have removed the
    // listed one.
    EXPECT_EQ(namesOf(getNamedSemanticDescriptorFor<PInputKeySemantic>()), before);
}

TEST(SemanticVocabulary, ClustersStoreInputValuesByName)
{
    const PNamedSemanticDescriptor& axes = getNamedSemanticDescriptorFor<PInputAxisSemantic>();
    const char* text = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(axes.getUserFixupWriter()(PInputAxisSemantic::findByName("Gyro"), &text, &length), PE_OK);
    EXPECT_STREQ(text, "Gyro");
    // The length includes the terminating zero: four letters and one more byte.
    EXPECT_EQ(length, 5u);

    const PNamedSemanticDescriptor& joypad = getNamedSemanticDescriptorFor<PInputJoypadButtonSemantic>();
    void* value = nullptr;
    // The length passed in counts the terminator too, so the 12 characters of "Button_Cross" go in
    // as 13.
    EXPECT_EQ(joypad.resolveUserFixup(&value, "Button_Cross", 13, nullptr), PE_OK);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(static_cast<PInputJoypadButtonSemantic*>(value)->getValue(), 12);
    EXPECT_EQ(joypad.resolveUserFixup(&value, "Button_LeftMB", 14, nullptr), PE_NOT_FOUND);
    // A failed lookup also overwrites the result, which still held the pad button from the call
    // before. Callers cannot rely on an old value surviving.
    EXPECT_EQ(value, nullptr);
}

TEST(SemanticVocabulary, TheWriteMaskSemanticIsNeverListed)
{
    const PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PAnnotationSemantic>();
    EXPECT_STREQ(PAnnotationSemantic::getWriteMask().getName(), "WriteMask");
    EXPECT_EQ(descriptor.findValueByName("WriteMask"), nullptr);
    EXPECT_EQ(PAnnotationSemantic::findByName("WriteMask"), nullptr);

    // A semantic enters the list only when registered.
    PAnnotationSemantic range("Range");
    // Unlike the input values, constructing this semantic did not list it.
    EXPECT_EQ(PAnnotationSemantic::getFirst(), nullptr);
    EXPECT_EQ(PAnnotationSemantic::registerValue(range), PE_OK);
    EXPECT_EQ(descriptor.findValueByName("Range"), &range);
    // A value without a name is refused with a code of its own, different from the one for a
    // duplicate.
    PAnnotationSemantic unnamed(nullptr);
    EXPECT_EQ(PAnnotationSemantic::registerValue(unnamed), PE_INSUFFICIENT_DATA);
    // Needed before range goes out of scope, and it leaves the family empty, as the table of
    // families expects. Unregistering a value that is no longer listed also answers PE_OK, so
    // callers may repeat it.
    EXPECT_EQ(PAnnotationSemantic::unregisterValue(range), PE_OK);
    EXPECT_EQ(PAnnotationSemantic::unregisterValue(range), PE_OK);
    EXPECT_EQ(descriptor.findValueByName("Range"), nullptr);
}

class TriggerTypes : public ::testing::Test {
protected:
    // Values made by a lookup stay in the shared list until they are released. Without this, names
    // made in one test would appear in the exact lists expected by the next.
    void TearDown() override { PTriggerType::releaseDynamicTypes(); }

    static const PNamedSemanticDescriptor& descriptor() { return getNamedSemanticDescriptorFor<PTriggerType>(); }
};

TEST_F(TriggerTypes, AFirstUseOfANameMakesTheValue)
{
    PTriggerType* unset = PTriggerType::findByName("UnsetTrigger");
    ASSERT_NE(unset, nullptr);
    EXPECT_FALSE(unset->isCreatedAtRunTime());

    PTriggerType* a = PTriggerType::findOrCreateByName("base");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isCreatedAtRunTime());
    // Case is ignored when finding; the value keeps the name as first given.
    EXPECT_EQ(PTriggerType::findOrCreateByName("BASE"), a);
    EXPECT_STREQ(a->getName(), "base");
    // Even a plain search through this descriptor makes a missing value, unlike
    // PTriggerType::findByName, so use it with care when only asking whether a name exists.
    PTriggerType* b = static_cast<PTriggerType*>(descriptor().findValueByName("Foul"));
    ASSERT_NE(b, nullptr);
    // New values go to the front, so the newest comes first and the built-in one last.
    EXPECT_EQ(namesOf(descriptor()), (Names{"Foul", "base", "UnsetTrigger"}));

    // find ignores case and findByName does not, yet neither makes a value. findOrCreateByName
    // follows the looser rule, so "unsettrigger" leads to the existing value instead of a second
    // one.
    EXPECT_EQ(PTriggerType::find("unsettrigger"), unset);
    EXPECT_EQ(PTriggerType::findByName("unsettrigger"), nullptr);
    EXPECT_EQ(PTriggerType::findOrCreateByName("unsettrigger"), unset);
    EXPECT_EQ(PTriggerType::find(nullptr), nullptr);
    EXPECT_EQ(descriptor().findValueByName(nullptr), nullptr);

    // A label read from a cluster is made like any other first use.
    void* loaded = nullptr;
    EXPECT_EQ(descriptor().resolveUserFixup(&loaded, "Pitch", 6, nullptr), PE_OK);
    EXPECT_EQ(loaded, PTriggerType::findByName("Pitch"));
    // "Pitch", "Foul", "base" and "UnsetTrigger"; the lookups with null added nothing.
    EXPECT_EQ(namesOf(descriptor()).size(), 4u);

    // Stopping the gameplay module drops every made value.
    PTriggerType::releaseDynamicTypes();
    EXPECT_EQ(namesOf(descriptor()), (Names{"UnsetTrigger"}));
    EXPECT_EQ(PTriggerType::find("base"), nullptr);
}

TEST_F(TriggerTypes, NamesThatCannotBeStoredMakeNoValue)
{
    // The limit lies between these two: 63 characters are accepted and 64 are refused.
    const std::string longest(63, 'x');
    const std::string tooLong(64, 'y');
    PTriggerType* kept = PTriggerType::findOrCreateByName(longest.c_str());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getName(), longest);
    EXPECT_EQ(PTriggerType::findOrCreateByName(tooLong.c_str()), nullptr);
    // Starts as its own address, so the null found afterwards must have been written by the failed
    // call.
    void* loaded = &loaded;
    // 65 is the 64 characters plus the terminator. Loading from a cluster meets the same limit as
    // a direct lookup and reports it as not found.
    EXPECT_EQ(descriptor().resolveUserFixup(&loaded, tooLong.c_str(), 65, nullptr), PE_NOT_FOUND);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(namesOf(descriptor()), (Names{longest, "UnsetTrigger"}));
}

TEST_F(TriggerTypes, RegisteringRefusesUnnamedAndListedValues)
{
    PTriggerType unnamed(nullptr, false);
    EXPECT_EQ(PTriggerType::registerValue(unnamed), PE_INSUFFICIENT_DATA);
    PTriggerType again("UnsetTrigger", false);
    // The listed "UnsetTrigger" keeps its place, as the list checked at the end shows.
    EXPECT_EQ(PTriggerType::registerValue(again), PE_DUPLICATE_NAME);
    // Another case is another name for registration.
    PTriggerType lower("unsettrigger", false);
    EXPECT_EQ(PTriggerType::findByName("unsettrigger"), &lower);
    // Both spellings are listed side by side, because registration compares names exactly while
    // find and findOrCreateByName ignore case.
    EXPECT_EQ(namesOf(descriptor()), (Names{"unsettrigger", "UnsetTrigger"}));
}

} // namespace SemanticVocabularyTests
