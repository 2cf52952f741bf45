/*
 * Checks what the input module registers about its classes: parents, members, methods, in-place
 * construction and the array access that descriptors give. Most tests look a descriptor up by name
 * or by type, then compare it by address or walk its lists, so each class must have exactly one
 * descriptor. The later tests place a native action in a Lua state and check what its two index
 * methods hand to scripts, which errors they raise and what reading the action back yields.
 * Everything depends on the fixture's set-up, which registers the classes before a test body runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/input/PUtilityInputs.h"
#include "engine/testsupport/InputTestSupport.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using namespace Plinth::PInputs;
using namespace Plinth::Testing;
using Plinth::PScripting::PScriptAccessors::PObjectAccessor;

namespace {

using Kind = PInputSourceKind;
using SourceArray = PArray<PInputSource*, 4>;
using ActionArray = PArray<PInputAction*, 4>;

const PClassDescriptor* registered(const char* name) { return PNamespace::GetGlobalNamespace().getClassDescriptor(name); }

// Every member along the class chain, the class's own first.
std::vector<std::string> memberWalk(const PClassDescriptor* descriptor)
{
    std::vector<std::string> names;
    // Stops when getParent() returns null, so a null descriptor gives an empty list. The expected
    // lists below also show that PBase adds no members of its own.
    for (; descriptor; descriptor = descriptor->getParent()) {
        for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor->getDataMembers()))
            names.emplace_back(member->m_name);
    }
    return names;
}

std::vector<std::string> methodNames(const PClassDescriptor& descriptor)
{
    std::vector<std::string> names;
    // Unlike memberWalk(), this does not climb to the parent, so an empty result speaks for this
    // one class only.
    for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(descriptor.getMethods()))
        names.emplace_back(method->m_name);
    return names;
}

class PInputReflection : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The base class goes first because the input classes name PBase as their parent, and
        // initialiseClasses() runs once they are all registered. This set-up runs again for each
        // test in the same process, so these calls must stand repetition.
        PInternal::registerBaseClass();
        ASSERT_EQ(PUtilityInputs::instance().initialize(), PE_OK);
        PNamespace::initialiseClasses();
    }
};

TEST_F(PInputReflection, TheModuleRegistersEveryInputClassUnderItsParentAndTheSixVocabularies)
{
    const PClassDescriptor* source = registered("PInputSource");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->hasFlags(PClassDescriptor::Abstract));
    EXPECT_EQ(source->getParent(), &getClassDescriptorFor<PBase>());
    alignas(16) unsigned char block[256] = {};
    // The block is real and aligned, so the refusal comes from the class being abstract and not
    // from an unusable address.
    EXPECT_FALSE(source->constructInstance(block));
    // Casting the index relies on the kinds being numbered from 0 without gaps. A new kind is
    // covered here as soon as the count includes it.
    for (uint32_t index = 0; index < kInputSourceKindCount; ++index) {
        const PClassDescriptor* kind = registered(getInputSourceClassName(Kind(index)));
        ASSERT_NE(kind, nullptr) << getInputSourceClassName(Kind(index));
        EXPECT_EQ(kind, &getInputSourceDescriptor(Kind(index)));
        EXPECT_EQ(kind->getParent(), source);
        EXPECT_FALSE(kind->hasFlags(PClassDescriptor::Abstract));
    }
    // Array classes are found by their exact text: the element type with a space before the star,
    // and without the second template argument that the aliases above pass.
    for (const char* name : {"PInputAction", "PInputMap", "PArray<PInputSource *>", "PArray<PInputAction *>"}) {
        ASSERT_NE(registered(name), nullptr) << name;
        EXPECT_EQ(registered(name)->getParent(), &getClassDescriptorFor<PBase>()) << name;
    }
    for (const char* name : {"PInputAxisSemantic", "PInputChannelSemantic", "PInputJoypadButtonSemantic",
                             "PInputKeySemantic", "PInputMouseButtonSemantic", "PInputTypeSemantic"})
        EXPECT_NE(PType::findType(name), nullptr) << name;
}

TEST_F(PInputReflection, MembersAreRegisteredOncePerClassInOrder)
{
    using Names = std::vector<std::string>;
    // These four are shared by the source kinds. A pinch source adds none, so its walk is exactly
    // this list, while the mouse movements put their two modifiers in front.
    const Names common = {"m_typeSemantic", "m_id", "m_invert", "m_scale"};
    EXPECT_EQ(memberWalk(&getClassDescriptorFor<PInputSourceTouchPinch>()), common);
    Names mouseDelta = {"m_modifierButtonSemantic", "m_modifierKeySemantic"};
    mouseDelta.insert(mouseDelta.end(), common.begin(), common.end());
    for (Kind kind : {Kind::MouseDeltaX, Kind::MouseDeltaY, Kind::MouseDeltaWheel})
        EXPECT_EQ(memberWalk(&getInputSourceDescriptor(kind)), mouseDelta);
    // Own members come before inherited ones, so index 1 is the second member of the key class
    // itself.
    EXPECT_EQ(memberWalk(&getClassDescriptorFor<PInputSourceKey>())[1], "m_negativeKeySemantic");
    EXPECT_EQ(memberWalk(&getClassDescriptorFor<PInputAction>()), (Names{"m_name", "m_inputSources"}));
    EXPECT_EQ(memberWalk(&getClassDescriptorFor<PInputMap>()), (Names{"m_inputActions"}));
    EXPECT_EQ(memberWalk(&getClassDescriptorFor<SourceArray>()), (Names{"m_count", "m_els"}));

    const PClassDataMember* positive = getClassDescriptorFor<PInputSourceKey>().findDataMember("m_positiveKeySemantic");
    ASSERT_NE(positive, nullptr);
    // The member's type is the vocabulary's descriptor; that the member is a pointer to it is
    // recorded only in the flag checked next.
    EXPECT_EQ(positive->m_type, &getNamedSemanticDescriptorFor<PInputKeySemantic>());
    EXPECT_TRUE(positive->m_flags & PClassDataMember::IsPointer);
    const PClassDataMemberArray* sources = getClassDescriptorFor<PInputAction>().findDataMember("m_inputSources")->asArray();
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->m_arrayKind, PClassDataMember::PlinthArray);
    // The element type is the pointed-to class, and isPointerArray() supplies the missing star.
    // Code that handles elements has to read both.
    EXPECT_EQ(sources->getElementType(), &getClassDescriptorFor<PInputSource>());
    EXPECT_TRUE(sources->isPointerArray());

    // A second start builds nothing twice.
    ASSERT_EQ(PUtilityInputs::instance().initialize(), PE_OK);
    // Had the second initialize() registered the members again, the walk would return more than
    // two names.
    EXPECT_EQ(memberWalk(&getClassDescriptorFor<PInputAction>()).size(), 2u);
    EXPECT_EQ(methodNames(getClassDescriptorFor<PInputAction>()), (Names{"getInputAt", "getInputType"}));
}

TEST_F(PInputReflection, TheActionsMethodsTakeAnIndexAndNameTheirResults)
{
    const PClassDescriptor& action = getClassDescriptorFor<PInputAction>();
    const PCaller* inputAt = action.findMethod("getInputAt")->m_caller;
    const PCaller* inputType = action.findMethod("getInputType")->m_caller;
    // The declared result is only PBase*, yet a script receives the source as its own kind. The
    // exact class therefore comes from the object and not from this signature.
    EXPECT_EQ(inputAt->getReturnType(), makeTypeWord(&getClassDescriptorFor<PBase>(), true));
    EXPECT_EQ(inputType->getReturnType(), makeTypeWord(&getClassDescriptorFor<PClassDescriptor>(), true));
    for (const PCaller* caller : {inputAt, inputType}) {
        // The object itself is the first argument and the index the second. A zero word ends the
        // list, so a reader must stop there.
        const PTypeWord* arguments = caller->getArgumentTypes();
        EXPECT_EQ(arguments[0], makeTypeWord(&action, true));
        EXPECT_EQ(arguments[1], makeTypeWord(getTypeFor<uint32_t>(), false));
        EXPECT_EQ(arguments[2], 0u);
    }
    for (const char* name : {"PInputMap", "PInputSourceKey"})
        EXPECT_TRUE(methodNames(*registered(name)).empty()) << name;
}

TEST_F(PInputReflection, InstancesBuiltInPlaceHoldTheirDefaults)
{
    alignas(16) unsigned char block[256];
    for (uint32_t index = 0; index < kInputSourceKindCount; ++index) {
        const PClassDescriptor& descriptor = getInputSourceDescriptor(Kind(index));
        SCOPED_TRACE(descriptor.getName());
        // The fill makes a forgotten field visible: an m_id the constructor did not set would read
        // 0xCDCDCDCD, whereas a zeroed block would pass for the default.
        memset(block, 0xCD, sizeof block);
        ASSERT_TRUE(descriptor.constructInstance(block));
        const auto* source = reinterpret_cast<const PInputSource*>(block);
        EXPECT_EQ(source->getClass(), &descriptor);
        EXPECT_EQ(source->m_typeSemantic, getInputTypeOf(Kind(index)));
        EXPECT_EQ(source->m_id, 0u);
        EXPECT_FALSE(source->m_invert);
        EXPECT_EQ(source->m_scale, 1.0f);
        if (Kind(index) == Kind::MouseButton) {
            EXPECT_EQ(reinterpret_cast<const PInputSourceMouseButton*>(block)->m_mouseButtonSemantic,
                      mouseButton("Empty"));
        }
        // Construction takes the start of the block, but these two calls take the address of the
        // PBase part inside it, hence the added offset.
        EXPECT_EQ(descriptor.scriptIndex(block + descriptor.getOffsetToBase(), m_state, "m_id"), -1);
        EXPECT_TRUE(descriptor.destructInstance(block + descriptor.getOffsetToBase()));
    }
    // The block still has the bytes of the last source in it, so the null name and the zero count
    // must be written by the action's constructor.
    const PClassDescriptor& action = getClassDescriptorFor<PInputAction>();
    ASSERT_TRUE(action.constructInstance(block));
    EXPECT_EQ(reinterpret_cast<PInputAction*>(block)->getName(), nullptr);
    EXPECT_EQ(reinterpret_cast<PInputAction*>(block)->getInputCount(), 0u);
    EXPECT_TRUE(action.destructInstance(block + action.getOffsetToBase()));
}

TEST_F(PInputReflection, ArrayMembersResizeAndBorrowThroughTheirDescriptors)
{
    PInputAction action("HELD");
    ASSERT_EQ(action.addInputSource(PInputSourceKey(key("Key_H"))), PE_OK);
    ASSERT_EQ(action.addInputSource(PInputSourceKey(key("Key_J"))), PE_OK);
    // Kept to show that growing the array moves no source, and needed later to free both by hand.
    PInputSource* first = action.getSource(0);
    PInputSource* second = action.getSource(1);
    const PClassDataMemberArray* sources = getClassDescriptorFor<PInputAction>().findDataMember("m_inputSources")->asArray();
    PBase* base = &action;
    EXPECT_EQ(sources->setElementCount(base, 2), PE_OK);
    // The descriptor returns the array's live storage and not a copy, so writes through it would
    // change the action.
    EXPECT_EQ(sources->getElements(base), static_cast<void*>(action.m_inputSources.getElements()));
    // Growing from 2 to 4 keeps the existing pointers and sets the new slots to null, so they can
    // be tested before use.
    ASSERT_EQ(sources->setElementCount(base, 4), PE_OK);
    EXPECT_EQ(sources->getElementCount(base), 4u);
    EXPECT_EQ(action.getSource(0), first);
    EXPECT_EQ(action.getSource(1), second);
    EXPECT_EQ(action.getSource(2), nullptr);
    EXPECT_EQ(action.getSource(3), nullptr);

    // Adopted storage stays its lender's: the action frees neither it nor its sources.
    PInputSourceKey lent[3];
    // The sources and the table of pointers are locals declared after the action, so they go out
    // of scope before its destructor runs. That destructor must leave borrowed storage alone.
    PInputSource* block[3] = {&lent[0], &lent[1], &lent[2]};
    // A negative count is refused before anything is replaced. The array still holds its four
    // slots at this point.
    EXPECT_EQ(sources->setElements(base, block, -1), PE_INVALID_ARGUMENT);
    // Adopting other storage does not delete the old sources, so the test does. From here until
    // setElements() the array points at freed objects and must not be read.
    delete first;
    delete second;
    ASSERT_EQ(sources->setElements(base, block, 3), PE_OK);
    EXPECT_EQ(sources->getElementCount(base), 3u);
    EXPECT_TRUE(action.m_inputSources.isBorrowed());

    SourceArray container;
    const PClassDataMemberArray* elements = getClassDescriptorFor<SourceArray>().findDataMember("m_els")->asArray();
    // Here the member is the container's own element pointer, not a whole array inside another
    // class. It cannot be resized, and it accepts the -1 that the action's member refused, leaving
    // the count at 0.
    EXPECT_EQ(elements->setElementCount(&container, 2), PE_UNSUPPORTED);
    EXPECT_EQ(elements->setElements(&container, block, -1), PE_OK);
    EXPECT_EQ(container.getCount(), 0u);
    ASSERT_EQ(elements->setElements(&container, block, 3), PE_OK);
    EXPECT_EQ(elements->getElementCount(&container), 3u);
    EXPECT_TRUE(getClassDescriptorFor<SourceArray>().destructInstance(&container));
    EXPECT_EQ(container.getCount(), 0u);
    EXPECT_EQ(container.getElements(), nullptr);
    // Destroying the container cleared its own pointer and count but left the lent table as it
    // was.
    EXPECT_EQ(block[2], &lent[2]);
}

class PInputActionScript : public PInputReflection {
protected:
    void SetUp() override
    {
        PInputReflection::SetUp();
        ASSERT_EQ(m_action.addInputSource(PInputSourceKey(key("Key_W"), key("Key_S"))), PE_OK);
        // Appended straight to the array to get a slot that is within range but empty. The action
        // then has 2 sources by count, and only index 0 holds one.
        ASSERT_EQ(m_action.m_inputSources.append(nullptr), PE_OK);
        // Scripts work on m_action itself and not on a copy, which is why the tests can compare
        // addresses with getSource(0).
        setGlobal("action", &m_action, getClassDescriptorFor<PInputAction>());
    }

    // The script global, popped by the body.
    std::optional<std::string> readGlobal(const char* name, std::function<void(lua_State*)> body)
    {
        // The value is on the stack when the body starts. The result is std::nullopt on success,
        // or the error text if the body raised one.
        lua_getglobal(m_state, name);
        return protectedCall(std::move(body));
    }

    PInputAction m_action{"MOVE"};
};

TEST_F(PInputActionScript, ASourceComesBackAsAnObjectOfItsOwnKind)
{
    ASSERT_EQ(run("source = action:getInputAt(0)"), std::nullopt);
    EXPECT_EQ(readGlobal("source",
                         [&](lua_State* state) {
                             EXPECT_EQ(PObjectAccessor<PInputSourceKey*>::Get(state), m_action.getSource(0));
                         }),
              std::nullopt);
    // Asking for a sibling class raises a script error that names both types, while asking for the
    // parent class, as below, succeeds.
    EXPECT_EQ(readGlobal("source", [](lua_State* state) { PObjectAccessor<PInputSourceMouseButton*>::Get(state); }),
              "Object pointer obtained from script was of type \"PInputSourceKey\" when an object of type "
              "\"PInputSourceMouseButton\" was required.\n");
    EXPECT_EQ(readGlobal("source",
                         [&](lua_State* state) {
                             EXPECT_EQ(PObjectAccessor<PInputSource*>::Get(state), m_action.getSource(0));
                         }),
              std::nullopt);
    // The index is passed as a string and converted to a number, so '0' reaches the first source.
    EXPECT_EQ(evaluate("action:getInputAt('0').m_id"), 0.0);

    ASSERT_EQ(run("kind = action:getInputType(0)"), std::nullopt);
    EXPECT_EQ(readGlobal("kind",
                         [](lua_State* state) {
                             EXPECT_EQ(&PObjectAccessor<PClassDescriptor&>::Get(state),
                                       &getClassDescriptorFor<PInputSourceKey>());
                         }),
              std::nullopt);
    // An empty slot arrives as nil without an error, unlike getInputType(1) in the next test. The
    // and/or turns the comparison into a number for evaluate().
    EXPECT_EQ(evaluate("action:getInputAt(1) == nil and 1 or 0"), 1.0);
}

TEST_F(PInputActionScript, AnIndexPastTheSourcesOrAnEmptySlotIsAScriptErrorNamingIt)
{
    struct Case {
        const char* chunk;
        const char* error;
    };
    // Index 2 is the first one out of range, because the empty slot counts. A script's -1 becomes
    // the unsigned 4294967295 before the check, so the same upper bound catches it. The last case
    // has its own message: the index is valid, but there is no source whose class could be
    // returned.
    const Case cases[] = {
        {"action:getInputAt(2)", "Input index 2 is out of range: action \"MOVE\" has 2 input sources"},
        {"action:getInputType(7)", "Input index 7 is out of range: action \"MOVE\" has 2 input sources"},
        {"action:getInputAt(-1)", "Input index 4294967295 is out of range: action \"MOVE\" has 2 input sources"},
        {"action:getInputType(1)", "Input index 1 of action \"MOVE\" holds no input source"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> error = run(c.chunk);
        ASSERT_NE(error, std::nullopt) << c.chunk;
        // Only a part of the message is matched, so the script layer may add text around it.
        EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    }
    // Native callers get null instead.
    EXPECT_EQ(m_action.getInputAt(2), nullptr);
    EXPECT_EQ(m_action.getInputType(1), nullptr);
}

TEST_F(PInputActionScript, AnActionReadFromAScriptIsACopyOwningItsOwnSources)
{
    // Starts with another name, so the later check proves that it was overwritten.
    PInputAction copy("OLD");
    lua_getglobal(m_state, "action");
    EXPECT_EQ(protectedCall([&](lua_State* state) {
                  getClassDescriptorFor<PInputAction>().getValueFromScriptContext(state, &copy);
              }),
              std::nullopt);
    EXPECT_STREQ(copy.getName(), "MOVE");
    ASSERT_EQ(copy.getInputCount(), 2u);
    // Each action needs its own source object; with a shared pointer, both would own the same one.
    // The empty slot is copied as null and not dropped, so indices stay the same.
    EXPECT_NE(copy.getSource(0), m_action.getSource(0));
    EXPECT_EQ(copy.getSource(0)->getKind(), Kind::Key);
    EXPECT_EQ(copy.getSource(1), nullptr);
}

} // namespace
