/*
 * Builds the texts shown about staff from the state held by StaffSystem and its pool. Both
 * attraction rate texts go through rateText, which picks a sentence by band, and the patterns with
 * values are filled by format. Hiring takes two steps: confirmHire only decides what to say, and
 * hireCandidate then moves the candidate from the pool to the staff. staffNews changes nothing and
 * gathers its lines in the order they are to be read.
 */
#include "game/season/advancement/StaffTexts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/TextFormatting.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffSystem.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kRateBand = 20;
// One text per band, lowest first: 0 to 19, 20 to 39, 40 to 59, 60 to 79, and 80 up. Each must
// hold exactly one %u, since the rate is the only value passed.
constexpr std::array<const char*, 5> kRateTexts = {
    "Many potential staff members apply at the local supermarket before your team... (attraction rate: %u%%)",
    "Potential staff members usually only apply on a dare. (attraction rate: %u%%)",
    "Potential staff members are applying only when all the other teams are full. (attraction rate: %u%%)",
    "Potential staff members tend to apply to your team as a second or third choice! (attraction rate: %u%%)",
    "Your team regularly receives enthusiastic applicants! (attraction rate: %u%%)",
};
constexpr std::array<const char*, 5> kRateChangedTexts = {
    "Many potential staff members now apply at the local supermarket before your team... (attraction rate: %u%%)",
    "Potential staff members now usually only apply on a dare. (attraction rate: %u%%)",
    "Potential staff members are now applying, but only if all the other teams tend to be full. (attraction rate: "
    "%u%%)",
    "Potential staff members now tend to apply to your team as a second or third choice! (attraction rate: %u%%)",
    "Your team now regularly receives enthusiastic applicants! (attraction rate: %u%%)",
};

constexpr const char* kNoContracts = "No staff contracts remaining! You will unlock additional staff contracts as you "
                                     "play season mode and level up.";
// Filled in this order: category title, first name, last name, contracts left.
constexpr const char* kHireQuestion = "Hire %s, %s %s? You have %u [image-size='w:35 h:35'][image='ModifiersCommon/"
                                      "Contract'] contracts remaining.";

constexpr const char* kLevelOneNews = "Play season games to level up and gain the ability to hire staff!";
constexpr const char* kReplaceNews = "You have a %s who could be dismissed and replaced with a better %s!";
constexpr const char* kHireSeveralNews =
    "You can hire up to %u [image-size='w:28 h:28'][image='ModifiersCommon/Contract'] more new staff members!";
constexpr const char* kHireOneNews = "You can hire one more staff member!";
constexpr const char* kOneExpiredNews =
    "There is a staff member whose contract is up. You can dismiss him or her with no penalty!";
constexpr const char* kSeveralExpiredNews =
    "There are %u staff members whose contracts are up. You can dismiss them with no penalty!";
constexpr const char* kOneNewCandidateNews = "A new staff member is available for hire:";
constexpr const char* kNewCandidatesNews = "%u new staff members are available for hire:";
constexpr const char* kCandidateNews = "%s %s, quality: %d, [image-size='w:28 h:28'][image='%s'] "
                                       "[image-size='w:28 h:28'][image='%s'] [image-size='w:28 h:28'][image='%s']";
// A replacement is news only when it is more than this much better.
constexpr int32_t kReplaceMargin = 3;
// Stands for a category without an expired member: a candidate would need a quality above 1003 to
// count as a replacement.
constexpr int32_t kNoExpiredQuality = 1000;

// Formats twice: the first pass only measures, the second writes into a string of that length.
// Values pass through C variadic arguments, so strings must be given as char pointers and must
// match the pattern's specifiers.
template <class... Values>
std::string format(const char* pattern, Values... values)
{
    const int length = std::snprintf(nullptr, 0, pattern, values...);
    // A negative length, which reports a formatting error, becomes an empty string.
    std::string text(size_t(std::max(length, 0)), '\0');
    // The extra byte is for the terminator, which lands on the one the string already keeps after
    // its text.
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

std::string rateText(const std::array<const char*, 5>& texts, uint32_t rate)
{
    // A rate of 45 picks index 2. A rate of 100 would give index 5, so it is held to the last
    // text, index 4.
    return format(texts[std::min<uint32_t>(rate / kRateBand, uint32_t(texts.size()) - 1)], rate);
}

std::string smallIcon(const ModifierRank* rank) { return rank ? rank->iconImage(true, true) : std::string(); }

} // namespace

// A factor of 0.755 gives 75, which falls in the fourth band.
uint32_t attractionRatePercent(float replenishmentFactor) { return uint32_t(100.0f * replenishmentFactor); }

std::string attractionRateText(uint32_t rate) { return rateText(kRateTexts, rate); }

std::string attractionRateChangedText(uint32_t rate) { return rateText(kRateChangedTexts, rate); }

HireConfirmation confirmHire(const StaffMemberForHire* candidate, uint32_t level, uint32_t hiredCount)
{
    if (!candidate)
        return {};
    // Also refuses when more staff are held than the level allows, so the question is asked only
    // with at least one contract left. At level 3 the limit is 3: with two hired it offers 1, with
    // three it refuses.
    if (staffContractLimit(level) <= hiredCount)
        return {HireConfirmation::Kind::NoContracts, kNoContracts};
    // Names are escaped because the text carries markup tags, and a bracket in a name could
    // otherwise be read as one.
    return {HireConfirmation::Kind::Question,
            format(kHireQuestion, staffCategoryTitle(candidate->getCategoryID()),
                   escapeMarkupUtf8(candidate->mFirstName).c_str(), escapeMarkupUtf8(candidate->mLastName).c_str(),
                   contractsAvailable(level, hiredCount))};
}

// Does not check the contract limit itself; confirmHire must have answered with the question for
// the same candidate.
void hireCandidate(StaffSystem& staff, StaffMemberForHire& candidate, uint32_t seed)
{
    staff.addHired(staff.getPool().hire(StaffMemberForHireRef(&candidate), seed));
}

// Lines come in a fixed order: replacements by category, the attraction rate, free contracts,
// expired contracts, then new candidates with one line each.
StaffNews staffNews(const StaffSystem& staff, uint32_t level, uint32_t seed)
{
    StaffNews news;
    if (level <= 1) {
        news.mLines.push_back(kLevelOneNews);
        return news;
    }
    news.mTouchesHop = true;
    // For each category, the lowest quality among members whose contract is up and the highest
    // among candidates. Index 0 collects categories out of range, and the loop over categories
    // starts at 1, so those never make news.
    std::array<int32_t, kModifierCategoryCount + 1> worst;
    worst.fill(kNoExpiredQuality);
    std::array<int32_t, kModifierCategoryCount + 1> best{};
    uint32_t expired = 0;
    const auto categoryIndex = [](const StaffMemberBase& member) {
        const int32_t category = member.getCategoryID();
        return category >= 1 && category <= kModifierCategoryCount ? uint32_t(category) : 0;
    };
    for (const StaffMemberHiredRef& member : staff.getHired()) {
        // Members still under contract are left out, as replacing them would cost a penalty.
        if (member->contractRemaining(seed) != 0)
            continue;
        ++expired;
        int32_t& held = worst[categoryIndex(*member)];
        held = std::min(held, member->getQuality());
    }
    const StaffPool& pool = staff.getPool();
    for (const StaffMemberForHireRef& candidate : pool.mForHire) {
        int32_t& held = best[categoryIndex(*candidate)];
        held = std::max(held, candidate->getQuality());
    }
    for (int32_t category = 1; category <= kModifierCategoryCount; ++category) {
        // With an expired member of quality 40, a candidate of 43 adds no line and one of 44 does.
        if (best[category] > worst[category] + kReplaceMargin) {
            const char* title = staffCategoryTitle(category);
            news.mLines.push_back(format(kReplaceNews, title, title));
        }
    }
    news.mLines.push_back(attractionRateChangedText(attractionRatePercent(pool.mReplenishmentFactor)));

    news.mContractsAvailable = contractsAvailable(level, uint32_t(staff.getHired().size()));
    // Both a free contract and a candidate are needed: five contracts and one candidate announce
    // one hire, while mContractsAvailable stays 5.
    const uint32_t hireable = std::min(news.mContractsAvailable, uint32_t(pool.mForHire.size()));
    if (hireable >= 2)
        news.mLines.push_back(format(kHireSeveralNews, hireable));
    else if (hireable == 1)
        news.mLines.push_back(kHireOneNews);

    if (expired == 1)
        news.mLines.push_back(kOneExpiredNews);
    else if (expired >= 2)
        news.mLines.push_back(format(kSeveralExpiredNews, expired));

    std::vector<const StaffMemberForHire*> arrivals;
    for (const StaffMemberForHireRef& candidate : pool.mForHire) {
        // Zero seeds since arrival marks a candidate as new at this seed; older ones are not
        // listed again.
        if (candidate->seedsSince(seed) == 0)
            arrivals.push_back(candidate.get());
    }
    // The stable sort keeps candidates that compare equal in pool order, so the list does not
    // shuffle between calls.
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const StaffMemberForHire* a, const StaffMemberForHire* b) {
        return compareStaffByQuality(*a, *b) < 0;
    });
    if (arrivals.size() == 1)
        news.mLines.push_back(kOneNewCandidateNews);
    else if (arrivals.size() > 1)
        news.mLines.push_back(format(kNewCandidatesNews, uint32_t(arrivals.size())));
    for (const StaffMemberForHire* candidate : arrivals) {
        // The temporary strings behind these pointers live until the end of the whole statement,
        // which is after format has copied them.
        news.mLines.push_back(format(kCandidateNews, escapeMarkupUtf8(candidate->mFirstName).c_str(),
                                     escapeMarkupUtf8(candidate->mLastName).c_str(),
                                     candidate->getQuality(), smallIcon(candidate->mRanks[0]).c_str(),
                                     smallIcon(candidate->mRanks[1]).c_str(), smallIcon(candidate->mRanks[2]).c_str()));
    }
    return news;
}

} // namespace Vornak::dov
