#pragma once
// The season screens' account scores: the best player's name and score on the season's
// leaderboard beside the user's own. Each bind shows empty names and "0" scores until the scores
// arrive; asking the platform's leaderboards for them is the network client's, which the game does
// not have yet, so the texts stay as bound. A screen keeps the display it made first, shared.
#include <cstdint>
#include <string>

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class AccountScoreDisplay {
public:
    // Null windows are left alone.
    void bind(Gui::Window* topName, Gui::Window* topScore, Gui::Window* userName, Gui::Window* userScore,
              uint32_t platformUserIndex, const char* boardName);

    Gui::Window* mTopName = nullptr;
    Gui::Window* mTopScore = nullptr;
    Gui::Window* mUserName = nullptr;
    Gui::Window* mUserScore = nullptr;
    // What the scores are asked for.
    uint32_t mPlatformUserIndex = 0;
    std::string mBoardName;
    int32_t mReferenceCount = 0;
};

} // namespace Vornak::dov
