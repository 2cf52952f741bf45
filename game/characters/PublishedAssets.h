#pragma once
// The rule for media the game draws with: a game that draws reports what it cannot find; a
// headless one (no render device) draws nothing and so misses nothing, and plays on silently.

namespace Vornak::dov {

// With a render device: reports the missing asset by what it is and its name.
void reportMissingMedia(const char* what, const char* name);

} // namespace Vornak::dov
