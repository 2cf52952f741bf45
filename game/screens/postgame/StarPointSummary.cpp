/*
 * Works out the numbers and wording of the star-point and level-up pages. The functions keep no
 * state: the text helpers take plain values, and the percentages build on the share.
 */
#include "game/screens/postgame/StarPointSummary.h"

#include <cmath>
#include <cstdio>

#include "base/TextFormatting.h"

namespace Vornak::dov::postgame {

float contributionShare(int64_t firstPoints, int64_t secondPoints)
{
    const int64_t sum = firstPoints + secondPoints;
    return sum == 0 ? 0.0f : float(double(firstPoints) / double(sum));
}

std::pair<int32_t, int32_t> contributionPercentages(int64_t firstPoints, int64_t secondPoints)
{
    // Only the first share is rounded and the second is its complement, so the pair adds up to
    // 100: 1 and 7 points give 12.5, hence 13 and 87.
    const int32_t first = int32_t(std::round(contributionShare(firstPoints, secondPoints) * 100.0f));
    return {first, 100 - first};
}

std::string contributionText(int32_t percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "contribution: %d%%", percent);
    return text;
}

std::vector<BonusRow> bonusRows(const std::vector<StarPointBonus>& bonuses)
{
    if (bonuses.empty())
        return {{kNoBonuses, {}}};
    std::vector<BonusRow> rows;
    for (const StarPointBonus& bonus : bonuses) {
        if (rows.size() == kBonusRowCount)
            break;
        Plinth::PString amount;
        formatIntegerWithSeparators(amount, bonus.mAmount);
        rows.push_back({bonus.mDescription, amount.getText() ? amount.getText() : ""});
    }
    return rows;
}

uint32_t newStaffContracts(uint32_t level)
{
    if (level <= 1)
        return 0;
    if (level == 2)
        return 2;
    if (level <= 7)
        return 1;
    // A level that is a multiple of both still brings one: 8 gives 0, 9 and 10 give 1, and 30
    // gives 1, not 2.
    return level % 10 == 0 || level % 3 == 0 ? 1 : 0;
}

std::string contractsText(uint32_t count)
{
    if (count == 0)
        return {};
    if (count == 1)
        return "Unlocked one new staff contract!";
    char text[64];
    std::snprintf(text, sizeof text, "Unlocked %u new staff contracts!", count);
    return text;
}

} // namespace Vornak::dov::postgame
