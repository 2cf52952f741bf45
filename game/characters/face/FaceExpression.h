#pragma once
// A player's face shows an expression chosen by his character's disposition and his mood: each
// (disposition, mood) pair offers two expressions, one drawn from the global random source. Some
// expressions bring an effect (tears, a rage cloud, sweat). The draw happens whether or not the
// player has a head, so a match plays the same with faces as without.
#include <array>
#include <cstdint>

namespace Vornak::dov {

class CharacterHead;

// The mood levels the player states set.
namespace Mood {
constexpr int32_t kIdle = 0;
constexpr int32_t kNeutral = 1;
constexpr int32_t kUnderPressure = 2;
constexpr int32_t kSuccess = 3;
constexpr int32_t kFailure = 4;
} // namespace Mood

constexpr int32_t kDispositionCount = 7;
constexpr int32_t kMoodCount = 5;

// The two candidate expressions (face state ids) of a (disposition, mood) pair.
using ExpressionChoice = std::array<int32_t, 2>;
// A disposition or a mood outside the table reads as 0.
const ExpressionChoice& expressionChoice(int32_t disposition, int32_t mood);

// The character record's ids count from 1.
constexpr int32_t dispositionIndex(int32_t dispositionId) { return dispositionId - 1; }
constexpr int32_t eyeConfigurationIndex(int32_t eyeConfigurationId) { return eyeConfigurationId - 1; }

// Every player's face: his head (none while he has none), disposition 0..6 and mood 0..4.
struct FaceRecord {
    CharacterHead* mHead = nullptr;
    int32_t mDisposition = 0;
    int32_t mMood = Mood::kIdle;
};

// Draws one of the pair's two expressions and plays it on the head, crossfaded when `blend`;
// "Crying" puts tears on both eyes and "Furious" a rage cloud on the head, any other expression at
// mood 2 sweat on the head, each in place of the head's earlier effects; others keep them.
// Answers the expression played.
int32_t applyFaceExpression(FaceRecord& face, bool blend);
// Stores the mood, then applyFaceExpression.
int32_t setMood(FaceRecord& face, int32_t mood, bool blend);
// Out of a play: mood 0, no expression, the effects gone.
void resetFace(FaceRecord& face);
// A batter or pitcher under a pressure (0..1, with the count's) above 0.65 shows it, else he is neutral.
constexpr int32_t pressureMood(float pressure) { return pressure > 0.65f ? Mood::kUnderPressure : Mood::kNeutral; }

} // namespace Vornak::dov
