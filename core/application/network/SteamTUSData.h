#pragma once
// The title user storage record: numbered 64-bit variables and numbered byte blocks of the game,
// kept whole as one scrambled cluster in remote storage.
#include <cstdint>

#include "base/RawDataBlock.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Application::Network {

class SteamTUSData : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(SteamTUSData);
    static void reflectRegister();

    // Slot id = index.
    // The engine reflects 64-bit integers as long long.
    Plinth::PArray<long long> mTUSVariables;
    Plinth::PArray<RawDataBlock> mTUSDatas;
};

} // namespace Vornak::Application::Network
