/*
 * Tests the registry that maps an event name to a translation entry, and the entries that create
 * batched sources and raise events on them. The fixture starts a test with two known entries and a
 * queue; a source is made by name, raising puts events into that queue, and dispatching hands them
 * to the connected handlers. Other tests cover refused duplicates, unknown names, clearing and
 * refilling, exhausted memory and a null source. Entries are compared by address, so they live
 * outside the tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/testsupport/FailingAllocations.h"
#include "base/GameEventTranslation.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Vornak::Event;
using namespace Vornak::Game;

namespace {

// Small game events of the tests' own, named by the game's rule.
constexpr char kTestHitName[] = "dov::TestHit";
constexpr char kTestEndName[] = "dov::TestEnd";

struct TestHit : GameEvent {
    // Returns the address of the one array above, so tests can compare names by pointer as well as
    // by text.
    static const char* getStaticName() { return kTestHitName; }
    const char* getName() const override { return getStaticName(); }
    // The zero defaults are what raiseDefault is expected to deliver.
    int32_t mPower = 0;
    float mAngle = 0.0f;
};

struct TestEnd : GameEvent {
    static const char* getStaticName() { return kTestEndName; }
    const char* getName() const override { return getStaticName(); }
};

// Another event type that claims TestHit's name through a text object of its own.
char gCopiedHitName[sizeof kTestHitName];
struct TestHitImpostor : GameEvent {
    // Gives the same characters at a different address. The buffer is filled by the call, so it
    // holds the name only after something has asked for it.
    static const char* getStaticName() { return strcpy(gCopiedHitName, kTestHitName); }
    const char* getName() const override { return getStaticName(); }
};

// Registered at static initialisation, as the game's entries are.
const GameEventTranslation<TestHit> gTestHitTranslation;
const GameEventTranslation<TestEnd> gTestEndTranslation;

struct HitListener {
    void onHit(TestHit hit)
    {
        mPowers.push_back(hit.mPower);
        // Stores the pointer and not the text, so a test can check that the name is still the same
        // object after queueing. The array is static, so the pointer stays valid.
        mNames.push_back(hit.getName());
        hit.mPower = -1; // this handler's own copy
    }
    std::vector<int32_t> mPowers;
    std::vector<const char*> mNames;
};

// Every test starts from a registry holding exactly the two test entries.
class GameEventTranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing comes first because the entries are already registered at static initialisation
        // and earlier tests may have left some behind; a second entry under a held name is
        // refused.
        GameEventTranslationBase::clearRegistry();
        // A failed ASSERT here keeps the test body from running against a half-filled registry.
        ASSERT_EQ(GameEventTranslationBase::registerTranslation(&gTestHitTranslation), Plinth::PE_OK);
        ASSERT_EQ(GameEventTranslationBase::registerTranslation(&gTestEndTranslation), Plinth::PE_OK);
    }

    // A batched source made by name, as the game's event router makes them.
    std::unique_ptr<BatchSourceBase> createByName(const char* name)
    {
        const GameEventTranslationBase* translation = GameEventTranslationBase::findTranslation(name);
        // Null both when the name is unknown and when the creation fails. The caller owns the
        // source, while the queue belongs to the fixture and so outlives a source held in a test
        // body.
        return std::unique_ptr<BatchSourceBase>(translation ? translation->createBatchSource(&mQueue) : nullptr);
    }

    PendingDispatchQueue mQueue;
};

} // namespace

TEST_F(GameEventTranslationTest, TheNameIsOneTextObjectEverywhere)
{
    const TestHit hit;
    EXPECT_STREQ(TestHit::getStaticName(), "dov::TestHit");
    // Pointer comparison, unlike the text comparison above it.
    EXPECT_EQ(hit.getName(), TestHit::getStaticName());
    EXPECT_EQ(gTestHitTranslation.getEventName(), TestHit::getStaticName());
    // The lookup goes by text: this literal need not share its address with the registered name.
    EXPECT_EQ(GameEventTranslationBase::findTranslation("dov::TestHit"), &gTestHitTranslation);
    EXPECT_EQ(GameEventTranslationBase::findTranslation(kTestEndName), &gTestEndTranslation);
    EXPECT_EQ(GameEventTranslationBase::getRegistry().count(), 2u);
}

TEST_F(GameEventTranslationTest, TranslationEntriesRaiseEventsByName)
{
    std::unique_ptr<BatchSourceBase> source = createByName("dov::TestHit");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(source.get()) % 16, 0u);
    EXPECT_EQ(source->getQueue(), &mQueue);
    HitListener first, second;
    // The cast is valid because the entry found under this name creates sources for TestHit.
    auto* hits = static_cast<BatchSource<TestHit>*>(source.get());
    ConnectionHandle h1 = hits->connect(&HitListener::onHit, &first);
    ConnectionHandle h2 = hits->connect(&HitListener::onHit, &second);

    TestHit hit;
    hit.mPower = 7;
    hit.mAngle = 0.5f;
    const GameEventTranslationBase* translation = GameEventTranslationBase::findTranslation(hit.getName());
    // Raising only queues: the handlers have recorded nothing until dispatchAll runs below.
    EXPECT_EQ(translation->raise(source.get(), &hit), Plinth::PE_OK);
    // Takes no event and queues a default-valued one, which is why index 1 holds zeros while index
    // 0 keeps the values of hit.
    EXPECT_EQ(translation->raiseDefault(source.get(), nullptr), Plinth::PE_OK);
    EXPECT_EQ(mQueue.getCount(), 2u);
    EXPECT_EQ(hits->getQueuedEvent(1).mPower, 0);
    EXPECT_EQ(hits->getQueuedEvent(1).mAngle, 0.0f);
    EXPECT_EQ(hits->getQueuedEvent(0).mAngle, 0.5f);

    mQueue.dispatchAll();
    // Both handlers overwrite their argument with -1. Neither list contains it, so a handler gets
    // a copy of its own.
    EXPECT_EQ(second.mPowers, (std::vector<int32_t>{7, 0}));
    EXPECT_EQ(first.mPowers, (std::vector<int32_t>{7, 0})); // untouched by the other handler's copy
    EXPECT_EQ(first.mNames.front(), TestHit::getStaticName());
}

TEST_F(GameEventTranslationTest, ASecondEntryUnderTheSameNameIsRefusedAndTheFirstStays)
{
    // A local object, so the refusal matters beyond the count: a registry that kept this entry
    // would point to a dead object after the test.
    const GameEventTranslation<TestHitImpostor> impostor;
    EXPECT_EQ(GameEventTranslationBase::registerTranslation(&impostor), Plinth::PE_DUPLICATE_NAME);
    // The text in the impostor's buffer leads to the first entry, as the two names differ in
    // address alone.
    EXPECT_EQ(GameEventTranslationBase::findTranslation(gCopiedHitName), &gTestHitTranslation);
    EXPECT_EQ(GameEventTranslationBase::getRegistry().count(), 2u);
}

TEST_F(GameEventTranslationTest, AnUnregisteredNameIsReportedAndFindsNothing)
{
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(GameEventTranslationBase::findTranslation("dov::NeverRegistered"), nullptr);
    // A null name is reported like an unknown one, with nothing between the quotes.
    EXPECT_EQ(GameEventTranslationBase::findTranslation(nullptr), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "No game event translation registered for \"dov::NeverRegistered\"\n");
    EXPECT_EQ(sink.m_lines[1].text, "No game event translation registered for \"\"\n");
}

TEST_F(GameEventTranslationTest, AClearedRegistryFindsNothingAndCanBeFilledAgain)
{
    GameEventTranslationBase::Registry& registry = GameEventTranslationBase::getRegistry();
    // Shows that the two entries occupy pool blocks, so the zero count after clearing means that
    // the memory was given back.
    EXPECT_GT(registry.getPairPool().countBlocks(), 0u);
    GameEventTranslationBase::clearRegistry();
    // The registry object itself survives the clearing, so a reference taken earlier can still be
    // used.
    EXPECT_EQ(&GameEventTranslationBase::getRegistry(), &registry);
    EXPECT_EQ(registry.count(), 0u);
    EXPECT_EQ(registry.getPairPool().countBlocks(), 0u);
    {
        // Captures the error lines of the two expected failures; the scope ends the capture before
        // the entries are registered again.
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(GameEventTranslationBase::findTranslation(kTestHitName), nullptr);
        EXPECT_EQ(GameEventTranslationBase::findTranslation(kTestEndName), nullptr);
    }

    // A second world registers the entries again and raises through them.
    EXPECT_EQ(GameEventTranslationBase::registerTranslation(&gTestHitTranslation), Plinth::PE_OK);
    EXPECT_EQ(GameEventTranslationBase::registerTranslation(&gTestEndTranslation), Plinth::PE_OK);
    std::unique_ptr<BatchSourceBase> source = createByName(kTestEndName);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(GameEventTranslationBase::findTranslation(kTestEndName)->raiseDefault(source.get(), nullptr),
              Plinth::PE_OK);
    EXPECT_EQ(mQueue.getCount(), 1u);
}

TEST_F(GameEventTranslationTest, ExhaustedMemoryFailsRegistrationAndSourceCreation)
{
    // With the entries gone, registering needs memory again.
    GameEventTranslationBase::clearRegistry();
    {
        // The failure lasts for this scope, so the final check and the teardown run with a working
        // allocator.
        Plinth::Testing::FailingAllocations failing;
        EXPECT_EQ(GameEventTranslationBase::registerTranslation(&gTestHitTranslation), Plinth::PE_RESOURCE_UNAVAILABLE);
        EXPECT_EQ(gTestHitTranslation.createBatchSource(&mQueue), nullptr);
    }
    // The failed registration left no partial entry behind.
    EXPECT_EQ(GameEventTranslationBase::getRegistry().count(), 0u);
}

TEST_F(GameEventTranslationTest, RaisingOnAMissingSourceIsRefused)
{
    const TestHit hit;
    EXPECT_EQ(gTestHitTranslation.raise(nullptr, &hit), Plinth::PE_NULL_POINTER);
    EXPECT_EQ(gTestHitTranslation.raiseDefault(nullptr, nullptr), Plinth::PE_NULL_POINTER);
    EXPECT_TRUE(mQueue.isEmpty());
}
