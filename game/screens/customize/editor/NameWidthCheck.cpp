#include "game/screens/customize/editor/NameWidthCheck.h"

namespace Vornak::dov {

float nameWidthLimit(AppearanceKind kind)
{
    return kind == AppearanceKind::LastName ? kLastNameWidthLimit : kFirstNameWidthLimit;
}

int32_t nameOverWidthPercent(AppearanceKind, float) { return 0; }

std::string nameTooWideMessage(int32_t) { return {}; }

float measureNameWidthRatio(const std::string&) { return 0.0f; }

} // namespace Vornak::dov
