#pragma once
// Staff made by hand from ranks of the test's own, and a fresh save whose modifier ranks fill the
// process-wide modifier system, as a screen's load leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/records/QueryRunner.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov::Testing {

// Ranks that outlive the members pointing at them; the effect goes to power.
struct RankShelf {
    const ModifierRank* add(int32_t category, float effect, int32_t rank = 1)
    {
        ModifierRank& made = mRanks.emplace_back();
        made.mModifierRankID = int32_t(mRanks.size());
        made.mCategoryID = category;
        made.mRank = rank;
        made.mIconName = "icon" + std::to_string(mRanks.size());
        made.mEffects[0] = effect;
        return &made;
    }
    std::deque<ModifierRank> mRanks;
};

template <class Member>
IntrusivePtr<Member> memberOf(int32_t id, const ModifierRank* rank, uint32_t contractLength = 5)
{
    IntrusivePtr<Member> member(new Member);
    member->mID = id;
    member->mContractLength = contractLength;
    member->mFirstName = "First" + std::to_string(id);
    member->mLastName = "Last" + std::to_string(id);
    member->mRanks = {rank, nullptr, nullptr};
    return member;
}

inline void loadModifierSystem(Game::DbConnection& connection)
{
    ModifierSystem& system = ModifierSystem::instance();
    system.clear();
    system.onRanksLoaded(runQuery(connection, ModifierSystem::ranksQuery()));
    system.onModifiersLoaded(runQuery(connection, ModifierSystem::modifiersQuery()));
}

struct StaffSave : db::Testing::FreshSave {
    void SetUp() override
    {
        FreshSave::SetUp();
        loadModifierSystem(connection);
    }

    void exec(const std::string& sql) { ASSERT_EQ(connection.exec(sql.c_str()), Plinth::PE_OK) << sql; }
    Game::Testing::Answer rows(const std::string& sql) { return Game::Testing::answerOf(connection, sql.c_str()); }
};

} // namespace Vornak::dov::Testing
