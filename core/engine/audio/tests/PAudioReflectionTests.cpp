/*
 * Checks what the audio module registers for reflection and how scripts and descriptors use it.
 * The fixture registers the base and vector classes, then the audio module, and initialises the
 * classes before a test looks at them. The tests then compare the descriptors with a table, reach
 * native objects from scripts as globals, and build and destroy objects in raw storage through
 * their descriptors. Script results come back as numbers, so a PResult is compared as a double.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/PAudioBank.h"
#include "engine/audio/PAudioEmitterComponent.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioInterface.h"
#include "engine/audio/PAudioListenerComponent.h"
#include "engine/audio/PUtilityAudio.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "engine/audio/tests/AudioFixtures.h"

namespace Plinth::Testing {
namespace {

using namespace PAudio;

// Keeps the list's order, so comparing the result with a table row checks the order of
// registration as well as the names.
std::vector<std::string> memberNames(const PClassDescriptor::MemberList& members)
{
    std::vector<std::string> names;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(members))
        names.emplace_back(member->m_name);
    return names;
}

class AudioReflectionTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        resetSilentLibrary();
        // PBase and the vector classes go first: audio classes name PBase as their parent, and
        // setListener3DAttributes takes vectors. initialiseClasses follows the last registration
        // so that it covers the audio classes too.
        PInternal::registerBaseClass();
        registerVectormathClasses();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // half-registered module.
        ASSERT_EQ(PUtilityAudio::instance().initialize(), PE_OK);
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        // Runs for every test, whether it started the interface or not; without an event system
        // shutdown has nothing to release and answers PE_OK.
        PAudioInterface::GetInstance().shutdown();
        FMOD::Testing::reset();
        ScriptTest::TearDown();
    }
};

TEST_F(AudioReflectionTest, TheModuleRegistersItsClassesUnderTheirParentsWithMembersAndMethodsInOrder)
{
    struct Case {
        const char* name;
        const char* parent;
        std::vector<std::string> members;
        std::vector<std::string> methods;
    };
    // Each row lists only what the class itself declares: PAudioBank shows m_eventNames alone,
    // although its parent adds four more members.
    const Case cases[] = {
        {"PAudioInterfaceBase", "PBase", {}, {}},
        {"PAudioInterfaceFMOD", "PAudioInterfaceBase", {}, {}},
        {"PAudioInterface", "PAudioInterfaceFMOD", {}, {"setNumListeners", "setListener3DAttributes", "update"}},
        {"PAudioBankBase", "PBase", {}, {}},
        {"PAudioBankFMOD", "PAudioBankBase", {"m_fileType", "m_name", "m_streamPath", "m_data"}, {}},
        {"PAudioBank", "PAudioBankFMOD", {"m_eventNames"}, {"registerBank", "unregisterBank"}},
        {"PAudioEventBase", "PBase", {}, {}},
        {"PAudioEventFMOD", "PAudioEventBase", {}, {}},
        {"PAudioEvent", "PAudioEventFMOD", {}, {"release", "play", "stop", "kill", "pause", "setVolume", "set3DAttributes"}},
        {"PAudioEmitterComponent",
         "PComponent",
         {"m_audioBank", "m_audioEvent", "m_audioEventName", "m_audioEventNameList"},
         {"setAudioBank", "getAudioBank", "getEvent", "play", "playOneShot", "stop", "pause", "resume", "isPlaying"}},
        {"PAudioListenerComponent", "PComponent", {"m_listenerID"}, {"setListenerID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = globalNamespace()->getClassDescriptor(c.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        EXPECT_EQ(memberNames(descriptor->getDataMembers()), c.members);
        EXPECT_EQ(memberNames(descriptor->getMethods()), c.methods);
        EXPECT_FALSE(descriptor->hasFlags(PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor));
    }
    // GetInstance is static and is looked up as a function; it does not appear in the method list
    // compared above.
    EXPECT_NE(getClassDescriptorFor<PAudioInterface>().findFunction("GetInstance"), nullptr);
    // Stored members are hidden and read-only, the rest read-only; the components' class pointers are pointers.
    const PClassDataMember* fileType = getClassDescriptorFor<PAudioBankFMOD>().findDataMember("m_fileType");
    // Both bits of the mask must be set, hence the comparison with the mask itself and not with
    // zero.
    EXPECT_EQ(fileType->m_flags & 0x18u, 0x18u);
    const PClassDataMember* bank = getClassDescriptorFor<PAudioEmitterComponent>().findDataMember("m_audioBank");
    // The mask is 0x18 with 0x02 added. The expected 0x12 means that 0x10 and 0x02 are set and
    // 0x08 is clear, so unlike the file type this member can be read by scripts.
    EXPECT_EQ(bank->m_flags & 0x1Au, 0x12u);

    // A second start adds nothing.
    const std::vector<std::string> before = registeredClassNames();
    EXPECT_EQ(PUtilityAudio::instance().initialize(), PE_OK);
    EXPECT_EQ(registeredClassNames(), before);
    // The same seven methods as in the table: a repeated start must not append them a second time.
    EXPECT_EQ(memberNames(getClassDescriptorFor<PAudioEvent>().getMethods()).size(), 7u);
}

TEST_F(AudioReflectionTest, ScriptsReadWhatIsNotHiddenAndWriteNothing)
{
    PAudioBank bank;
    PAudioListenerComponent listener;
    listener.setListenerID(3);
    setGlobal("bank", &bank, getClassDescriptorFor<PAudioBank>());
    setGlobal("listener", &listener, getClassDescriptorFor<PAudioListenerComponent>());
    // run answers the error text, or nullopt when the script ran through. The member is declared
    // in PAudioBankFMOD, but the message names PAudioBank, the class the global was bound with.
    EXPECT_EQ(run("return bank.m_fileType"), "test:1: Member 'm_fileType' from 'PAudioBank' is hidden");
    EXPECT_EQ(run("listener.m_listenerID = 4"),
              "test:1: Class member 'm_listenerID' from 'PAudioListenerComponent' is read only");
    // Still the 3 set from C++, so the refused assignment changed nothing.
    EXPECT_EQ(evaluate("listener.m_listenerID"), 3.0);
    // Read-only stops assignment from a script, not a change made by a method of the object.
    EXPECT_EQ(run("listener:setListenerID(5)"), std::nullopt);
    EXPECT_EQ(listener.m_listenerID, 5);
    // Without an event system the bank cannot register.
    EXPECT_EQ(evaluate("bank:registerBank('x')"), double(PE_NOT_INITIALISED));
}

TEST_F(AudioReflectionTest, ScriptsDriveTheInterfaceAndANilReceiverCallsNothing)
{
    setGlobal("audio", &PAudioInterface::GetInstance(), getClassDescriptorFor<PAudioInterface>());
    EXPECT_EQ(evaluate("audio:update()"), double(PE_NOT_INITIALISED));
    ASSERT_EQ(PAudioInterface::GetInstance().initialize("media/", nullptr), PE_OK);
    EXPECT_EQ(evaluate("audio:setNumListeners(2)"), 0.0);
    // Index 1 exists because two listeners were just set. Four nil attributes are accepted and
    // leave that listener as it is.
    EXPECT_EQ(evaluate("audio:setListener3DAttributes(nil, nil, nil, nil, 1)"), 0.0);
    // Taken here because earlier calls have already raised the count; only the difference matters.
    const int calls = FMOD::Testing::countCalls("EventSystem::set3DListenerAttributes");
    // Called with a dot, so the first nil is the receiver, followed by four attributes and the
    // index 0. The script runs on without an error, the result is nil, and the unchanged count
    // shows that the library was not reached.
    EXPECT_EQ(run("result = audio.setListener3DAttributes(nil, nil, nil, nil, nil, 0)"), std::nullopt);
    EXPECT_EQ(evaluate("result == nil"), 1.0);
    EXPECT_EQ(FMOD::Testing::countCalls("EventSystem::set3DListenerAttributes"), calls);
}

TEST_F(AudioReflectionTest, ObjectsMadeThroughTheirDescriptorsStartAsNewAndTheInterfaceShutsDownWhenDestroyed)
{
    // One buffer serves three objects in turn. The sum of the sizes is enough for any of them, and
    // each object is destroyed before the next is built over it.
    alignas(16) unsigned char storage[sizeof(PAudioEmitterComponent) + sizeof(PAudioBank) + sizeof(PAudioInterface)];
    const PClassDescriptor& bankClass = getClassDescriptorFor<PAudioBank>();
    ASSERT_TRUE(bankClass.constructInstance(storage));
    EXPECT_EQ(reinterpret_cast<PAudioBank*>(storage)->getFileType(), 0xFFFFFFFFu);
    EXPECT_TRUE(bankClass.destructInstance(storage));

    const PClassDescriptor& emitterClass = getClassDescriptorFor<PAudioEmitterComponent>();
    ASSERT_TRUE(emitterClass.constructInstance(storage));
    auto* emitter = reinterpret_cast<PAudioEmitterComponent*>(storage);
    // Compares addresses: the component must report the very descriptor that built it.
    EXPECT_EQ(&emitter->getComponentType(), &emitterClass);
    EXPECT_EQ(emitter->getEvent(), nullptr);
    // destructInstance takes the address of the base part, which for the emitter lies
    // getOffsetToBase bytes in, while constructInstance was given the start of the object.
    EXPECT_TRUE(emitterClass.destructInstance(storage + emitterClass.getOffsetToBase()));

    const PClassDescriptor& interfaceClass = getClassDescriptorFor<PAudioInterface>();
    // A second interface beside the one GetInstance returns, so its destruction does not touch the
    // shared one.
    ASSERT_TRUE(interfaceClass.constructInstance(storage));
    auto* made = reinterpret_cast<PAudioInterface*>(storage);
    ASSERT_EQ(made->initialize("media/", nullptr), PE_OK);
    // No shutdown was called, so the single release counted below comes from the destructor.
    EXPECT_TRUE(interfaceClass.destructInstance(storage));
    EXPECT_EQ(FMOD::Testing::countCalls("EventSystem::release"), 1);
}

} // namespace
} // namespace Plinth::Testing
