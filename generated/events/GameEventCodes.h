#pragma once
// The code tables that the game events' int fields carry.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vornak::dov {

// `anticipation` of AIBatterAnticipationDetermined.
enum class BatterAnticipation : int32_t { None, Fooled, PitchKind, PitchLocation };

// `kind` of CinematicScheduled, CinematicStarting and CinematicEnding.
enum class CinematicKind : int32_t {
    GameStart,
    HalfInningStart,
    NewBatter,
    StrikeoutSwinging,
    StrikeoutLooking,
    BaseOnBalls,
    HitByPitch,
    HomeRun,
    GroundRuleDouble,
    BallOutOfPlay,
    GameEnd,
};

// The cinematics that end a play, and so run with `duringPlay` set.
constexpr bool isDuringPlay(CinematicKind kind)
{
    return kind >= CinematicKind::StrikeoutSwinging && kind <= CinematicKind::BallOutOfPlay;
}

// Bits of `command` of CommonRunnerCommand: held "SEND_ALL_RUNNERS" and "HOLD_ALL_RUNNERS".
constexpr int32_t kSendAllRunnersBit = 1 << 0;
constexpr int32_t kHoldAllRunnersBit = 1 << 1;

// `catchKind` of DivingCatchMade, by the catching fielder's catch move; -1: the move posts none.
constexpr std::array<int32_t, 10> kDivingCatchKindOfMove = {-1, -1, 0, 1, 1, 2, 2, 3, 3, 1};

constexpr int32_t divingCatchKindOfMove(int32_t move)
{
    return move >= 0 && move < int32_t(kDivingCatchKindOfMove.size()) ? kDivingCatchKindOfMove[size_t(move)] : -1;
}

// `bases` of HitRuled.
enum class HitBases : int32_t { Single = 1, Double, Triple, HomeRun };

// `kind` of OutRuled.
enum class OutKind : int32_t {
    ForceOut,
    RunnerOffRequiredBase,
    TaggedBetweenBases,
    Strikeout,
    BattedBallCaught,
    InfieldFly,
    PassedPrecedingRunner,
};

// `kind` of StrikeRuled and StrikeoutRuled.
enum class StrikeKind : int32_t { Called, Swinging, Foul };

// `role` of SubstitutionMade.
enum class SubstitutionRole : int32_t { Pitcher, Fielder, Batter, Baserunner, NotInPlay };

// `style` of ShowTransition.
enum class TransitionStyle : int32_t { BlackFade, Wipe };

// `base` of the runner events; 0 in SendRunnerToBase releases a base command.
enum class RunnerBase : int32_t { Released, First, Second, Third, Home };

} // namespace Vornak::dov
