/*
 * Checks the event catalogue, the events' construction, raising by name, player key matching and
 * the code tables, without a game world. The catalogue tests expand the event list into names and
 * hold them against the start-up registry. They compare names mostly by address, because one text
 * object per event is the rule that lookups and routers depend on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "base/GameEventTranslation.h"
#include "events/GameEventCodes.h"
#include "events/GameEvents.h"

using namespace Vornak;
using namespace Vornak::dov;
using Game::GameEventTranslationBase;

namespace {

template <class... Events>
std::vector<const char*> staticNamesOf(EventList<Events...>)
{
    return {Events::getStaticName()...};
}

// What each event answers through the base: its virtual name.
template <class... Events>
std::vector<const char*> virtualNamesOf(EventList<Events...>)
{
    std::vector<const char*> names;
    (names.push_back(static_cast<const Game::GameEvent&>(Events()).getName()), ...);
    return names;
}

TEST(GameEventCatalogue, EveryEventHasOneNameObjectAndOneTranslationRegisteredAtStartUp)
{
    const std::vector<const char*> names = staticNamesOf(GameEventCatalogue{});
    ASSERT_EQ(names.size(), 86u);
    // The elements are const char*, so this compares addresses: equal text in a second object
    // would fail.
    EXPECT_EQ(virtualNamesOf(GameEventCatalogue{}), names);
    const std::span<const char* const> listed = getGameEventNames();
    EXPECT_EQ(std::vector<const char*>(listed.begin(), listed.end()), names);
    EXPECT_STREQ(names.front(), "dov::GameStarting");
    // Pins the order inside the list as well as its ends: BallHit is the 26th entry, index 25.
    EXPECT_STREQ(names[25], "dov::BallHit");
    EXPECT_STREQ(names.back(), "dov::DebugStarPointEvent");

    std::set<std::string> distinct;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::strncmp(name, "dov::", 5), 0);
        // The set holds strings, so this compares text and catches two events given the same name.
        EXPECT_TRUE(distinct.insert(name).second);
        const GameEventTranslationBase* translation = GameEventTranslationBase::findTranslation(name);
        ASSERT_NE(translation, nullptr);
        EXPECT_EQ(translation->getEventName(), name) << "the registry holds the event's own name object";
    }
    // Counts the whole registry of the program, so a translation registered outside the catalogue
    // would fail here.
    EXPECT_EQ(GameEventTranslationBase::getRegistry().count(), 86u);
}

TEST(GameEvent, DefaultEventsAreAllZeroAndValueConstructorsTakeTheFieldsInOrder)
{
    // Built over dirty bytes, so that a field left unset shows.
    alignas(SubstitutionMade) unsigned char block[sizeof(SubstitutionMade)];
    std::memset(block, 0xA5, sizeof block);
    const SubstitutionMade* made = new (block) SubstitutionMade();
    EXPECT_EQ(made->team, 0);
    EXPECT_EQ(made->role, 0);
    EXPECT_EQ(made->change.incoming.playerId, 0);
    EXPECT_FALSE(made->change.outgoing.unscoped);
    EXPECT_EQ(made->change.incomingSim, nullptr);
    EXPECT_EQ(made->change.outgoingSim, nullptr);
    EXPECT_FALSE(made->onField);
    // Placement new takes no memory of its own, so the destructor is called by hand and nothing is
    // deleted.
    made->~SubstitutionMade();

    const AtBatEnding ending(PlayerKey{5, 12, false}, true);
    EXPECT_EQ(ending.batter.scopeId, 5);
    EXPECT_EQ(ending.batter.playerId, 12);
    EXPECT_TRUE(ending.advanceBattingOrder);
    const OutRuled out(PlayerKey{1, 2, true}, 2, 1, int32_t(OutKind::TaggedBetweenBases));
    EXPECT_EQ(out.outs, 2);
    EXPECT_EQ(out.outsOnPlay, 1);
    EXPECT_EQ(out.kind, 2);
    const AtBatEnding copy = ending;
    // An address comparison again: a copied event hands out the same name object.
    EXPECT_EQ(copy.getName(), ending.getName());
    EXPECT_EQ(copy.batter.playerId, 12);
}

TEST(GameEvent, DefaultEventsRaisedByNameCarryZeroFields)
{
    Event::PendingDispatchQueue queue;
    const GameEventTranslationBase* translation = GameEventTranslationBase::findTranslation(HitRuled::getStaticName());
    ASSERT_NE(translation, nullptr);
    Event::BatchSourceBase* source = translation->createBatchSource(&queue);
    ASSERT_NE(source, nullptr);
    // This downcast is valid only because the translation was looked up by HitRuled's own name,
    // which makes its batch source one for HitRuled.
    auto& typed = static_cast<Event::BatchSource<HitRuled>&>(*source);
    // The temporary event ends with this statement, yet its fields are read from the queue below,
    // so the source must hold a copy.
    ASSERT_EQ(translation->raise(source, &static_cast<const Game::GameEvent&>(HitRuled(3, true, true))), Plinth::PE_OK);
    ASSERT_EQ(translation->raiseDefault(source, nullptr), Plinth::PE_OK);
    ASSERT_EQ(typed.getQueuedCount(), 2u);
    EXPECT_EQ(typed.getQueuedEvent(0).bases, 3);
    EXPECT_EQ(typed.getQueuedEvent(1).bases, 0);
    EXPECT_FALSE(typed.getQueuedEvent(1).runOut);
    EXPECT_FALSE(typed.getQueuedEvent(1).firstHitOfPlay);
    // Both raises went through one source, and the dispatch queue holds an entry for each.
    EXPECT_EQ(queue.getCount(), 2u);
    // The test owns the source that createBatchSource returned, and deletes it while the queue it
    // was given still exists.
    delete source;
}

TEST(PlayerKey, KeysDenoteTheSamePlayerByIdWithinAScopeUnlessEitherIsUnscoped)
{
    struct Case {
        PlayerKey first;
        PlayerKey second;
        bool same;
    };
    // The first two rows differ only in the unscoped flag, which decides whether scopes 5 and 7
    // matter. The third shows that unscoped keys still need equal player ids.
    const Case cases[] = {
        {{5, 12, false}, {7, 12, true}, true},
        {{5, 12, false}, {7, 12, false}, false},
        {{5, 12, true}, {5, 13, true}, false},
        {{5, 12, false}, {5, 12, false}, true},
        {{0, 12, true}, {9, 12, true}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.first.denotesSamePlayer(c.second), c.same) << c.first.scopeId << " " << c.second.scopeId;
        // Matching has to give the same answer with the keys swapped, even when just one of them
        // is unscoped.
        EXPECT_EQ(c.second.denotesSamePlayer(c.first), c.same);
    }
}

TEST(GameEventCodes, CinematicsThatEndAPlayRunDuringPlayAndCatchMovesGiveDivingCatchKinds)
{
    for (int32_t kind = 0; kind <= int32_t(CinematicKind::GameEnd); ++kind)
        EXPECT_EQ(isDuringPlay(CinematicKind(kind)), kind >= 3 && kind <= 9) << kind;
    // Eleven entries for a table of ten: the last asks for move 10, the first index past the end,
    // and expects -1.
    const int32_t expectedKinds[] = {-1, -1, 0, 1, 1, 2, 2, 3, 3, 1, -1};
    for (int32_t move = 0; move < int32_t(std::size(expectedKinds)); ++move)
        EXPECT_EQ(divingCatchKindOfMove(move), expectedKinds[move]) << move;
    EXPECT_EQ(divingCatchKindOfMove(-1), -1);
}

} // namespace
