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
