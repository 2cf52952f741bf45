/*
 * Tests the two components that tie audio to entities: the emitter, which holds an event handle
 * from a bank, plays it and places it, and the listener, which passes its entity's position and
 * axes on to the library. The fixture registers the banks and gives m_emitter the event bank, so a
 * test has only to select an event. Handles have two parts to keep apart, the handle object and
 * the library's event instance in it, and several tests check who gives back which. The loop
 * event, with its single playback, shows whether an instance really came back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/PAudioEmitterComponent.h"
#include "engine/audio/PAudioListenerComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/audio/tests/AudioFixtures.h"

namespace Plinth::Testing {
namespace {

using PAudio::PAudioBank;
using PAudio::PAudioEmitterComponent;
using PAudio::PAudioEvent;
using PAudio::PAudioListenerComponent;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// An entity placed by a world matrix, holding the component.
class Placed {
public:
    // The component is only referred to, so it has to outlive this object; the tests declare it
    // first.
    explicit Placed(PComponent& component, const Matrix4& matrix = Matrix4::identity()) : m_matrix(matrix)
    {
        m_entity.setWorldMatrix(&m_matrix);
        EXPECT_EQ(m_entity.addComponent(component), PE_OK);
    }

    // Declared before m_entity, which holds its address: members are destroyed in reverse order,
    // so the matrix outlives the entity. Changing it through setMatrix moves the entity at the
    // next update.
    PWorldMatrix m_matrix;
    PEntity m_entity;
};

// A name without text becomes "<null>", since a std::string must not be built from a null pointer
// and the list may hold empty names that should look different.
std::vector<std::string> texts(const PArray<PString>& names)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < names.getCount(); ++i)
        out.emplace_back(names[i].getText() ? names[i].getText() : "<null>");
    return out;
}

struct Listener {
    FMOD_VECTOR position, velocity, forward, up;
};

// Asks the library itself, so the tests see what arrived there and not what a component meant to
// send.
Listener listener(int index)
{
    Listener l{};
    EXPECT_EQ(PAudio::PAudioInterface::GetInstance().m_eventSystem->get3DListenerAttributes(index, &l.position,
                                                                                          &l.velocity, &l.forward, &l.up),
              FMOD_OK);
    return l;
}

class AudioComponentTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        registerEventBank();
        m_emitter.setAudioBank(&m_eventBank);
    }

    PAudioEmitterComponent m_emitter;
};

TEST_F(AudioComponentTest, AnEmitterWithoutHandleOrEventAnswersNotInitialised)
{
    using Operation = PResult (PAudioEmitterComponent::*)();
    // Runs on a fresh emitter, without handle and without entity, so the answers cannot depend on
    // an earlier operation.
    for (const Operation operation : {&PAudioEmitterComponent::play, &PAudioEmitterComponent::stop,
                                      &PAudioEmitterComponent::pause, &PAudioEmitterComponent::resume,
                                      &PAudioEmitterComponent::playOneShot, &PAudioEmitterComponent::update})
        EXPECT_EQ((m_emitter.*operation)(), PE_NOT_INITIALISED);
    EXPECT_EQ(m_emitter.setVolume(1.0f), PE_NOT_INITIALISED);
    EXPECT_FALSE(m_emitter.isPlaying());
    // A lookup that fails leaves an empty handle.
    m_emitter.selectEventByIndex(kOrphan);
    // The orphan's sound bank is not loaded, so the lookup fails, yet the emitter holds a handle
    // object. A pointer that is not null therefore does not mean there is an event to play.
    ASSERT_NE(m_emitter.getEvent(), nullptr);
    EXPECT_TRUE(m_emitter.getEvent()->isEmpty());
    EXPECT_EQ(m_emitter.play(), PE_NOT_INITIALISED);
    // Without entity the handle is not placed.
    EXPECT_EQ(m_emitter.update(), PE_NOT_INITIALISED);
}

TEST_F(AudioComponentTest, AnEmitterPlacesItsEventAtItsEntityWithoutVelocity)
{
    m_emitter.selectEventByIndex(kCrack);
    PAudioEvent& handle = *m_emitter.getEvent();
    const Vector3 moving(5.0f, 0.0f, 0.0f), facing(1.0f, 0.0f, 0.0f);
    // Set by hand so that update's effect shows: the velocity must go from 5 back to 0, while the
    // orientation (1, 0, 0) must stay, because update passes a position and a zero velocity only.
    handle.set3DAttributes(nullptr, &moving, &facing);
    Matrix4 matrix = Matrix4::identity();
    matrix.setTranslation(Vector3(1.0f, 2.0f, 3.0f));
    Placed placed(m_emitter, matrix);
    EXPECT_EQ(m_emitter.update(), PE_OK);
    EXPECT_EQ(handle.m_position.getY(), 2.0f);
    EXPECT_EQ(handle.m_velocity.getX(), 0.0f);
    EXPECT_EQ(handle.m_orientation.getX(), 1.0f);
    FMOD_VECTOR p{}, v{}, o{};
    // The handle keeps its own copy of the placement, so the library's is checked separately.
    ASSERT_EQ(handle.m_event->get3DAttributes(&p, &v, &o), FMOD_OK);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(o.x, 1.0f);
    EXPECT_EQ(m_emitter.play(), PE_OK);
    EXPECT_TRUE(m_emitter.isPlaying());
    EXPECT_EQ(m_emitter.pause(), PE_OK);
    EXPECT_EQ(m_emitter.resume(), PE_OK);
    EXPECT_EQ(m_emitter.stop(), PE_OK);
}

TEST_F(AudioComponentTest, AnEmitterSelectsItsEventByNameFromItsBanksList)
{
    m_emitter.rebuildEventNameList();
    // The list starts with an empty entry, followed by the bank's event names in the order of
    // their indices.
    EXPECT_EQ(texts(m_emitter.m_audioEventNameList),
              (std::vector<std::string>{"", "click", "crack", "loop", "music", "orphan", "broken", "silent"}));
    m_emitter.m_audioEventName.set("loop");
    m_emitter.selectEvent();
    ASSERT_NE(m_emitter.getEvent(), nullptr);
    EXPECT_STREQ(m_emitter.getEvent()->getName(), "loop");

    // A name the bank lacks, with several events: the held event goes back.
    EXPECT_EQ(m_emitter.play(), PE_OK);
    m_emitter.m_audioEventName.set("nothing");
    m_emitter.selectEvent();
    EXPECT_EQ(m_emitter.getEvent(), nullptr);
    // The name that was not found is cleared too, so the emitter does not keep a choice it could
    // not make.
    EXPECT_TRUE(m_emitter.m_audioEventName == "");
    // The loop's one playback is free again.
    PAudioEvent loop;
    EXPECT_EQ(m_eventBank.getEventByIndex(kLoop, loop), PE_OK);
    EXPECT_FALSE(loop.isEmpty());
    // This handle came straight from the bank, not through the emitter, so the test gives it back
    // itself.
    EXPECT_EQ(loop.release(), PE_OK);

    m_emitter.selectEventByName("click");
    EXPECT_STREQ(m_emitter.getEvent()->getName(), "click");
    PAudioEmitterComponent bankless;
    bankless.rebuildEventNameList();
    // Without a bank even the leading empty entry is absent.
    EXPECT_EQ(bankless.m_audioEventNameList.getCount(), 0u);
    EXPECT_TRUE(bankless.m_audioEventName == "");
}

TEST_F(AudioComponentTest, ANameTheBankLacksPicksTheOnlyEventOfAOneEventProject)
{
    FMOD::BankFormat::ProjectDescription single = audioFixtureProject();
    // Keeps the first event only, the click, since the fallback applies when there is exactly one
    // to choose from.
    single.events.resize(1);
    PSerialization::PByteArray bytes;
    ASSERT_EQ(FMOD::BankFormat::writeProject(single, bytes), PE_OK);
    PAudioBank project;
    ASSERT_EQ(project.setupFromMemory("single", bytes, 0), PE_OK);
    ASSERT_EQ(project.registerBank(nullptr), PE_OK);
    PAudioEmitterComponent emitter;
    emitter.setAudioBank(&project);
    emitter.m_audioEventName.set("nothing");
    emitter.selectEvent();
    // The stored name becomes "event" although the event picked calls itself "click", so
    // m_audioEventName cannot be relied on to equal the handle's name.
    EXPECT_TRUE(emitter.m_audioEventName == "event");
    ASSERT_NE(emitter.getEvent(), nullptr);
    EXPECT_STREQ(emitter.getEvent()->getName(), "click");
    // A refresh lets the held event go and so finds no name: the only event again.
    emitter.refresh();
    EXPECT_EQ(texts(emitter.m_audioEventNameList), (std::vector<std::string>{"", "click"}));
    EXPECT_TRUE(emitter.m_audioEventName == "event");
    // Let go before the project is unregistered, because the handle refers to an event of that
    // project.
    emitter.releaseEvent();
    EXPECT_EQ(project.unregisterBank(), PE_OK);
}

// The emitter frees the handles it makes, after giving their instance back, and never a handle it
// was given.
TEST_F(AudioComponentTest, AnEmitterFreesOnlyTheHandlesItMade)
{
    {
        PAudioEmitterComponent own;
        own.setAudioBank(&m_eventBank);
        // The loop is chosen for its single playback: the lookup after this scope can be filled
        // only if the destructor gave the instance back.
        own.selectEventByIndex(kLoop);
        ASSERT_EQ(own.play(), PE_OK);
    }
    // Its handle went, and the loop's one playback with it.
    PAudioEvent given;
    ASSERT_EQ(m_eventBank.getEventByIndex(kLoop, given), PE_OK);
    ASSERT_FALSE(given.isEmpty());
    {
        PAudioEmitterComponent borrowing;
        // Assigned directly instead of selected, which makes the handle a borrowed one that the
        // destructor leaves alone.
        borrowing.m_audioEvent = &given;
        EXPECT_EQ(borrowing.play(), PE_OK);
    }
    // Still the caller's, and still playing.
    EXPECT_TRUE(given.isPlaying());
    {
        PAudioEmitterComponent borrowing;
        borrowing.m_audioEvent = &given;
        // Unlike the destructor, an explicit releaseEvent gives back the instance of a borrowed
        // handle too. It then forgets the pointer but does not free the handle object, which is
        // still read below.
        borrowing.releaseEvent();
        EXPECT_EQ(borrowing.getEvent(), nullptr);
    }
    // Let go, and named so that a one-shot through it is refused.
    EXPECT_TRUE(given.isEmpty());
    EXPECT_EQ(given.playOneShot(), PE_NOT_INITIALISED);

    // A copy shares the handle, which stays its original's.
    m_emitter.selectEventByIndex(kClick);
    {
        // The copy is destroyed at the end of this scope. Had it freed the shared handle, the play
        // after it would use freed memory.
        PAudioEmitterComponent copy(m_emitter);
        EXPECT_EQ(copy.getEvent(), m_emitter.getEvent());
    }
    EXPECT_EQ(m_emitter.play(), PE_OK);
}

TEST_F(AudioComponentTest, AnEmitterPlaysAOneShotOnceAndNotAfterLettingItsEventGo)
{
    m_emitter.selectEventByIndex(kClick);
    EXPECT_EQ(m_emitter.playOneShot(), PE_OK);
    // The one-shot gives up the instance but the handle object stays, so a new selection is needed
    // before the emitter can play again.
    EXPECT_TRUE(m_emitter.getEvent()->isEmpty());
    m_emitter.selectEventByIndex(kClick);
    m_emitter.releaseEvent();
    EXPECT_EQ(m_emitter.playOneShot(), PE_NOT_INITIALISED);
}

TEST_F(AudioComponentTest, AListenerFacesItsEntitysZAxisWithItsYAxisUp)
{
    // Makes index 1 valid, so the test also shows that the component writes to the listener it was
    // given and not to the first.
    ASSERT_EQ(audio().setNumListeners(2), PE_OK);
    PAudioListenerComponent free;
    // Without an entity the listener answers PE_NULL_POINTER, where the emitter's update answers
    // PE_NOT_INITIALISED.
    EXPECT_EQ(free.update(), PE_NULL_POINTER);

    PAudioListenerComponent placed;
    placed.setListenerID(1);
    Matrix4 matrix = Matrix4::identity();
    // The axes have lengths 2 and 3 to show that they are normalised: up becomes 2 / 2 = 1 and
    // forward 3 / 3 = 1.
    matrix.setCol(1, Vector4(0.0f, 2.0f, 0.0f, 0.0f));
    matrix.setCol(2, Vector4(0.0f, 0.0f, 3.0f, 0.0f));
    matrix.setTranslation(Vector3(7.0f, 8.0f, 9.0f));
    Placed entity(placed, matrix);
    const Vector3 moving(1.0f, 0.0f, 0.0f);
    // Set beforehand because update does not touch a listener's velocity: the 1 must still be
    // there afterwards, whereas an emitter's update resets it to zero.
    ASSERT_EQ(audio().setListener3DAttributes(nullptr, &moving, nullptr, nullptr, 1), PE_OK);
    EXPECT_EQ(placed.update(), PE_OK);
    const Listener l = listener(1);
    EXPECT_EQ(l.position.x, 7.0f);
    EXPECT_EQ(l.position.z, 9.0f);
    EXPECT_EQ(l.velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(l.up.y, 1.0f);
    EXPECT_FLOAT_EQ(l.forward.z, 1.0f);

    // An axis without length has no direction: the listener stays where it was.
    matrix.setCol(2, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    // The position changes along with the axis, so finding the old 7 afterwards proves that the
    // refused update passed on nothing at all.
    matrix.setTranslation(Vector3(0.0f, 0.0f, 0.0f));
    entity.m_matrix.setMatrix(matrix);
    EXPECT_EQ(placed.update(), PE_INVALID_ARGUMENT);
    EXPECT_EQ(listener(1).position.x, 7.0f);
    EXPECT_FLOAT_EQ(listener(1).forward.z, 1.0f);

    ASSERT_EQ(m_soundBank.unregisterBank(), PE_OK);
    ASSERT_EQ(m_eventBank.unregisterBank(), PE_OK);
    ASSERT_EQ(audio().shutdown(), PE_OK);
    // A usable matrix again, so that the missing event system is the only reason left for update
    // to fail.
    entity.m_matrix.setMatrix(Matrix4::identity());
    EXPECT_EQ(placed.update(), PE_NOT_INITIALISED);
    ASSERT_EQ(audio().initialize(m_media.path().c_str(), nullptr), PE_OK);
}

} // namespace
} // namespace Plinth::Testing
