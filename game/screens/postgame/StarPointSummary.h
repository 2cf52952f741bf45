#pragma once
// What the star-point and level-up pages show: the star-point system is read through an interface
// (the match's system reports nothing yet), the team's share of each user, the bonus rows, and
// the staff contracts a level brings.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vornak::dov::postgame {

struct StarPointBonus {
    std::string mDescription;
    // The system's own valuation.
    int64_t mAmount = 0;
};

class StarPointReport {
public:
    virtual ~StarPointReport() = default;
    // The points the user earned in this game.
    virtual int64_t gamePoints(uint32_t user) const = 0;
    // The account's stored total.
    virtual int64_t accountTotal(uint32_t user) const = 0;
    virtual std::vector<StarPointBonus> bonuses() const = 0;
    // Levels the season account gained with this game, and its level after it.
    virtual uint32_t levelsGained() const = 0;
    virtual uint32_t levelAfterGame() const = 0;
};

// Nothing earned, nothing stored, no level.
class NoStarPoints final : public StarPointReport {
public:
    int64_t gamePoints(uint32_t) const override { return 0; }
    int64_t accountTotal(uint32_t) const override { return 0; }
    std::vector<StarPointBonus> bonuses() const override { return {}; }
    uint32_t levelsGained() const override { return 0; }
    uint32_t levelAfterGame() const override { return 1; }
};

// The first user's share of the two, 0 when they earned nothing.
float contributionShare(int64_t firstPoints, int64_t secondPoints);
// The share in percent rounded half away from zero, and 100 minus it.
std::pair<int32_t, int32_t> contributionPercentages(int64_t firstPoints, int64_t secondPoints);
// "contribution: %d%%".
std::string contributionText(int32_t percent);

inline constexpr uint32_t kBonusRowCount = 7;
inline constexpr const char* kNoBonuses = "No bonuses...";
struct BonusRow {
    std::string mDescription;
    // Empty for the no-bonus row.
    std::string mAmount;
};
// At most the first seven, amounts grouped by thousands; "No bonuses..." with no amount for none.
std::vector<BonusRow> bonusRows(const std::vector<StarPointBonus>& bonuses);

// New staff contracts at a level: 0 at 1, 2 at 2, 1 from 3 to 7, then 1 at multiples of 10 or 3.
uint32_t newStaffContracts(uint32_t level);
// Empty for none, else the notice.
std::string contractsText(uint32_t count);

} // namespace Vornak::dov::postgame
