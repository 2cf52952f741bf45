#pragma once
// The HUD's score box: both teams' names and scores, the inning with its half-inning arrow and the
// ball, strike and out lights. It keeps no count of its own: every value it shows is handed in by
// the overlay from the event that changed it, so the box never drifts from the match.
#include <cstdint>
#include <span>

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

inline constexpr const char* kLitLightImage = "set:Fences image:Baseball_Small";
inline constexpr const char* kUnlitLightImage = "set:Fences image:Circle_Empty_Small";

// The first `lit` lights lit, the rest unlit; missing windows are skipped. The out indicators of
// the menus and the HUD's count lights are the same rule.
void showLights(std::span<Gui::Window* const> lights, int32_t lit);

class HudScoreboard {
public:
    static constexpr const char* kTopArrowImage = "set:Fences image:ArrowUp";
    static constexpr const char* kBottomArrowImage = "set:Fences image:Arrow1";

    void build(Gui::Layout& layout);

    // Names, zero scores and the first half of the first inning of a game of `innings`.
    void startGame(const char* awayName, const char* homeName, uint32_t innings);
    // The arrow, "inning / innings" and every light unlit.
    void showHalfInning(int32_t inning, bool top, uint32_t innings);
    // Balls and strikes unlit; the outs stay.
    void resetCount();
    void showBalls(int32_t balls) { showLights(mBalls, balls); }
    void showStrikes(int32_t strikes) { showLights(mStrikes, strikes); }
    void showOuts(int32_t outs) { showLights(mOuts, outs); }
    // Side 0 is the home team, side 1 the away team.
    void showScore(int32_t side, int32_t runs);

private:
    Gui::Window* mHomeName = nullptr;
    Gui::Window* mAwayName = nullptr;
    Gui::Window* mHomeScore = nullptr;
    Gui::Window* mAwayScore = nullptr;
    Gui::Window* mInningArrow = nullptr;
    Gui::Window* mInning = nullptr;
    Gui::Window* mBalls[3] = {};
    Gui::Window* mStrikes[2] = {};
    Gui::Window* mOuts[2] = {};
};

} // namespace Vornak::dov
