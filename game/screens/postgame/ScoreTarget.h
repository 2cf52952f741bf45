#pragma once
// The score a player chases: the tracker keeps the current and the best score and names the next
// target above the best ("highscore", at the best itself, once every target is passed); the
// star-point widget shows it once its score is fed, this game's or the stored total.
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

struct ScoreThreshold {
    int64_t mThreshold = 0;
    std::string mName;
};

class ScoreTarget {
public:
    static constexpr const char* kHighscore = "highscore";

    explicit ScoreTarget(std::vector<ScoreThreshold> targets = {}) : mTargets(std::move(targets)) {}

    void update(int64_t score);
    // The last listed target above the best score; "highscore" and the best without one.
    const std::string& targetName() const;
    int64_t targetValue() const;

    int64_t getCurrent() const { return mCurrent; }
    int64_t getBest() const { return mBest; }

private:
    const ScoreThreshold* target() const;

    std::vector<ScoreThreshold> mTargets;
    int64_t mCurrent = 0;
    int64_t mBest = 0;
};

// The HUD's target read-out: while its score display shows (the display's window visible), each
// score moves the tracker and the labels show the target's name and value; with no display, or a
// hidden one, a score changes nothing.
class ScoreTargetReadout {
public:
    // The score display and the two labels, any of which may be null.
    void bind(const Gui::Window* scoreDisplay, Gui::Window* targetName, Gui::Window* targetValue);
    bool isActive() const;
    // False, nothing changed, while the display is not active.
    bool update(int64_t score);

    ScoreTarget mTarget;

private:
    const Gui::Window* mScoreDisplay = nullptr;
    Gui::Window* mTargetName = nullptr;
    Gui::Window* mTargetValue = nullptr;
};

class StarPointScoreWidget {
public:
    // Four labels, any of which may be null: the target's name, the best score, the shown score
    // and the table's caption.
    void bind(Gui::Window* targetName, Gui::Window* best, Gui::Window* score, Gui::Window* caption,
              std::string captionText);
    void setScores(int64_t gameScore, int64_t storedTotal);
    // The widget is fed and shows this game's score or the stored total.
    void onScoreFeedReady(bool useStoredTotal);
    // The caption always; once fed the target's name, the best and the shown score, grouped by
    // thousands.
    void refresh();

    bool isFed() const { return mFed; }
    const ScoreTarget& getTarget() const { return mTarget; }
    ScoreTarget mTarget;

private:
    Gui::Window* mTargetName = nullptr;
    Gui::Window* mBest = nullptr;
    Gui::Window* mScore = nullptr;
    Gui::Window* mCaption = nullptr;
    std::string mCaptionText;
    int64_t mGameScore = 0;
    int64_t mStoredTotal = 0;
    bool mFed = false;
    bool mShowStoredTotal = false;
};

} // namespace Vornak::dov
