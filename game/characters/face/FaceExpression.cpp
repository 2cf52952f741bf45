/*
 * Turns a face record's disposition and mood into an expression, plays it on the head and attaches
 * the effect that goes with it. A mood change is stored first, then the pair's table entry is
 * looked up, one of its two candidates is drawn, and the head, if there is one, gets the
 * expression before the effects. Resetting bypasses the table and the draw.
 */
#include "game/characters/face/FaceExpression.h"

#include "base/GlobalRandomState.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/face/FaceTree.h"

namespace Vornak::dov {

namespace {

using namespace FaceId;

// By disposition, then mood 0 to 4.
constexpr ExpressionChoice kExpressionTable[kDispositionCount][kMoodCount] = {
    {{kFocused, kFocused}, {kFocused, kFocused}, {kFocused, kFocused}, {kEcstatic, kHappy}, {kFurious, kDejected}},
    {{kHappy, kHappy}, {kHappy, kHappy}, {kFocused, kFocused}, {kEcstatic, kHappy}, {kShocked, kMiserable}},
    {{kSleepy, kSleepy}, {kBored, kBored}, {kNervous, kNervous}, {kSmug, kHappy}, {kDejected, kMiserable}},
    {{kTough, kTough}, {kTough, kTough}, {kFurious, kTough}, {kIntimidating, kIntimidating}, {kSnarl, kBored}},
    {{kSnarl, kSmug}, {kIntimidating, kIntimidating}, {kIntimidating, kIntimidating}, {kSmug, kSmug},
     {kShocked, kCrying}},
    {{kChewGum, kBored}, {kChewGum, kChewGum}, {kChewGum, kChewGum}, {kEcstatic, kHappy}, {kChewGum, kChewGum}},
    {{kNervous, kNervous}, {kNervous, kNervous}, {kNervous, kNervous}, {kEcstatic, kHappy}, {kCrying, kMiserable}},
};

constexpr const char* kTears = "Emote_Tears_Eye";
constexpr const char* kRage = "Emote_Rage";
constexpr const char* kSweat = "Emote_Sweat";

void showEffects(CharacterHead& head, int32_t expression, int32_t mood)
{
    // The order of the tests decides which effect wins: disposition 3 at mood 2 offers kFurious or
    // kTough, and kFurious brings the rage cloud while kTough falls through to the sweat.
    EffectTriple& effects = head.effects();
    if (expression == kCrying) {
        effects.release();
        effects.spawn(EffectTriple::kLeftEye, kTears, head.eyeMatrix(0));
        effects.spawn(EffectTriple::kRightEye, kTears, head.eyeMatrix(1));
    } else if (expression == kFurious) {
        effects.release();
        effects.spawn(EffectTriple::kGeneral, kRage, head.headMatrix());
    } else if (mood == Mood::kUnderPressure) {
        effects.release();
        effects.spawn(EffectTriple::kGeneral, kSweat, head.headMatrix());
    }
}

} // namespace

const ExpressionChoice& expressionChoice(int32_t disposition, int32_t mood)
{
    // An index out of range falls back to 0, not to the nearest end: disposition 9 with mood 4
    // reads row 0, column 4, which offers kFurious or kDejected.
    const int32_t row = disposition >= 0 && disposition < kDispositionCount ? disposition : 0;
    const int32_t column = mood >= 0 && mood < kMoodCount ? mood : 0;
    return kExpressionTable[row][column];
}

int32_t applyFaceExpression(FaceRecord& face, bool blend)
{
    const ExpressionChoice& choice = expressionChoice(face.mDisposition, face.mMood);
    // The number is drawn even when both candidates are the same, so every call takes exactly one
    // from the shared random sequence.
    const int32_t expression = randomFloat01(getGlobalRandomState()) < 0.5f ? choice[0] : choice[1];
    if (face.mHead) {
        face.mHead->setExpression(expression, blend);
        showEffects(*face.mHead, expression, face.mMood);
    }
    return expression;
}

int32_t setMood(FaceRecord& face, int32_t mood, bool blend)
{
    face.mMood = mood;
    return applyFaceExpression(face, blend);
}

void resetFace(FaceRecord& face)
{
    // Set directly rather than through setMood, which would draw a random number and start an
    // expression.
    face.mMood = Mood::kIdle;
    if (face.mHead) {
        face.mHead->clearExpression();
        face.mHead->effects().release();
    }
}

} // namespace Vornak::dov
