#pragma once
// The batter's panel of the new-batter overlay: his name line with his position and number, the
// line of his game so far ("2 for 3: double, walk", or "first at-bat"), what he did in his first
// at-bat today once he has had one, and in season games his season (or playoff) line; his mojo bar and three skill
// bars (power, contact, speed) under "%s/Bars", each pulsing red while it runs low. The portrait
// goes on the panel's "Portrait" window once the caller names its image. A window the layout
// lacks stays null.
#include <array>
#include <cstdint>
#include <string>

namespace Vornak::Gui {
class Animation;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class GameStateStatistics;
class Lineup;
class OffensiveStatistics;
struct LineupEntry;
struct MugShotImage;
struct TeamBox;

// A batter's game so far in words ("2 for 3: double, walk"); "first at-bat" before he has batted.
std::string battingGameSummary(const OffensiveStatistics& line);

// What his earlier at-bat of the game comes to: the first of his finished plate appearances in the
// box, or "first at-bat" when he has none.
std::string atBatHistory(const TeamBox& box, const LineupEntry& batter);

class BatterPanel {
public:
    static constexpr uint32_t kStatLines = 3;
    static constexpr uint32_t kSkillBars = 3;
    static constexpr const char* kFirstAtBat = "first at-bat";

    // The windows under the prefix ("NewBatterOverlay/BatterL").
    void build(Gui::Layout& layout, const char* prefix);
    // The batter of `team` (0 home, 1 away) from the lineup; with none the panel is emptied.
    void fill(const LineupEntry* batter, const Lineup& lineup, const GameStateStatistics& statistics, uint32_t team,
              bool seasonGame, bool playoffs);
    // The mug shot on "Portrait"; one the portraits have no image for hides it.
    void showPortrait(const MugShotImage& image);
    void setVisibility(bool visible);

    Gui::Window* mPanel = nullptr;
    Gui::Window* mMojoBar = nullptr;
    Gui::Animation* mMojoPulse = nullptr;
    std::array<Gui::Window*, kSkillBars> mSkillBars{};
    std::array<Gui::Window*, kSkillBars> mSkillLabels{};
    std::array<Gui::Animation*, kSkillBars> mSkillPulses{};
    Gui::Window* mNameBackground = nullptr;
    Gui::Window* mName = nullptr;
    Gui::Window* mNumber = nullptr;
    Gui::Window* mPortrait = nullptr;
    std::array<Gui::Window*, kStatLines> mStatLines{};
    std::array<Gui::Window*, kStatLines> mStatLabels{};

private:
    void clear();
    void fillSkills(const LineupEntry& batter);
};

} // namespace Vornak::dov
