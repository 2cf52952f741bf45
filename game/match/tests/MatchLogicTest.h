#pragma once
// Match logics under a root component, as the match hangs below the game state root: events are
// posted at the root and delivered when the test flushes; a frame advances the clock, ticks every
// component's timers and flushes, as the world's update does; reports are captured.
#include <deque>
#include <string>
#include <vector>

#include "base/SimulationClock.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov::Testing {

class MatchLogicTest : public Game::Testing::FrameworkTest {
public:
    // The top of the tree, hosting a logic of the named class when one is named.
    void attachRoot(const char* logicClass = nullptr)
    {
        if (logicClass)
            mRoot.mLogicClassDescName.set(logicClass);
        mRoot.attachLogic(mCluster, &mQueue);
        mRoot.tryInitialise();
    }

    // A component hosting a new logic of the named class, below the root, initialised.
    template <class Logic>
    Logic& makeLogic(const char* className)
    {
        Game::SimulationComponent& component = mComponents.emplace_back();
        component.mLogicClassDescName.set(className);
        component.attachLogic(mCluster, &mQueue);
        EXPECT_EQ(mRoot.addChild(component), Plinth::PE_OK);
        component.tryInitialise();
        return *static_cast<Logic*>(component.getLogic());
    }

    // Posted at the root, delivered by the next flush.
    template <class E>
    void post(const E& event)
    {
        mRoot.broadcastEvent(event);
    }
    void flush() { mQueue.dispatchAll(); }
    void frame(float timeStep_s)
    {
        SimulationClock& clock = SimulationClock::instance();
        clock.setTimeStep(timeStep_s);
        clock.update();
        mRoot.tickTimers(clock.getScaledTimeStep());
        for (Game::SimulationComponent& component : mComponents)
            component.tickTimers(clock.getScaledTimeStep());
        flush();
    }

    // The reported texts, which are then forgotten; every one must be an error report.
    std::vector<std::string> takeReports()
    {
        std::vector<std::string> texts;
        for (const Plinth::Testing::ReportedLine& line : mReports.m_lines) {
            EXPECT_EQ(line.channel, Plinth::PChannel::Error) << line.text;
            texts.push_back(line.text);
        }
        mReports.m_lines.clear();
        return texts;
    }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Game::SimulationComponent mRoot;
    std::deque<Game::SimulationComponent> mComponents;
    Plinth::Testing::CapturingSink mReports;
};

} // namespace Vornak::dov::Testing
