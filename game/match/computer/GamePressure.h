#pragma once
// How tense and how far along the game is, from the situation alone: the measures the computer
// managers' substitutions, the pitcher's face and the players' presentation share. Each is 0..1.
namespace Vornak::dov {

class GameStateSituation;

// Half-innings still to play, counting the one under way: scheduled innings past the current one,
// half an inning more during a top half, and the share of this half's outs not yet made.
float inningsRemaining(const GameStateSituation& situation);
// 1 once the game is past its scheduled innings; otherwise the share of the game behind us.
float gameProgress(const GameStateSituation& situation);
// A close score, a late inning and runners on base each add up to 0.35.
float situationPressure(const GameStateSituation& situation);
// On top: 0.3 with three balls, else 0.15 when balls lead strikes by two or more.
float pitchingPressure(const GameStateSituation& situation);
// On top: 0.3 with two strikes, else 0.15 when strikes lead balls.
float battingPressure(const GameStateSituation& situation);
// The count's pressure on a player's side: pitching for the fielding side, batting for the other.
float playerCountPressure(const GameStateSituation& situation, bool playerIsHome);

} // namespace Vornak::dov
