/*
 * Drives the loading of a season as a chain of reads. SeasonProgress decides which reads come
 * first and which follows an answer; this class only issues them and passes the answers back.
 */
#include "game/season/SeasonProgressLogic.h"

namespace Vornak::dov {

using LoadRead = SeasonProgress::LoadRead;

// Only the addresses are kept, so both objects must outlive their use here.
void SeasonProgressLogic::bind(Game::DbComponent& database, const Game::DbDescriptor& save)
{
    mDatabase = &database;
    mSave = &save;
}

void SeasonProgressLogic::openSeason(int32_t seasonID, const MatchTeamRef& holder)
{
    for (const SeasonProgress::PendingRead& read : mProgress.beginLoad(seasonID, holder))
        issue(read);
}

// The read is a template argument because the callback receives only the answer and could not tell
// which read it belongs to.
template <LoadRead read>
void SeasonProgressLogic::onLoadAnswer(const Game::DbQueryResult* answer)
{
    if (std::optional<SeasonProgress::PendingRead> next = mProgress.onLoadAnswer(read, *answer))
        issue(*next);
}

void SeasonProgressLogic::issue(const SeasonProgress::PendingRead& read)
{
    // One answer member per read, in the order of LoadRead.
    using Answer = void (SeasonProgressLogic::*)(const Game::DbQueryResult*);
    static constexpr Answer kAnswers[] = {
        &SeasonProgressLogic::onLoadAnswer<LoadRead::StadiumReassignment>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::SeasonRow>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::Teams>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::Playoffs>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::RegularSeason>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::AverageEgo>,
    };
    // Without a database the read is dropped, and the chain ends there since no answer comes.
    if (mDatabase)
        mDatabase->query(*mSave, read.mQuery, kAnswers[size_t(read.mRead)], this);
}

} // namespace Vornak::dov
