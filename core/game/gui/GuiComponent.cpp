/*
 * Ties a set of layouts and UI stories to a GUI context through loading, showing, pausing and
 * unloading. Attaching, detaching and hiding share one walk over the layouts' root windows, which
 * passes over null entries and layouts without a root. The shown flag makes repeated activation or
 * deactivation harmless, and a list of hidden windows carries state from a pause to the next
 * resume. Unloading goes through deactivation first, so roots are detached before their layouts
 * are unloaded.
 */
#include "game/gui/GuiComponent.h"

#include <cstring>

#include <CEGUI/Window.h>

#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "game/ComponentClassDescriptor.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/GuiContext.h"
#include "game/gui/Layout.h"

namespace Vornak::Game {

using Plinth::PE_NOT_INITIALISED;
using Plinth::PE_OK;
using Plinth::PResult;

PLINTH_CLASS_DESCRIPTOR(sGuiComponentClass, ComponentClassDescriptor<GuiComponent, PauseableComponent>("GuiComponent"));

void GuiComponent::reflectRegister()
{
    Plinth::PClassDescriptor& descriptor = sGuiComponentClass;
    Plinth::bindMember<"mLayouts", &GuiComponent::mLayouts>(descriptor);
    Plinth::bindMember<"mAnimationStoryInstances", &GuiComponent::mAnimationStoryInstances>(descriptor);
    Plinth::bindMember<"mHideOnPause", &GuiComponent::mHideOnPause>(descriptor);
    Plinth::bindMethod<"activate", &GuiComponent::activate>(descriptor);
    Plinth::bindMethod<"deactivate", &GuiComponent::deactivate>(descriptor);
}

GuiComponent::GuiComponent() { initialiseBase(sGuiComponentClass); }

template <class Visit>
void GuiComponent::forEachRoot(Visit visit) const
{
    const Plinth::PSharray<Gui::Layout*>& layouts = getLayouts().mLayouts;
    for (uint32_t index = 0; index < layouts.getCount(); ++index) {
        if (layouts[index] && layouts[index]->getRootWindow())
            visit(*layouts[index]->getRootWindow());
    }
}

PResult GuiComponent::initialiseGui(Gui::GuiContext& context, WorldAudio* audio)
{
    mContext = &context;
    if (mLayouts && context.isRunning()) {
        const Plinth::PSharray<Gui::Layout*>& layouts = mLayouts->mLayouts;
        for (uint32_t index = 0; index < layouts.getCount(); ++index) {
            if (!layouts[index])
                continue;
            // A non-zero result is a failure; returning here also skips binding the story
            // instances below.
            if (const PResult result = layouts[index]->load())
                return result;
        }
    }
    if (mAnimationStoryInstances)
        mAnimationStoryInstances->bindInstances(context.getStoryQueue(), audio);
    return PE_OK;
}

PResult GuiComponent::activate()
{
    if (!mLayouts)
        return PE_NOT_INITIALISED;
    if (mShown)
        return PE_OK;
    // Without a context nothing is attached, yet the component still counts as shown.
    if (mContext)
        forEachRoot([this](CEGUI::Window& root) { mContext->attachLayout(root); });
    mShown = true;
    return PE_OK;
}

PResult GuiComponent::deactivate()
{
    if (!mLayouts)
        return PE_NOT_INITIALISED;
    if (!mShown)
        return PE_OK;
    // Stories stop while their windows are still attached.
    if (mAnimationStoryInstances)
        mAnimationStoryInstances->stopAll();
    // The context's root is null once its GUI has shut down; then there is nothing to detach from
    // and only the flag changes.
    if (CEGUI::Window* guiRoot = mContext ? mContext->getRootWindow() : nullptr)
        forEachRoot([guiRoot](CEGUI::Window& root) { Gui::guardCegui([&] { guiRoot->removeChild(&root); }); });
    mShown = false;
    return PE_OK;
}

void GuiComponent::pause()
{
    if (mHideOnPause) {
        forEachRoot([this](CEGUI::Window& root) {
            // A root already hidden is left out, so resume won't reveal it, and a second pause
            // doesn't add the same window twice.
            if (!root.isVisible())
                return;
            root.hide();
            // Without room the window stays hidden, unremembered.
            mHiddenWindows.append(&root);
        });
    }
    if (mAnimationStoryInstances)
        mAnimationStoryInstances->setPaused(true);
}

void GuiComponent::resume()
{
    // Whatever the flag says now: only a pause that hid windows remembered any.
    for (uint32_t index = 0; index < mHiddenWindows.getCount(); ++index)
        mHiddenWindows[index]->show();
    // Emptied so that a later resume can't show these windows again.
    mHiddenWindows.resize(0);
    if (mAnimationStoryInstances)
        mAnimationStoryInstances->setPaused(false);
}

PResult GuiComponent::unload()
{
    if (const PResult result = deactivate())
        return result;
    // mLayouts can't be null here, because deactivate returns PE_NOT_INITIALISED without it and
    // that ends the unload above.
    const Plinth::PSharray<Gui::Layout*>& layouts = mLayouts->mLayouts;
    for (uint32_t index = 0; index < layouts.getCount(); ++index) {
        if (layouts[index])
            layouts[index]->unload();
    }
    // The windows a pause hid went with their layouts.
    mHiddenWindows.resize(0);
    if (mAnimationStoryInstances)
        mAnimationStoryInstances->releaseAll();
    return PE_OK;
}

Gui::LayoutCollection& GuiComponent::getLayouts() const
{
    // Shared by every component without layouts, so loops over the result run zero times instead
    // of needing a null check.
    static Gui::LayoutCollection sNoLayouts;
    return mLayouts ? *mLayouts : sNoLayouts;
}

Gui::Layout* GuiComponent::getLayout(const char* name) const
{
    if (!name)
        return nullptr;
    const Plinth::PSharray<Gui::Layout*>& layouts = getLayouts().mLayouts;
    for (uint32_t index = 0; index < layouts.getCount(); ++index) {
        Gui::Layout* layout = layouts[index];
        const char* path = layout ? layout->mLayoutName.getText() : nullptr;
        if (!path)
            continue;
        const char* slash = std::strrchr(path, '/');
        const char* fileName = slash ? slash + 1 : path;
        const size_t length = std::strlen(name);
        // The character after the match must end the name or start an extension: "hud" finds
        // "gui/hud.layout", since index 3 of "hud.layout" is '.', but not "gui/hudson.layout",
        // where it is 's'. Equal prefixes guarantee that fileName reaches that index.
        if (std::strncmp(fileName, name, length) == 0 && (fileName[length] == '\0' || fileName[length] == '.'))
            return layout;
    }
    return nullptr;
}

Gui::AnimationStoryInstance* GuiComponent::getAnimationStoryInstance(const char* name) const
{
    return mAnimationStoryInstances ? mAnimationStoryInstances->findInstance(name) : nullptr;
}

} // namespace Vornak::Game
