#pragma once
// Test seams over the world's post effects: "-posteffects LIST" switches the effects of the named
// classes on or off (comma-separated `Class:on` or `Class:off` entries, as in
// "PMotionBlur:on,PGlow:off") and "-noposteffects" switches every one off, on the first frame after a
// level came up, so after the level's own set-up. A bad entry is reported and left out. Main thread
// only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Connection.h"

namespace Plinth {
class PWorld;
}
namespace Vornak {
class CommandLine;
}
namespace Vornak::Game {
class World;
}

namespace Vornak::Application {

struct PostEffectSwitch {
    std::string mClass;
    bool mEnabled;

    bool operator==(const PostEffectSwitch&) const = default;
};

// The entries in list order; each bad one is reported as `Ignoring the -posteffects entry "E":
// REASON` and left out. `isEffectClass` says whether a name is a post effect's class.
std::vector<PostEffectSwitch> readPostEffectSwitches(const char* list,
                                                     const std::function<bool(std::string_view)>& isEffectClass);
// Whether the name is a registered class of post effect.
bool isPostEffectClass(std::string_view name);
// Every effect of the world's managers: off with `allOff`, else as the last switch of its class says.
void applyPostEffectSwitches(const Plinth::PWorld& world, const std::vector<PostEffectSwitch>& switches, bool allOff);

class PostEffectSwitches {
public:
    PostEffectSwitches() = default;
    PostEffectSwitches(const PostEffectSwitches&) = delete;
    PostEffectSwitches& operator=(const PostEffectSwitches&) = delete;

    // Follows the world's levels when the options ask for a switch; nothing otherwise.
    void start(const CommandLine& options, Game::World& world);
    // Once a frame: the switches for a level that came up since the last frame.
    void update();

private:
    void onLevelLoaded(bool loaded) { mPending = mPending || loaded; }

    Game::World* mWorld = nullptr;
    Event::ConnectionHandle mLevelLoadedConnection;
    std::vector<PostEffectSwitch> mSwitches;
    bool mAllOff = false;
    bool mPending = false;
};

} // namespace Vornak::Application
