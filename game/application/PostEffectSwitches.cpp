/*
 * Turns the -posteffects list into pairs of class and state and applies them to the effects of the
 * world's post effect managers. start() connects to the level-loaded event only when there is
 * something to switch; onLevelLoaded then marks a level as pending, and the next update() applies
 * the switches once and clears the mark. With -noposteffects the list is still read, so its bad
 * entries are reported, but it has no effect.
 */
#include "game/application/PostEffectSwitches.h"

#include <algorithm>

#include "base/CommandLine.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/world/PWorld.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "game/ObjectIterators.h"
#include "game/world/World.h"

namespace Vornak::Application {

namespace {

void ignoreEntry(std::string_view entry, const char* reason)
{
    Plinth::PError::report(Plinth::PChannel::Warning, "Ignoring the -posteffects entry \"%.*s\": %s\n",
                           int(entry.size()), entry.data(), reason);
}

} // namespace

std::vector<PostEffectSwitch> readPostEffectSwitches(const char* list,
                                                     const std::function<bool(std::string_view)>& isEffectClass)
{
    std::vector<PostEffectSwitch> switches;
    const std::string_view text = list ? list : "";
    if (text.empty()) {
        ignoreEntry(text, "no entries");
        return switches;
    }
    // The last entry sets start to size + 1, which ends the loop. A trailing comma leaves start
    // equal to the size, so one more, empty entry is read and reported.
    for (size_t start = 0; start <= text.size();) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view entry = text.substr(start, comma - start);
        start = comma + 1;
        const size_t colon = entry.find(':');
        const std::string_view name = entry.substr(0, colon);
        const std::string_view state = colon == std::string_view::npos ? std::string_view() : entry.substr(colon + 1);
        // The state is checked first, so isEffectClass is asked only about entries with a proper
        // one. The split is at the first colon: "PGlow:on:off" has the state "on:off" and is
        // refused.
        if (state != "on" && state != "off")
            ignoreEntry(entry, "wants :on or :off");
        else if (!isEffectClass(name))
            ignoreEntry(entry, "no such post effect");
        else
            switches.push_back({std::string(name), state == "on"});
    }
    return switches;
}

bool isPostEffectClass(std::string_view name)
{
    // The name is a view into the list without a terminator, so a terminated copy is made that
    // lasts for the call.
    const Plinth::PType* type = Plinth::PType::findType(std::string(name).c_str());
    const Plinth::PClassDescriptor* descriptor = type ? type->asClassDescriptor() : nullptr;
    return descriptor &&
           descriptor->isTypeOf(Plinth::getClassDescriptorFor<Plinth::PPostProcessing::PPostEffectBase>());
}

void applyPostEffectSwitches(const Plinth::PWorld& world, const std::vector<PostEffectSwitch>& switches, bool allOff)
{
    for (Game::WorldObjectIterator<Plinth::PPostProcessing::PPostEffectManager> it(world); it; it.next()) {
        const Plinth::PPostProcessing::PPostEffectManager& manager = *it.get();
        for (uint32_t i = 0; i < manager.m_postEffects.getCount(); ++i) {
            Plinth::PPostProcessing::PPostEffectBase* effect = manager.m_postEffects[i];
            if (!effect || !effect->m_effectClass)
                continue;
            // allOff wins: the list is not looked at.
            if (allOff) {
                effect->m_enabled = false;
                continue;
            }
            const std::string_view name = effect->m_effectClass->getName() ? effect->m_effectClass->getName() : "";
            // There is no break, so the last matching entry wins: "PGlow:on,PGlow:off" leaves the
            // effect off. Names must be equal, so an entry for a base class does not reach effects
            // of derived classes.
            for (const PostEffectSwitch& entry : switches) {
                if (entry.mClass == name)
                    effect->m_enabled = entry.mEnabled;
            }
        }
    }
}

void PostEffectSwitches::start(const CommandLine& options, Game::World& world)
{
    mAllOff = options.hasOption("noposteffects");
    if (Plinth::PString list; options.hasOption("posteffects")) {
        options.getStringOption("posteffects", list);
        mSwitches = readPostEffectSwitches(list.getText(), &isPostEffectClass);
    }
    // A list whose entries were all refused counts as no request: mWorld stays null and update
    // returns at once.
    if (!mAllOff && mSwitches.empty())
        return;
    mWorld = &world;
    mLevelLoadedConnection = world.getLevelLoadedSource().connect(&PostEffectSwitches::onLevelLoaded, this);
}

void PostEffectSwitches::update()
{
    if (!mPending || !mWorld)
        return;
    mPending = false;
    applyPostEffectSwitches(mWorld->getEngineWorld(), mSwitches, mAllOff);
}

} // namespace Vornak::Application
