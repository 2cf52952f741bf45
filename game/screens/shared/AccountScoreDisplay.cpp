/*
 * Stores the four windows, the user index and the board's name for a screen, and puts placeholder
 * texts into those windows that exist.
 */
#include "game/screens/shared/AccountScoreDisplay.h"

#include "game/gui/Window.h"

namespace Vornak::dov {

void AccountScoreDisplay::bind(Gui::Window* topName, Gui::Window* topScore, Gui::Window* userName,
                               Gui::Window* userScore, uint32_t platformUserIndex, const char* boardName)
{
    mTopName = topName;
    mTopScore = topScore;
    mUserName = userName;
    mUserScore = userScore;
    const struct {
        Gui::Window* window;
        const char* text;
    } before[] = {{topName, ""}, {topScore, "0"}, {userName, ""}, {userScore, "0"}};
    for (const auto& shown : before) {
        if (shown.window)
            shown.window->setText(shown.text);
    }
    mPlatformUserIndex = platformUserIndex;
    // A std::string can't be assigned from a null pointer, so a missing name is kept as an empty
    // one.
    mBoardName = boardName ? boardName : "";
}

} // namespace Vornak::dov
