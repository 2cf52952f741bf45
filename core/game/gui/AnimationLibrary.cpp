/*
 * Loads the listed CEGUI animation files and tracks which definitions they brought in. Scripts or
 * cluster data fill the file list, the cluster fixup runs loadDefinitions, and the destructor
 * removes what was recorded. CEGUI's manager is shared, so a library finds its own definitions by
 * comparing the manager's names before and after each file. Without a manager nothing is loaded or
 * recorded.
 */
#include "game/gui/AnimationLibrary.h"

#include <algorithm>

#include <CEGUI/Animation.h>
#include <CEGUI/AnimationInstance.h>
#include <CEGUI/AnimationManager.h>
#include <CEGUI/Exceptions.h>

#include "base/ClusterLoadingThread.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PInstanceList.h"
#include "game/gui/CeguiGuard.h"

namespace Vornak::Gui {

namespace {

// The names are copied, so a snapshot stays valid while a later load changes the manager.
std::vector<CEGUI::String> definitionNames(const CEGUI::AnimationManager& manager)
{
    std::vector<CEGUI::String> names;
    for (size_t i = 0; i < manager.getNumAnimations(); ++i)
        names.push_back(manager.getAnimationAtIdx(i)->getName());
    return names;
}

// Looks through every instance the manager holds, whoever made it.
bool isInstantiated(const CEGUI::AnimationManager& manager, const CEGUI::Animation& definition)
{
    for (size_t i = 0; i < manager.getNumAnimationInstances(); ++i)
        if (manager.getAnimationInstanceAtIdx(i)->getDefinition() == &definition)
            return true;
    return false;
}

} // namespace

AnimationLibrary::~AnimationLibrary()
{
    // A definition that windows still play stays with CEGUI: destroying it would free their
    // animations' instances under them.
    if (CEGUI::AnimationManager* manager = CEGUI::AnimationManager::getSingletonPtr()) {
        for (const CEGUI::String& name : mDefinedNames) {
            // getAnimation throws for an unknown name, which must not happen in a destructor, so a
            // definition that is already gone is skipped first.
            if (!manager->isAnimationPresent(name))
                continue;
            CEGUI::Animation* definition = manager->getAnimation(name);
            if (!isInstantiated(*manager, *definition))
                manager->destroyAnimation(definition);
        }
    }
    mAnimationDefinitions.destroy();
}

// A null name is stored as an empty one; a name that cannot be copied adds nothing. No file is
// read until loadDefinitions runs.
void AnimationLibrary::addAnimationDefinition(const char* fileName)
{
    Plinth::PString copy;
    if (copy.set(fileName ? fileName : "") == Plinth::PE_OK)
        mAnimationDefinitions.append(copy);
}

void AnimationLibrary::loadDefinitions()
{
    CEGUI::AnimationManager* manager = CEGUI::AnimationManager::getSingletonPtr();
    if (!manager)
        return;
    const ScopedClassicLocale classic;
    for (uint32_t i = 0; i < mAnimationDefinitions.getCount(); ++i) {
        const char* file = mAnimationDefinitions[i].getText();
        const std::vector<CEGUI::String> before = definitionNames(*manager);
        try {
            manager->loadAnimationsFromXML(file ? file : "", "");
        } catch (const CEGUI::Exception& exception) {
            // CEGUI stops reading the file at the definition it refused; the others still load.
            Plinth::PError::report(3, "Animation definitions of %s not all loaded: %s\n", file ? file : "",
                                   exception.getMessage().c_str());
        }
        // Runs after a refused file too, so definitions read before the refusal are still
        // recorded. With A already known, a file that adds B and then repeats A records only B.
        for (const CEGUI::String& name : definitionNames(*manager))
            if (std::find(before.begin(), before.end(), name) == before.end())
                mDefinedNames.push_back(name);
    }
}

Plinth::PResult AnimationLibrary::reflectFixupInstance(Plinth::PInstanceList& instanceList)
{
    // PE_OK at this point means the loading is queued, not that the definitions exist yet.
    if (ClusterLoadingThread::instance().deferOffOwnerThread(instanceList,
                                                             Plinth::getClassDescriptorFor<AnimationLibrary>()))
        return Plinth::PE_OK;
    return instanceList.forEachLiveObject(
        [](void* object) { static_cast<AnimationLibrary*>(static_cast<Plinth::PBase*>(object))->loadDefinitions(); });
}

} // namespace Vornak::Gui
