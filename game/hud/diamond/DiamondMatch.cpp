/*
 * Connects the diamond to the running match and to the audio system. The match view looks
 * everything up afresh on each call and answers empty once its root is no longer the current one.
 * The audio part holds two events for its whole life, and MatchDiamond ties view, sounds and scene
 * to the diamond it builds.
 */
#include "game/hud/diamond/DiamondMatch.h"

#include "game/audio/AudioSystem.h"
#include "game/match/setup/UserInputColour.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

// Pairs the value from the entry's skill() with the stored base skill; no player gives no reading.
std::optional<HudBaserunning::SkillReading> readSkill(const BaseballPlayerSim* player, Skill skill)
{
    if (!player)
        return std::nullopt;
    const LineupEntry& entry = player->rosterEntry();
    return HudBaserunning::SkillReading{entry.skill(skill), entry.mSkills.mBaseSkills[uint32_t(skill)]};
}

} // namespace

// Compares addresses only, so nothing is read from a root that has been replaced. Every query must
// go through here first.
const GameStateRoot* RootMatchView::live() const { return getGameStateRoot() == &mRoot ? &mRoot : nullptr; }

const RunnerRecord* RootMatchView::findRunner(const BaseballPlayerSim* runner) const
{
    const GameStateRoot* root = live();
    return root ? root->getRunnerTable().find(runner) : nullptr;
}

bool RootMatchView::hasBaserunners() const
{
    const GameStateRoot* root = live();
    if (!root)
        return false;
    const RunnerTable& table = root->getRunnerTable();
    for (uint32_t i = 0; i < table.getCount(); ++i) {
        // A runner whose base is Home does not count, nor does a value that is no base.
        if (isBase(table[i].base) && table[i].base != BaseId::Home)
            return true;
    }
    return false;
}

std::optional<HudBaserunning::SkillReading> RootMatchView::catcherArm() const
{
    const GameStateRoot* root = live();
    return root ? readSkill(root->getDefense().mFielders[kCatcherPosition].mPlayer, Skill::Arm) : std::nullopt;
}

std::optional<HudBaserunning::SkillReading> RootMatchView::runnerSpeedOnBase(int32_t base) const
{
    const GameStateRoot* root = live();
    if (!root)
        return std::nullopt;
    const RunnerTable& table = root->getRunnerTable();
    for (uint32_t i = 0; i < table.getCount(); ++i) {
        const RunnerRecord& line = table[i];
        // The argument is one above the BaseId value: 2 looks for BaseId(1). Unlike
        // hasBaserunners, this also needs the onBase flag.
        if (line.onBase && line.base == BaseId(base - 1))
            return readSkill(line.player, Skill::Speed);
    }
    return std::nullopt;
}

std::optional<Vectormath::Scalar::Aos::Vector4> RootMatchView::selectingColour(bool offense) const
{
    const GameStateRoot* root = live();
    if (!root)
        return std::nullopt;
    const uint32_t user = root->getTeams().getSlot(offense ? UserRole::Baserunning : UserRole::Fielding).mUser;
    // User 0 yields no colour, the same answer as when the match is gone.
    if (user == 0)
        return std::nullopt;
    return userInputColour(user);
}

DiamondAudio::DiamondAudio(Audio::AudioSystem* audio) : mAudio(audio)
{
    if (!mAudio)
        return;
    mAudio->getEventByIndex(HudBaserunning::kAdvanceSound, mAdvance);
    mAudio->getEventByIndex(HudBaserunning::kReturnSound, mReturn);
}

DiamondAudio::~DiamondAudio()
{
    mAdvance.release();
    mReturn.release();
}

// Only the advance and return sounds are held; another index gives null, which makes start and
// stop do nothing.
Plinth::PAudio::PAudioEvent* DiamondAudio::held(int32_t eventIndex)
{
    if (eventIndex == HudBaserunning::kAdvanceSound)
        return &mAdvance;
    if (eventIndex == HudBaserunning::kReturnSound)
        return &mReturn;
    return nullptr;
}

void DiamondAudio::play(int32_t eventIndex)
{
    // Goes by index through the audio system, not through the held events that start and stop act
    // on.
    if (mAudio)
        mAudio->toggleEventByIndex(eventIndex);
}

void DiamondAudio::start(int32_t eventIndex)
{
    if (Plinth::PAudio::PAudioEvent* event = held(eventIndex); event && !event->isEmpty())
        event->play();
}

void DiamondAudio::stop(int32_t eventIndex)
{
    if (Plinth::PAudio::PAudioEvent* event = held(eventIndex); event && !event->isEmpty())
        event->stop();
}

// The diamond receives addresses of this object's own members, and getCluster() is called during
// initialisation, so mScene must stay declared before mDiamond.
MatchDiamond::MatchDiamond(Game::EventRouter& router, Gui::Layout& layout, Gui::GuiContext& context,
                           Game::GuiComponent* gui, const GameStateRoot& root, Audio::AudioSystem* audio)
    : mMatch(root), mAudio(audio),
      mDiamond({.mRouter = router, .mLayout = layout, .mContext = context, .mGui = gui, .mScene = &mScene.getCluster(),
                .mMatch = &mMatch, .mSounds = &mAudio})
{
}

Plinth::PResult MatchDiamond::build()
{
    // The scene comes first because the diamond works on its cluster; the result returned is the
    // diamond's.
    mScene.build();
    return mDiamond.build();
}

} // namespace Vornak::dov
