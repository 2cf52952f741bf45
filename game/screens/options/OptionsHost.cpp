/*
 * Holds the pointer to the host the options screen talks to, and an in-memory host that answers
 * while none is installed. The pointer is looked up on each getOptionsHost call, so a newly
 * installed host serves from the next call on.
 */
#include "game/screens/options/OptionsHost.h"

#include "game/screens/options/GraphicsOptions.h"

namespace Vornak::dov {

namespace {

// The options kept, nothing applied, no database.
class MemoryOptionsHost final : public OptionsHost {
public:
    void applyGraphicsOptions(const Application::GraphicsOptions&) override {}
    void saveGraphicsOptions(const Application::GraphicsOptions&) override {}
    bool getMonitorSize(uint32_t& width, uint32_t& height) override
    {
        width = height = 0;
        return false;
    }
    db::Options getUserOptions() override { return mOptions; }
    void setUserOptions(const db::Options& options) override { mOptions = options; }
    Plinth::PInputs::PInputMap* getInputMap() override { return mInputMap.get(); }
    // Holds a reference of its own, because callers pass a map whose local handle ends with their
    // function.
    void setInputMap(Plinth::PInputs::PInputMap* map) override { mInputMap = Plinth::PInputs::PInputMapReference(map); }
    bool isMouseButtonDown(uint32_t) override { return false; }
    const Game::DbDescriptor* getSaveDatabase() override { return nullptr; }

private:
    db::Options mOptions;
    Plinth::PInputs::PInputMapReference mInputMap;
};

MemoryOptionsHost sMemoryHost;
OptionsHost* sInstalledHost = nullptr;

} // namespace

OptionsHost& getOptionsHost() { return sInstalledHost ? *sInstalledHost : sMemoryHost; }

// Takes no ownership: the host has to outlive its use here, or be replaced with null first.
void installOptionsHost(OptionsHost* host) { sInstalledHost = host; }

} // namespace Vornak::dov
