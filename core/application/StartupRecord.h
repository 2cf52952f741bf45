#pragma once
// The process-wide record the application makes the first time it starts. Nothing reads it
// afterwards; its words are fixed: 0, 1, 0 and a step of one sixtieth of a second.
#include <cstdint>

namespace Vornak::Application {

struct StartupRecord {
    uint32_t mFirst = 0;
    int32_t mSecond = 1;
    uint32_t mThird = 0;
    float mStep_s = 1.0f / 60.0f;
};

// Made on the first call; the same record for every later one.
const StartupRecord& getStartupRecord();

} // namespace Vornak::Application
