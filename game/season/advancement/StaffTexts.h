#pragma once
// What the staff screens say: the attraction rate in bands of 20, as it stands and as it changed;
// the hire step's answer; and the news lines of the team's ticker.
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::dov {

class StaffMemberForHire;
class StaffSystem;

// The rate is truncate(100 x the pool's replenishment factor).
uint32_t attractionRatePercent(float replenishmentFactor);
std::string attractionRateText(uint32_t rate);
std::string attractionRateChangedText(uint32_t rate);

struct HireConfirmation {
    enum class Kind { None, NoContracts, Question };
    Kind mKind = Kind::None;
    std::string mText;
};

// None without a candidate; the no-contracts message once the level's limit is held; else the
// question naming the candidate and the contracts left before hiring.
HireConfirmation confirmHire(const StaffMemberForHire* candidate, uint32_t level, uint32_t hiredCount);
// A yes to the question: the candidate hired at the seed joins the staff.
void hireCandidate(StaffSystem& staff, StaffMemberForHire& candidate, uint32_t seed);

struct StaffNews {
    std::vector<std::string> mLines;
    // Contracts free for hiring; the hire button hops while there is one.
    uint32_t mContractsAvailable = 0;
    // Level 1 has only its one line, and leaves the hop as it is.
    bool mTouchesHop = false;
};

// The ticker's lines for the staff at the record's level and seed.
StaffNews staffNews(const StaffSystem& staff, uint32_t level, uint32_t seed);

} // namespace Vornak::dov
