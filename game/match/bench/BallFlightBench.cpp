// The flight path's two predictions against plain Bullet doing the same work: a batted ball's 10 s
// background prediction over Stadium01's collision bodies, through the scheduling thread, against a
// plain world of the same bodies with a sphere stepped 2400 ticks under the same forces applied
// directly; and a pitch's quick 25 m prediction against the same plain loop without the stadium.
#include <cstdio>

#include "engine/core/PEngine.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/testsupport/PlainBallWorld.h"
#include "game/world/World.h"

namespace PBench = Plinth::PBench;
using Plinth::PE_OK;
using Vornak::dov::BallFlightPath;
using Vornak::dov::BallPhysics;
using Vornak::dov::Bench::loadStadiumCollision;
using Vornak::dov::Bench::PlainBallWorld;

namespace {

constexpr const char* kStadiumPhysics = HARVO_RUNTIME_FOLDER "/harvo/media/Stadium01_Physics_1.qz";
// Ten seconds at the physics world's 240 steps a second, the same stretch of flight as the
// background prediction.
constexpr uint32_t kPredictionTicks = 2400;
// One pitch is short to time, so each timed run repeats it.
constexpr uint32_t kPitchesPerRun = 500;
constexpr float kPitchDistance = 25.0f;

// A line drive to centre field with backspin: it clears the infield, lands and rolls.
constexpr float kHitSpeed = 45.0f, kHitBackspin = -150.0f, kHitElevation = 15.0f;
// A fastball from the mound's height.
constexpr float kPitchSpeed = 40.0f, kPitchElevation = -7.0f;

// Runs both comparisons and returns the process's exit status, 0 when each prediction succeeded.
// The two plain worlds differ only in the stadium they are given: the first has its bodies for the
// batted ball, the second has none for the pitch.
int measure(Vornak::Game::World& gameWorld, BallFlightPath& path, const Plinth::PCluster& stadium)
{
    Vornak::Physics::SimulationSchedulingThread& thread = gameWorld.getSchedulingThread();
    PlainBallWorld plainStadium(&stadium);
    PlainBallWorld plainAir(nullptr);

    PBench::printTitle("Flight path predictions against plain Bullet");
    path.setLaunchState(kHitSpeed, 0.0f, kHitBackspin, kHitElevation, 0.0f, true);
    bool predicted = true;
    PBench::printFiveRuns("10 s background prediction over Stadium01", "plain world, 2400 ticks",
                          PBench::PRatio::MultipleOfTime, [&] {
                              const double flight = PBench::bestOf(3, [&] {
                                  // Once a step has failed, the short circuit starts no further
                                  // prediction, and the failure is kept for the check after the
                                  // runs.
                                  predicted = predicted && path.startPrediction(10.0f) == PE_OK;
                                  // The prediction advances in the background, so the timed
                                  // section keeps kicking the scheduling thread until the path
                                  // reports that it has finished.
                                  while (path.isRunning())
                                      predicted = predicted && thread.kick() == PE_OK;
                              });
                              const double plain = PBench::bestOf(3, [&] {
                                  plainStadium.launch(path.getBody());
                                  plainStadium.stepTicks(kPredictionTicks);
                              });
                              return PBench::PTimedPair{flight, plain};
                          });
    // A timing means nothing unless both sides did the work: the path must have recorded samples,
    // and the plain world exactly one for each of the 2400 ticks.
    if (!predicted || path.getSampleCount() == 0 || plainStadium.getSampleCount() != kPredictionTicks) {
        std::fprintf(stderr, "The background prediction did not run\n");
        return 1;
    }
    // Printing the contacts shows whether the ball really met the stadium, which is the costly
    // part of this comparison.
    std::printf("  wall contact at tick %u (surface %d), ground at tick %u (surface %d), %u samples\n",
                path.getWallContact().tick, path.getWallContact().surface, path.getGroundContact().tick,
                path.getGroundContact().surface, path.getSampleCount());

    // The same path object is launched again, now as a pitch, so the sample count read at the end
    // belongs to the pitch and not to the hit.
    path.setLaunchState(kPitchSpeed, 0.0f, 0.0f, kPitchElevation, 0.0f, true);
    // Receives the prediction's output; the benchmark uses only the call's result.
    BallPhysics::Vector3 last(0.0f, 0.0f, 0.0f);
    PBench::printFiveRuns("simulateUntil 25 m, a pitch (x500)", "plain loop without collision (x500)",
                          PBench::PRatio::MultipleOfTime, [&] {
                              const double flight = PBench::bestOf(3, [&] {
                                  for (uint32_t i = 0; i < kPitchesPerRun; ++i)
                                      predicted = predicted && path.simulateUntil(kPitchDistance, last) == PE_OK;
                              });
                              const double plain = PBench::bestOf(3, [&] {
                                  for (uint32_t i = 0; i < kPitchesPerRun; ++i) {
                                      plainAir.launch(path.getBody());
                                      plainAir.stepUntil(kPitchDistance);
                                  }
                              });
                              return PBench::PTimedPair{flight, plain};
                          });
    // The counts come from the last pitch on either side. They should be close, or the two loops
    // did not simulate the same distance.
    std::printf("  %u ticks each (plain loop: %zu)\n", path.getSampleCount(), plainAir.getSampleCount());
    return predicted ? 0 : 1;
}

} // namespace

int main()
{
    if (Plinth::initialiseEngine() != PE_OK) {
        std::fprintf(stderr, "The engine could not start\n");
        return 1;
    }
    Plinth::PPhysics::PPhysicsInterfaceBullet& physics = Plinth::PPhysics::PPhysicsInterfaceBullet::getInterface();
    // Failure is the starting value, so each way out that skips the measurement reports it without
    // setting anything.
    int status = 1;
    if (physics.initialize(Plinth::PPhysics::PPhysicsInterfaceParameters{}) == PE_OK) {
        physics.m_initialised = true;
        Plinth::PCluster materials;
        Plinth::PWorld engineWorld;
        Vornak::Game::World gameWorld(engineWorld);
        Plinth::PCluster* stadium = nullptr;
        // The steps run from left to right and stop at the first failure, so the stadium pointer
        // is still null when an earlier step fails.
        if (Vornak::dov::createPhysicsMaterials(materials) != PE_OK || gameWorld.getSchedulingThread().start() != PE_OK ||
            !(stadium = loadStadiumCollision(kStadiumPhysics))) {
            std::fprintf(stderr, "The match's physics could not be set up from %s\n", kStadiumPhysics);
        } else {
            // The path lives in this inner block, so it is released and destroyed before the
            // thread stops and before the stadium and the materials go.
            BallFlightPath path;
            path.setGameWorld(&gameWorld);
            path.loadResources();
            path.initialise();
            // The path loads its own stadium from the file, while the cluster loaded above serves
            // the plain world, so neither side shares collision bodies with the other.
            if (path.loadStadiumPhysics(kStadiumPhysics) != PE_OK)
                std::fprintf(stderr, "The flight path could not load %s\n", kStadiumPhysics);
            else
                status = measure(gameWorld, path, *stadium);
            path.release();
        }
        // Teardown runs after a failed setup too. The thread stops first, then the bodies go, then
        // the materials they were given, and the physics interface last.
        gameWorld.getSchedulingThread().stop();
        // Deleting is harmless when the stadium was not loaded, as the pointer is null.
        delete stadium;
        materials.deleteAllInstances();
        physics.terminate();
        physics.m_initialised = false;
    }
    // Shut down here, not by the exit handler, which under Wine runs after the process left the server.
    Plinth::terminateEngine();
    return status;
}
