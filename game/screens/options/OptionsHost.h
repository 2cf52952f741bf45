#pragma once
// What the options screen asks of the running game: applying the graphics options to the renderer
// and the window and keeping them in "Config.ini", the monitor's size, the user's volumes and mouse
// sensitivities in force, the input map the game plays with, the mouse buttons the rebinding
// capture reads, and the save database the options and mappings are stored in. The game installs
// its host at start-up; without one the screen works on a host of its own that keeps the options
// in memory and applies nothing. Main thread only.
#include <cstdint>

#include "engine/input/PInputMap.h"
#include "game/db/UserSettings.h"

namespace Vornak::Game {
class DbDescriptor;
}

namespace Vornak::Application {
class GraphicsOptions;
}

namespace Vornak::dov {

class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    // Display mode, multisampling, v-sync, anisotropy (every sampler made again) and the
    // resolution; the shadow quality waits for the next start.
    virtual void applyGraphicsOptions(const Application::GraphicsOptions& options) = 0;
    // The options written into "Config.ini", which is saved.
    virtual void saveGraphicsOptions(const Application::GraphicsOptions& options) = 0;
    // The size of the monitor holding the window; false when it cannot be read.
    virtual bool getMonitorSize(uint32_t& width, uint32_t& height) = 0;

    virtual db::Options getUserOptions() = 0;
    // In force at once: the volumes reach the sound, the sensitivities the match's controllers.
    virtual void setUserOptions(const db::Options& options) = 0;

    // The map the game plays with; null before there is one.
    virtual Plinth::PInputs::PInputMap* getInputMap() = 0;
    virtual void setInputMap(Plinth::PInputs::PInputMap* map) = 0;
    // The first, second and third mouse button (left, right, middle); false for anything else.
    virtual bool isMouseButtonDown(uint32_t button) = 0;

    // Null while no save database is loaded: nothing is read or stored.
    virtual const Game::DbDescriptor* getSaveDatabase() = 0;
};

OptionsHost& getOptionsHost();
// Null puts the screen's own host back.
void installOptionsHost(OptionsHost* host);

} // namespace Vornak::dov
