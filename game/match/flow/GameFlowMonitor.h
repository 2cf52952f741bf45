#pragma once
// Watches the order of the match's flow events and reports, without changing anything, each one
// that arrives where the flow does not allow it. The flow nests as a stack of contexts (game,
// half-inning, at-bat, play); a report never stops the push or pop that follows, so one stray
// event shows in every later check too. A play may hold a play after the pitch or a during-play
// cinematic, not both.
#include <cstdint>
#include <vector>

#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class GameFlowMonitor : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(GameFlowMonitor);

    enum Context : uint32_t { kGame = 1, kHalfInning = 2, kAtBat = 3, kPlay = 4 };

    void initialise() override;

    uint32_t getDepth() const { return uint32_t(mStack.size()); }

private:
    // Reports when the stack does not hold `count` contexts or, holding them, `top` is not on top
    // (an empty stack has no top to check).
    void expect(const Game::GameEvent& event, uint32_t count, Context top) const;
    void push(Context context) { mStack.push_back(context); }
    // A closing event with nothing open has already been reported; the count stays at zero.
    void pop()
    {
        if (!mStack.empty())
            mStack.pop_back();
    }
    void expectCinematic(const Game::GameEvent& event, int32_t kind) const;

    void onGameStarting(GameStarting event);
    void onGameEnding(GameEnding event);
    void onHalfInningStarting(HalfInningStarting event);
    void onHalfInningEnding(HalfInningEnding event);
    void onAtBatStarting(AtBatStarting event);
    void onAtBatEnding(AtBatEnding event);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    void onPlayAfterPitch(PlayAfterPitch event);
    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    // The pitch, the ball and the rulings: each belongs inside a play.
    template <class E>
    void onInPlay(E event)
    {
        expect(event, 4, kPlay);
    }
    template <class... Events>
    void subscribeInPlay();

    std::vector<uint32_t> mStack;
    bool mCinematicDuringPlay = false;
    bool mPlayAfterPitchSeen = false;
};

} // namespace Vornak::dov
