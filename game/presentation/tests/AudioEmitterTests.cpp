/*
 * Drives real audio emitters, attached to entities whose classes are built at run time, and judges
 * them by the audio log and by the event the emitter holds. SetUp starts a project with two
 * events; makeEmitter then builds an entity, its components and its logic, and returns the emitter
 * ready to use. From there a test moves the entity through its world matrix and lets time pass
 * either by calling update directly or through frame, which ticks the owning simulation component.
 * Taking the log also empties it, so a check sees just the lines written since the previous take.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/audio/AudibleComponent.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/presentation/AudioEmitter.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov {
namespace {

using Plinth::PE_OK;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

Matrix4 placedAt(const Vector3& position)
{
    Matrix4 placement = Matrix4::identity();
    placement.setTranslation(position);
    return placement;
}

// Metres per second.
FMOD::BankFormat::EventDescription murmur()
{
    FMOD::BankFormat::EventDescription event = Audio::Testing::soundEvent("murmur", true, {"Velocity"});
    // Keeps the 30 m/s reached by the dynamic test below the parameter's upper limit.
    event.parameters[0].maximum = 100.0f;
    return event;
}

// Event "murmur" has a "Velocity" parameter, "hum" none; each has four playbacks.
class AudioEmitterTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<Plinth::PClassDescriptorDynamic>(),
                           &Plinth::getClassDescriptorFor<Plinth::PClassDataMemberDynamic>(),
                           &Plinth::getClassDescriptorFor<Game::AudibleComponent>(),
                           &Plinth::getClassDescriptorFor<AudioEmitter>()});
        ASSERT_EQ(mAudio.start(Audio::Testing::projectOf({murmur(),
                                                         Audio::Testing::soundEvent("hum", true)})),
                  PE_OK);
    }
    void TearDown() override
    {
        // The instances go while the audio system is still running, because emitters may still
        // hold events of it. The base class, set up first, is torn down last.
        mCluster.deleteAllInstancesInChain();
        mAudio.stop();
        FrameworkTest::TearDown();
    }

    // An entity at `position` with the members given (a missing "Event" when `event` is null), its
    // audible component wired to the audio system and an emitter attached; initialised.
    AudioEmitter& makeEmitter(const char* event, bool dynamic, const Vector3& position)
    {
        // The counter gives a fresh class name per call, EmitterEntity0, EmitterEntity1 and so on,
        // since one test can build several entity classes in the same cluster.
        const std::string className = "EmitterEntity" + std::to_string(mEntities++);
        Plinth::PClassDescriptorDynamic* entityClass =
            mCluster.createDynamicClass(className.c_str(), &Plinth::getClassDescriptorFor<Plinth::PEntity>());
        // Leaving the member out altogether is a different case from an empty string: the class
        // then has no "Event" to look up, and the write below is skipped.
        Plinth::PClassDataMemberDynamic* eventMember =
            event ? entityClass->addMember(mCluster, "Event", &Plinth::getClassDescriptorFor<Plinth::PString>(), 0)
                  : nullptr;
        Plinth::PClassDataMemberDynamic* dynamicMember =
            entityClass->addMember(mCluster, "Dynamic", Plinth::getTypeFor<bool>(), 0);
        auto* entity = static_cast<Plinth::PEntity*>(static_cast<Plinth::PBase*>(mCluster.create(1, *entityClass)));
        if (eventMember)
            static_cast<Plinth::PString*>(eventMember->getAddress(static_cast<Plinth::PBase*>(entity)))->set(event);
        *static_cast<bool*>(dynamicMember->getAddress(static_cast<Plinth::PBase*>(entity))) = dynamic;
        // Kept so that moveTo can change the entity's place later: the entity is given this same
        // matrix object.
        mMatrix = make<Plinth::PWorldMatrix>(placedAt(position));
        entity->setWorldMatrix(mMatrix);

        auto* audible = make<Game::AudibleComponent>();
        auto* simulation = make<Game::SimulationComponent>();
        EXPECT_EQ(entity->addComponent(*audible), PE_OK);
        EXPECT_EQ(entity->addComponent(*simulation), PE_OK);
        // Wiring to the audio system comes before initialise, as the sound has already started
        // when this method returns: the dynamic test finds "start murmur" in the log before its
        // first update.
        mAudio.mSystem.attach(*audible);
        // The logic class is chosen by this text, so it has to be set before attachLogic. The cast
        // of getLogic() below is unchecked and relies on the name being that of AudioEmitter.
        simulation->mLogicClassDescName.set("AudioEmitter");
        simulation->attachLogic(mCluster, nullptr);
        // Replaced on each call, like mMatrix, so frame and moveTo act on the emitter made last.
        mSimulation = simulation;
        auto* emitter = static_cast<AudioEmitter*>(simulation->getLogic());
        emitter->initialise();
        return *emitter;
    }
    // Constructs a T in storage taken from the cluster, so the pointer must not be deleted by the
    // caller; TearDown disposes of the instances through the cluster.
    template <class T, class... Arguments>
    T* make(Arguments&&... arguments)
    {
        Plinth::PInstanceList* list = mCluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<T>(), 0);
        return new (list->m_storage) T(std::forward<Arguments>(arguments)...);
    }
    void moveTo(const Vector3& position) { mMatrix->setMatrix(placedAt(position)); }
    // One frame of `dt` on the stepped clocks; the emitter's tick runs with its owner's timers.
    void frame(float dt)
    {
        // The clock moves first, so whatever the timers run already sees the new time.
        FMOD::Testing::advanceClock(dt);
        mSimulation->tickTimers(dt);
    }

    Audio::Testing::AudioWorld mAudio;
    Plinth::PCluster mCluster;
    Plinth::PWorldMatrix* mMatrix = nullptr;
    Game::SimulationComponent* mSimulation = nullptr;
    int mEntities = 0;
};

TEST_F(AudioEmitterTest, ADynamicEmitterHearsHowFastItsEntityMoves)
{
    AudioEmitter& emitter = makeEmitter("murmur", true, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(emitter.hasVelocityParameter());
    EXPECT_EQ(Audio::Testing::takeLogText(), (std::vector<std::string>{"start murmur"}));
    emitter.update(0.1f);
    // 3 m along x within the next 0.1 s gives the 30.00 expected below; the update before it,
    // without a move, gives the 0.00.
    moveTo(Vector3(4.0f, 2.0f, 3.0f));
    emitter.update(0.1f);
    // dt 0 moves the sound and leaves the speed alone.
    moveTo(Vector3(5.0f, 2.0f, 3.0f));
    emitter.update(0.0f);
    EXPECT_EQ(Audio::Testing::takeLogText(),
              (std::vector<std::string>{"murmur Velocity 0.00", "murmur Velocity 30.00"}));
    EXPECT_EQ(emitter.getEvent().m_position.getX(), 5.0f);
    // Its owner's frames move it.
    moveTo(Vector3(7.0f, 2.0f, 3.0f));
    // Here nobody calls update: the new position can reach the event just through the owner's
    // timers, 0.3 s of them in all.
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    EXPECT_EQ(emitter.getEvent().m_position.getX(), 7.0f);
}

TEST_F(AudioEmitterTest, AStaticEmitterKeepsItsFirstPlace)
{
    AudioEmitter& emitter = makeEmitter("murmur", false, Vector3(-10.0f, 0.0f, 2.0f));
    moveTo(Vector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    // "murmur" does have a "Velocity" parameter, yet no such line is logged: with "Dynamic" false
    // neither speed nor position follows the entity.
    EXPECT_EQ(Audio::Testing::takeLogText(), (std::vector<std::string>{"start murmur"}));
    EXPECT_EQ(emitter.getEvent().m_position.getX(), -10.0f);
    EXPECT_TRUE(emitter.getEvent().isPlaying());
}

TEST_F(AudioEmitterTest, WithoutAnEventOrWithOneTheSystemLacksItStaysSilent)
{
    AudioEmitter& silent = makeEmitter(nullptr, true, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(silent.getEvent().isEmpty());
    // Created after the silent emitter, so the single line counted below belongs to "thunder".
    Plinth::Testing::CapturingSink sink;
    AudioEmitter& unknown = makeEmitter("thunder", true, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(unknown.getEvent().isEmpty());
    // An assertion that ends the test, because the next line indexes the first element.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "[AUDIO] Failed to create event for : thunder\n");
    frame(0.1f);
    EXPECT_TRUE(Audio::Testing::takeLogText().empty());
}

// Each level load makes a new emitter: released ones give their instance back, so the event's four
// playbacks never run out.
TEST_F(AudioEmitterTest, ReleasingStopsTheSoundAndGivesItsInstanceBack)
{
    // Six loads against four playbacks: if release kept the instance, load 4, the fifth, would
    // find none left and the assertion on isPlaying would stop the test there.
    for (int load = 0; load < 6; ++load) {
        AudioEmitter& emitter = makeEmitter("hum", false, Vector3(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(emitter.getEvent().isPlaying()) << "load " << load;
        EXPECT_FALSE(emitter.hasVelocityParameter());
        emitter.release();
        // The reference is still good after release, which empties the event but leaves the
        // emitter itself in the cluster until TearDown.
        EXPECT_TRUE(emitter.getEvent().isEmpty());
    }
    std::vector<std::string> expected;
    for (int load = 0; load < 6; ++load) {
        expected.push_back("start hum");
        expected.push_back("stop hum");
    }
    std::vector<std::string> log = Audio::Testing::takeLogText();
    // Lines for playbacks that have ended are dropped, so the comparison covers the twelve
    // alternating start and stop lines and does not depend on when a stopped sound finishes.
    std::erase_if(log, [](const std::string& line) { return line.starts_with("end "); });
    EXPECT_EQ(log, expected);
}

} // namespace
} // namespace Vornak::dov
