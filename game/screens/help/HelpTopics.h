#pragma once
// The help browser's four tabs as data: the entries of each topic list with the entry each stick
// direction reaches (-1 to the left or right leaves for the neighbouring tab), the static help
// layout each team-and-player topic opens, the controller pictures of the quick reference and the
// glossary's rows; and the one rule by which a direction moves through them.
#include <cstdint>
#include <span>

namespace Vornak::dov::help {

inline constexpr uint32_t kTabCount = 4;
enum Tab : uint32_t { QuickReference = 0, Gameplay = 1, TeamAndPlayer = 2, Glossary = 3 };
// The gameplay topic the list starts on (the contact swing).
inline constexpr uint32_t kFirstGameplayEntry = 3;

inline constexpr int32_t kLeaveTab = -1;
struct TopicEntry {
    // Under "HelpTopics/HelpOverlay/<tab>/".
    const char* mWindow;
    int32_t mUp;
    int32_t mLeft;
    int32_t mRight;
    int32_t mDown;
    // The team-and-player topics' static layout; null elsewhere.
    const char* mLayout = nullptr;
};

std::span<const TopicEntry> topicEntries(uint32_t tab);
// The tab before and after, round the ring.
uint32_t previousTab(uint32_t tab);
uint32_t nextTab(uint32_t tab);

// The sounds a move plays: a change of tab, a step left or right inside one.
inline constexpr int32_t kTabChangeSound = 78;
inline constexpr int32_t kStepLeftSound = 79;
inline constexpr int32_t kStepRightSound = 80;
inline constexpr int32_t kGameplayTabSound = 168;
inline constexpr int32_t kNoSound = -1;

enum class Direction : uint32_t { Up, Down, Left, Right };
// Which way the panels slide on a change of tab: none, towards the previous tab, the next.
enum class Slide : uint32_t { None = 0, Previous = 1, Next = 2 };

struct TopicMove {
    // The entry selected after the move (the same on a change of tab).
    uint32_t mEntry;
    // The tab entered, or the same tab.
    uint32_t mTab;
    Slide mSlide;
    int32_t mSound;
};
// A direction on the entry of a tab. A tab without entries (the glossary) changes tab on left and
// right without a sound; up and down stay.
TopicMove moveOnTopic(uint32_t tab, uint32_t entry, Direction direction);

// The quick reference's picture of entry 0-3 (batting, base running, pitching, fielding).
const char* quickReferencePicture(uint32_t entry, bool keyboardAndMouse);
// What the picture switch offers: the other picture set.
const char* keyboardMouseSwitchLabel(bool keyboardAndMouse);

struct GlossaryRow {
    const char* mTerm;
    const char* mExplanation;
};
std::span<const GlossaryRow> glossaryRows();
inline constexpr float kGlossaryColumnWidths[] = {0.3f, 0.7f};

} // namespace Vornak::dov::help
