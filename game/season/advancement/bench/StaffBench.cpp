// The staff loading sequence of a managed team as its screens run it, every query on the database
// thread: the staff reads, the staff count, the line-up with its 18 loadouts, the replenishment,
// both saves and the two reloads, from a fresh copy of the template each time; against the same
// statements run in the same order on one plain connection of the bench's own.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/threads/PThread.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/GameClassRegistration.h"
#include "game/season/SeasonClassRegistration.h"
#include "game/season/advancement/AdvancementDraws.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffLoadSequence.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/teams/Lineup.h"
#include "game/season/testsupport/WorkingSave.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbConnection.h"

using namespace Vornak::dov;
namespace PBench = Plinth::PBench;
namespace Game = Vornak::Game;

namespace {

constexpr int32_t kConfiguration = 1;
// A level whose pool takes candidates of every category but the stylists'.
constexpr uint32_t kLevel = 20;
constexpr uint32_t kXp = 2500000;
constexpr uint32_t kSeed = 6;
constexpr double kAim = 1.5;

} // namespace

int main()
{
    Plinth::PType::registerCoreTypes();
    Plinth::PInternal::registerBaseClass();
    if (!Game::registerGameClasses() || !registerSeasonClasses()) {
        std::printf("the season's classes cannot be registered\n");
        return 1;
    }
    Plinth::PNamespace::initialiseClasses();

    // The template as it was: no staff, no candidates, never replenished.
    const Testing::WorkingSave file("harvo-staff-bench");
    file.copyFrom(HARVO_TEMPLATE_DATABASE);
    {
        Game::DbConnection connection;
        connection.open(file.getDatabasePath());
        ModifierSystem& system = ModifierSystem::instance();
        system.onRanksLoaded(runQuery(connection, ModifierSystem::ranksQuery()));
        system.onModifiersLoaded(runQuery(connection, ModifierSystem::modifiersQuery()));
    }
    ActorXP record(nullptr);
    record.mLevel = kLevel;
    record.mXp = kXp;
    record.mSeed = kSeed;

    Game::DatabaseThread thread;
    thread.start(file.folder().c_str());
    Game::DbComponent database;
    database.setDatabaseThread(&thread);

    size_t threadCandidates = 0;
    size_t plainCandidates = 0;
    const auto throughTheThread = [&] {
        StaffLoadSequence sequence;
        Lineup lineup;
        lineup.setConfiguration(0, kConfiguration, kConfiguration);
        sequence.request(file, database, &record, lineup);
        // The world's per-frame dispatch; a frame gives up the processor while the worker works.
        while (!sequence.isIdle()) {
            thread.dispatchFinished();
            Plinth::PThread::sleep(0);
        }
        threadCandidates = sequence.getStaff().getPool().mForHire.size();
    };
    const auto onOneConnection = [&] {
        Game::DbConnection connection;
        connection.open(file.getDatabasePath());
        StaffSystem staff;
        staff.load(connection, kConfiguration, kLevel);
        runQuery(connection, StaffLoadSequence::staffCountQuery());
        Lineup lineup;
        lineup.setConfiguration(0, kConfiguration, kConfiguration);
        lineup.load(connection, 0, OpponentContext{}, false);
        Vornak::RandomState team = teamCounter(kConfiguration, kXp);
        staff.getPool().replenish(team, kSeed, ModifierSystem::instance());
        runQuery(connection, staff.getPool().saveScript());
        staff.getPool().forgetSavedChanges();
        runQuery(connection, staff.hiredSaveScript());
        staff.load(connection, kConfiguration, kLevel);
        staff.load(connection, kConfiguration, kLevel);
        plainCandidates = staff.getPool().mForHire.size();
    };

    PBench::printTitle("A managed team's staff made ready for its screens");
    PBench::printFiveRuns("the sequence through the database thread", "the same statements on one connection",
                          PBench::PRatio::MultipleOfTime, [&] {
                              // The worker keeps the file open until it is waited on.
                              thread.waitUntilIdle();
                              file.copyFrom(HARVO_TEMPLATE_DATABASE);
                              const double sequence = PBench::bestOf(1, throughTheThread);
                              thread.waitUntilIdle();
                              file.copyFrom(HARVO_TEMPLATE_DATABASE);
                              const double plain = PBench::bestOf(1, onOneConnection);
                              return PBench::PTimedPair{sequence, plain};
                          });
    thread.stop();
    std::printf("%zu candidates read back through the thread, %zu on the connection; aim at most %.1fx\n",
                threadCandidates, plainCandidates, kAim);
    return threadCandidates == plainCandidates && threadCandidates > 0 ? 0 : 1;
}
