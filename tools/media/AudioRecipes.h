#pragma once
// The synthesis recipes of a bank's waves, read from their text ("waves": a sequence of named
// waves, each a length and its layers). A bad value is refused at its line, so a recipe that
// cannot render as written never reaches a bank.
#include <cstdint>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "AudioSynthesis.h"

namespace Vornak::Media {

class MediaSource;

// Every wave of the file's "waves" for a bank sampled at `rate`; false with the refusal.
bool readWaveRecipes(MediaSource& source, uint32_t rate, std::vector<WaveRecipe>& waves);

} // namespace Vornak::Media
