/*
 * Copies the expression choices into one flat table shared by the whole process.
 */
#include "game/characters/parts/EmoteTable.h"

#include "game/characters/face/FaceExpression.h"

namespace Vornak::dov {

EmoteTable& EmoteTable::instance()
{
    static EmoteTable table;
    return table;
}

void EmoteTable::build()
{
    if (isBuilt())
        return;
    for (int32_t disposition = 0; disposition < kDispositionCount; ++disposition)
        for (int32_t situation = 0; situation < kMoodCount; ++situation) {
            const ExpressionChoice& choice = expressionChoice(disposition, situation);
            // Appending in loop order is what puts disposition 2, situation 3 at row 2 x 5 + 3 =
            // 13.
            mRows[mCount++] = {disposition, situation, choice[0], choice[1]};
        }
}

} // namespace Vornak::dov
