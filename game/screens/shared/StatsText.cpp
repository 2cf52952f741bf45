/*
 * Builds the batter's phrase by walking a fixed table of counters and words, and guards the lookup
 * of rating names with a range check. describeHits makes the hits-for-at-bats prefix and the item
 * list separately, then joins them and appends once, so the caller's text grows by a whole phrase
 * or is not asked to grow.
 */
#include "game/screens/shared/StatsText.h"

#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

namespace {

// None when a damaged record counts more extra-base hits than hits.
uint32_t singles(const OffensiveStatistics& line)
{
    // Summed in 64 bits, since three large 32-bit counters could wrap to a small number and pass
    // the test below. With 5 hits, 1 home run and 2 doubles the result is 2.
    const uint64_t extraBaseHits = uint64_t(line.mHomeruns) + line.mTriples + line.mDoubles;
    return line.mHits > extraBaseHits ? uint32_t(line.mHits - extraBaseHits) : 0;
}

struct BattingPhraseItem {
    uint32_t mFlag;
    uint32_t (*mCount)(const OffensiveStatistics&);
    StatisticsWord mWord;
};

// Gives each counter a plain function, so the table can hold it in the same pointer type as the
// computed singles.
template <uint32_t OffensiveStatistics::*Counter>
uint32_t counted(const OffensiveStatistics& line)
{
    return line.*Counter;
}

// Row order is print order. The words are the short form, the singular and the plural.
constexpr BattingPhraseItem kBattingPhraseItems[] = {
    {kBattingPhraseHomeRuns, counted<&OffensiveStatistics::mHomeruns>, {"HR", "home run", "home runs"}},
    {kBattingPhraseTriples, counted<&OffensiveStatistics::mTriples>, {"3B", "triple", "triples"}},
    {kBattingPhraseDoubles, counted<&OffensiveStatistics::mDoubles>, {"2B", "double", "doubles"}},
    {kBattingPhraseSingles, singles, {"1B", "single", "singles"}},
    {kBattingPhraseWalks, counted<&OffensiveStatistics::mBaseOnBalls>, {"BB", "walk", "walks"}},
    {kBattingPhraseStrikeouts, counted<&OffensiveStatistics::mStrikeOuts>, {"K", "strikeout", "strikeouts"}},
    {kBattingPhraseRunsBattedIn, counted<&OffensiveStatistics::mRbi>, {"RBI", "RBI", "RBI"}},
    {kBattingPhraseRuns, counted<&OffensiveStatistics::mRuns>, {"R", "run", "runs"}},
    {kBattingPhraseStolenBases, counted<&OffensiveStatistics::mStolenBases>, {"SB", "stolen base", "stolen bases"}},
    {kBattingPhraseHitByPitch, counted<&OffensiveStatistics::mHitByPitch>, {"HBP", "hit by pitch", "hit by pitches"}},
};

// The nine skills, then the empty text.
constexpr uint32_t kRatingCount = kEffectCount + 1;

} // namespace

Plinth::PResult StatsText::describeHits(const OffensiveStatistics& line, Plinth::PStringBuilder& text, uint32_t flags,
                                        uint32_t mode, bool slashForm)
{
    std::string prefix;
    // A batter with only a walk gets "walk" without a "0 for 0", while a hitless one still gets "0
    // for 4".
    if ((flags & kBattingPhraseHitsForAtBats) && line.mAtBats > 0)
        prefix = std::to_string(line.mHits) + (slashForm ? "/" : " for ") + std::to_string(line.mAtBats);
    std::string items;
    for (const BattingPhraseItem& item : kBattingPhraseItems) {
        const uint32_t count = item.mCount(line);
        if (!(flags & item.mFlag) || count == 0)
            continue;
        if (!items.empty())
            items += ", ";
        appendCountedWord(items, count, item.mWord, mode == 1);
    }
    if (!prefix.empty() && !items.empty())
        prefix += ": ";
    const std::string phrase = prefix + items;
    return phrase.empty() ? Plinth::PE_OK : text.append(phrase.c_str());
}

const char* ratingAbbreviation(uint32_t index)
{
    // Index 9 passes and gives the empty text; 10 is the first one refused.
    if (index >= kRatingCount) {
        Plinth::PError::report(Plinth::PChannel::Error, "There is no rating %u\n", index);
        return "";
    }
    return effectShortName(index);
}

} // namespace Vornak::dov
