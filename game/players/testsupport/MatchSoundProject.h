#pragma once
// An event project for hearing a match: events "e0" to "e324", one for every index the game plays,
// positioned, each with every parameter the game sets; parameter 0 is the ball's speed.
#include <string>
#include <utility>
#include <vector>

#include "game/audio/testsupport/AudioTestSupport.h"

namespace Vornak::dov::Testing {

inline FMOD::BankFormat::ProjectDescription matchSoundProject()
{
    constexpr int kEventCount = 325;
    const std::vector<std::string> parameters = {"Speed",          "Velocity",      "ThrowVelocity", "PitchCaught",
                                                 "ImpactStrength", "SwingVelocity", "UmpireID",      "genderID"};
    std::vector<FMOD::BankFormat::EventDescription> events;
    for (int i = 0; i < kEventCount; ++i) {
        events.push_back(Audio::Testing::soundEvent("e" + std::to_string(i), true, parameters));
        // The ball's speed in metres per second, and the umpires' voice sets.
        for (FMOD::BankFormat::ParameterDescription& parameter : events.back().parameters)
            parameter.maximum = 100.0f;
    }
    return Audio::Testing::projectOf(std::move(events));
}

} // namespace Vornak::dov::Testing
