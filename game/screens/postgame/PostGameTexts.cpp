/*
 * Turns a finished game's runs, names and series standing into the texts to show. The functions
 * keep no state: featuredSide picks the side to speak for, with sideWon settling the case where
 * users don't decide it, and the text builders pass names through literalName before format puts
 * them into a pattern.
 */
#include "game/screens/postgame/PostGameTexts.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "game/gui/GuiText.h"

namespace Vornak::dov::postgame {

namespace {

struct HeadlineRow {
    // Used while the margin stays below it.
    int32_t mBelow;
    const char* mFormat;
};

// Ascending limits, because headline takes the first row whose limit exceeds the margin.
constexpr HeadlineRow kHeadlines[] = {
    {2, "%s defeated the %s"},     {4, "%s decisively beat the %s"},      {6, "%s crushed the %s"},
    {8, "%s annihilated the %s"},  {10, "%s utterly dominated the %s"},
};
constexpr const char* kLargestMarginHeadline = "%s completely embarassed the %s";

std::string format(const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the original stays
    // unread for the writing pass.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    // The extra byte is for the terminator, which lands on the string's own closing null. A zero
    // or negative length returns empty text.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    va_end(arguments);
    return text;
}

} // namespace

std::string literalName(const std::string& name)
{
    return Gui::escapeMarkup(Gui::fromUtf8(name.c_str())).c_str();
}

Side featuredSide(bool homeHasUser, bool awayHasUser, bool isPlayoffs, uint32_t homeRuns, uint32_t awayRuns)
{
    // In the playoffs the score plays no part: home is featured if it has a user, otherwise away.
    if (isPlayoffs)
        return homeHasUser ? Side::Home : Side::Away;
    if (homeHasUser != awayHasUser)
        return homeHasUser ? Side::Home : Side::Away;
    return sideWon(Side::Home, homeRuns, awayRuns) ? Side::Home : Side::Away;
}

bool sideWon(Side side, uint32_t homeRuns, uint32_t awayRuns)
{
    // Equal runs count as a home win, so exactly one side wins for any score.
    return side == Side::Home ? homeRuns >= awayRuns : awayRuns > homeRuns;
}

ResultTexts resultTexts(const SideResult& featured, const SideResult& opponent, bool won,
                        const std::optional<SeriesStanding>& series)
{
    const std::string name = literalName(featured.mName);
    ResultTexts texts;
    if (!series) {
        texts.mResult = format(won ? "%s win!" : "%s lose", name.c_str());
        return texts;
    }
    const std::string opponentName = literalName(opponent.mName);
    const char* word = series->mIsFinal ? "league" : "division";
    // A majority of the games: a length of 5 gives 5 / 2 + 1 = 3 wins.
    const uint32_t needed = series->mSeriesLength / 2 + 1;
    // The standing is taken as it was before this game, so this result is added to one side here.
    const uint32_t wins = series->mPlayerWins + (won ? 1 : 0);
    const uint32_t opponentWins = series->mOpponentWins + (won ? 0 : 1);
    if (!won && opponentWins >= needed) {
        texts.mResult = format("%s lose\n%s win the %s championship!", name.c_str(), opponentName.c_str(), word);
        texts.mEliminated = true;
    } else if (!won) {
        texts.mResult = format("%s lose", name.c_str());
    } else if (wins < needed) {
        texts.mResult = format("%s win!", name.c_str());
    } else {
        texts.mResult = format("%s win the %s championship!", name.c_str(), word);
    }
    texts.mSeries = format("Series: %s %u   %s %u", name.c_str(), wins, opponentName.c_str(), opponentWins);
    return texts;
}

std::string finalScoreText(uint32_t homeRuns, uint32_t awayRuns)
{
    return format("Final Score: %u-%u", homeRuns >= awayRuns ? homeRuns : awayRuns,
                  homeRuns >= awayRuns ? awayRuns : homeRuns);
}

std::string headline(const SideResult& first, const SideResult& second)
{
    // Signed, so that a lead of the second side comes out negative instead of wrapping. Runs of 2
    // and 5 give -3: second is the winner, and 3 passes the limit 2 but not 4, giving "decisively
    // beat". A margin of 10 or more matches no row and keeps the default.
    const int32_t margin = int32_t(first.mRuns) - int32_t(second.mRuns);
    const SideResult& winner = margin < 0 ? second : first;
    const SideResult& loser = margin < 0 ? first : second;
    const char* pattern = kLargestMarginHeadline;
    for (const HeadlineRow& row : kHeadlines) {
        if (std::abs(margin) < row.mBelow) {
            pattern = row.mFormat;
            break;
        }
    }
    return format(pattern, literalName(winner.mName).c_str(), literalName(loser.mName).c_str());
}

} // namespace Vornak::dov::postgame
