#pragma once
// Whoever loads the save database for the world: a level that needs it asks through this.
#include <cstdint>

namespace Vornak::Game {

class ILoadSaveDataLoader {
public:
    // The tag names the request; a tag already waiting adds nothing.
    virtual void requestSaveDataLoad(uint32_t tag) = 0;

protected:
    ~ILoadSaveDataLoader() = default;
};

} // namespace Vornak::Game
