#pragma once
// First-time tips: the rules by which the match's moments ask for a help story (each only while
// the story has not been seen), the ring of the last ten pitch distances that tells a pitcher who
// keeps aiming at the middle, and the queue of requested tips, shown one after the other. The
// controllers are local users' words (0: the computer).
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "game/db/UserSettings.h"
#include "game/screens/help/HelpStories.h"

namespace Vornak::dov::help {

static_assert(kStoryCount == db::kHelpStoryCount);
using SeenFlags = db::HelpSeenFlags;

struct TipRequest {
    uint32_t mStory;
    uint32_t mUser;
    float mDelay_s;

    bool operator==(const TipRequest&) const = default;
};

struct PlayStartSituation {
    uint32_t mPitcher = 0;
    uint32_t mBatter = 0;
    // Human controllers of both sides together, and whether two of them play on one side against
    // the computer.
    uint32_t mHumanCount = 0;
    bool mTwoHumansAgainstComputer = false;
    uint32_t mInning = 1;
    uint32_t mOuts = 0;
    uint32_t mRunnerCount = 0;
    // The fielding side's pitcher's fatigue, 0 (fresh) to 1.
    float mPitcherFatigue = 0.0f;
    bool mSeasonMode = false;
    // The pitching side's runs minus the batting side's.
    int32_t mPitchingLead = 0;
};
void playStartingTips(const PlayStartSituation& situation, const SeenFlags& seen, std::vector<TipRequest>& out);

struct HitSituation {
    uint32_t mRunner = 0;
    uint32_t mFielder = 0;
    uint32_t mInning = 1;
    uint32_t mRunnerCount = 0;
    // The predicted first contact with the ground, metres from home plate.
    float mFirstContact[2] = {};
    // The prediction's first flag, and its second (a predicted home run).
    bool mFirstFlag = false;
    bool mHomeRun = false;
    // The point the ball is thrown to; all 0 while no throw is planned.
    float mBallTarget[3] = {};
};
void hitPredictionTips(const HitSituation& situation, const SeenFlags& seen, std::vector<TipRequest>& out);

struct FieldedSituation {
    uint32_t mFielder = 0;
    // The defensive position that fielded the ball (2: the catcher).
    int32_t mPosition = 0;
    uint32_t mOuts = 0;
    uint32_t mOutsThisPlay = 0;
    uint32_t mRunnerListEntries = 0;
    uint32_t mInning = 1;
    // Where the ball was fielded, metres from home plate.
    float mBallPosition[2] = {};
};
void ballFieldedTips(const FieldedSituation& situation, const SeenFlags& seen, std::vector<TipRequest>& out);

// The distances of the last ten pitches from the middle of the zone; story 19 when more than six
// were below 0.3.
class PitchDistanceRing {
public:
    static constexpr uint32_t kSize = 10;
    static constexpr float kMiddle = 0.3f;
    static constexpr uint32_t kTooMany = 6;

    PitchDistanceRing() { clear(); }
    void clear();
    // True when the pitches now count as too many down the middle.
    bool add(float distance);

private:
    std::array<float, kSize> mDistances{};
    uint32_t mNext = 0;
};

// Requested tips wait here, in order, for the viewer.
class TipQueue {
public:
    // False when tips are off or the overlay is open from a menu: nothing queued. Otherwise the
    // request joins the queue, and the answer says whether a start is to be scheduled after its
    // delay (none while a story shows or a start is pending).
    bool request(const TipRequest& tip, bool tipsOff, bool openFromMenu, bool showing);
    // The pending start ran: the first queued tip, or none when the queue is empty or, with the
    // input held by a menu, dropped with the queue.
    bool takeNext(bool inputHeld, TipRequest& out);
    // The viewer's Next past the last page: the next queued tip, if any.
    bool takeQueued(TipRequest& out);
    void clear();

    bool isStartPending() const { return mStartPending; }
    size_t size() const { return mTips.size(); }

private:
    std::deque<TipRequest> mTips;
    bool mStartPending = false;
};

} // namespace Vornak::dov::help
