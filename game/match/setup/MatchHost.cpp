#include "game/match/setup/MatchHost.h"

namespace Vornak::dov {

namespace {
MatchHost* sHost = nullptr;
}

MatchHost* getMatchHost()
{
    return sHost;
}

void setMatchHost(MatchHost* host)
{
    sHost = host;
}

} // namespace Vornak::dov
