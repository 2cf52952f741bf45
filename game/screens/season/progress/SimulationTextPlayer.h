#pragma once
// Plays one simulated game back on a simulation screen: the game's event texts float up over the
// batting side one every third of a second with the inning and the score beside them, a progress
// meter creeps forward in uneven steps and humorous status messages change on a schedule drawn
// from the shared random state when the game starts. Every window may be null (a layout without it).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/season/records/SimulatedSeasonGame.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

inline constexpr uint32_t kSimulationStatusMessageCount = 82;
// Index 0 to 81; the first message for an index outside the table.
const char* simulationStatusMessage(uint32_t index);

// "top of 1st", "bottom of 12th": the half and the inning as an ordinal.
std::string inningText(const SimulationEventText& text);

class SimulationTextPlayer {
public:
    static constexpr float kTextInterval_s = 0.33333334f;
    // The rise animation plays at this many times its written pace.
    static constexpr float kRiseSpeed = 1.3333334f;
    static constexpr const char* kRiseAnimation = "SeasonSimulationFloatInfoTextUp";
    static constexpr int32_t kMeterSound = 70;

    // Four label windows per side that the texts float up in, used in turn.
    struct Side {
        std::array<Gui::Window*, 4> mTextWindows{};
        uint32_t mNextWindow = 0;
    };
    struct Windows {
        // By SimulationEventText::mBattingTeam: kHomeSide, kAwaySide.
        std::array<Side, 2> mSides;
        Gui::Window* mInningLabel = nullptr;
        Gui::Window* mHomeScore = nullptr;
        Gui::Window* mAwayScore = nullptr;
        Gui::Window* mStatusLabel = nullptr;
        Gui::Window* mProgressMeter = nullptr;
    };
    struct ScheduledMessage {
        float mStart_s = 0.0f;
        uint32_t mMessage = 0;
    };

    explicit SimulationTextPlayer(RandomState& random = getGlobalRandomState()) : mRandom(&random) {}

    void setWindows(const Windows& windows) { mWindows = windows; }
    Windows& getWindows() { return mWindows; }

    // Prepares the game's presentation: its message schedule (index and step draws in turn, the
    // first message at 0 s, the next ones 0.5 to 1 s apart while the texts last), meter at 0, both
    // scores "0", "top of 1st" and the first message. The job must outlive the presentation.
    void start(const SimulatedSeasonGame& job) { start(job.getState().mEventTexts); }
    // The same for a game's texts, which must outlive the presentation.
    void start(const std::vector<SimulationEventText>& texts);
    // One frame: the meter (a draw decides its steps between 5 % and 95 %), the next text when its
    // interval has passed, the message the schedule has reached. True once every text has shown.
    bool advance(float dt);

    std::span<const ScheduledMessage> getSchedule() const { return mSchedule; }
    uint32_t getShownCount() const { return mShown; }
    float getDuration_s() const { return mDuration_s; }
    // The meter's fill as last set, 0 to 1.
    float getMeterFill() const { return mMeterFill; }

private:
    void setMeter(float fill);
    void showMessage(uint32_t message);
    void showNextText();

    RandomState* mRandom;
    Windows mWindows;
    const std::vector<SimulationEventText>* mTexts = nullptr;
    uint32_t mShown = 0;
    float mDuration_s = 0.0f;
    float mElapsed_s = 0.0f;
    float mSinceLastText_s = 0.0f;
    float mMeterFill = 0.0f;
    std::vector<ScheduledMessage> mSchedule;
    // The schedule entry shown, so the label is written only when it changes.
    uint32_t mShownEntry = 0;
};

} // namespace Vornak::dov
