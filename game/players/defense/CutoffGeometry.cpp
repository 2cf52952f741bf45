/*
 * Maps a role number to its base, label and standing point through one table, and judges a
 * released throw purely from the positions and velocity it is given.
 */
#include "game/players/defense/CutoffGeometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/match/field/BasePathGeometry.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

struct RoleEntry {
    BaseId mBase;
    const char* mLabel;
    bool mShort;
};
// The role number is the index here, so the rows must stay in the order of CutoffRole.
constexpr RoleEntry kRoles[] = {
    {BaseId::Second, "CO-2", true}, {BaseId::Third, "CO-3", true}, {BaseId::Home, "CO-H", true},
    {BaseId::Third, "R-3", false},  {BaseId::Home, "R-H", false},
};

const RoleEntry* roleEntry(int32_t role)
{
    return role >= 0 && role < int32_t(std::size(kRoles)) ? &kRoles[role] : nullptr;
}

// Speeds below this are taken as standing still.
constexpr float kStill = 0.01f;

} // namespace

BaseId cutoffRoleBase(int32_t role)
{
    const RoleEntry* entry = roleEntry(role);
    return entry ? entry->mBase : BaseId::None;
}

const char* cutoffRoleLabel(int32_t role)
{
    const RoleEntry* entry = roleEntry(role);
    return entry ? entry->mLabel : "";
}

bool isShortRelay(int32_t role)
{
    const RoleEntry* entry = roleEntry(role);
    return entry && entry->mShort;
}

int32_t shortRelayFor(BaseId base)
{
    for (int32_t role = 0; role < int32_t(std::size(kRoles)); ++role) {
        if (kRoles[role].mShort && kRoles[role].mBase == base)
            return role;
    }
    return -1;
}

Vector2 cutoffPoint(int32_t role, const Vector2& ball)
{
    const BaseId base = cutoffRoleBase(role);
    if (!isBase(base))
        return Vector2(0.0f, 0.0f);
    const Vector2 bag = touchPoint(base);
    const float dist = length(ball - bag);
    // With the ball 60 m from the bag a short relay stands 13 + 3 = 16 m out; with it 90 m away a
    // long relay stands 36 m out.
    const float offset =
        isShortRelay(role) ? 13.0f + 6.0f * std::clamp((dist - 40.0f) / 40.0f, 0.0f, 1.0f) : 0.4f * dist;
    return bag + offset * normalizeSafe(ball - bag);
}

bool shouldCutThrow(const PassingThrow& passing)
{
    if (!passing.closePlay)
        return true;
    const float h = length(passing.target - passing.ball);
    const float v = length(passing.ballVelocity);
    // At 30 m the limit is 1.65 s, so a ball at 15 m/s, needing 2 s, is cut. kStill keeps the
    // division valid for a ball at rest.
    if (h / (v + kStill) > h / 30.0f + 0.65f)
        return true;
    const Vector2 along = normalizeSafe(passing.ballVelocity);
    const Vector2 offset = (passing.target - passing.ball) - dot(passing.target - passing.ball, along) * along;
    // The miss counts in full within 20 m and not at all from 35 m: 25 m out, 2 m off line weighs
    // 1.33 and is cut.
    return std::clamp((35.0f - h) / 15.0f, 0.0f, 1.0f) * length(offset) > 1.2f;
}

} // namespace Vornak::dov
