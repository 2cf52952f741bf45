#pragma once
// An actor's GUI: its layouts and its UI animation story instances. The world hands it the GUI
// context when it wires the actor, and it loads its layouts then; activation attaches their roots
// under the GUI's root window and deactivation stops its stories and detaches them. While paused
// it may hide its visible roots, and its stories' time stands still. The world unloads it with its
// actor.
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "game/GuiComponentBase.h"

namespace CEGUI {
class Window;
}

namespace Vornak::Gui {
class AnimationStoryInstance;
class AnimationStoryInstanceSet;
class GuiContext;
class Layout;
class LayoutCollection;
} // namespace Vornak::Gui

namespace Vornak::Game {

class WorldAudio;

class GuiComponent : public GuiComponentBase {
public:
    PLINTH_REFLECTED_CLASS(GuiComponent);

    GuiComponent();

    // Keeps the context, loads each layout in order (the first failure is returned, the rest stay
    // unloaded) and binds the story instances to the context, their sounds to `audio`. Without a
    // running GUI nothing loads.
    Plinth::PResult initialiseGui(Gui::GuiContext& context, WorldAudio* audio);
    // Attaches every loaded layout's root under the context's root. Nothing when shown already.
    Plinth::PResult activate() override;
    // When shown: stops every story instance, then detaches the roots.
    Plinth::PResult deactivate() override;
    // With hide-on-pause, hides the roots that are visible of themselves and remembers them; the
    // story instances stop their time either way.
    void pause() override;
    // Shows again exactly the roots the pause hid.
    void resume() override;
    // Deactivates (its error is returned at once), unloads the loaded layouts and releases the story
    // instances. Layouts never loaded stay as they are.
    Plinth::PResult unload();

    Plinth::PResult setLayouts(Gui::LayoutCollection* layouts)
    {
        mLayouts = layouts;
        return Plinth::PE_OK;
    }
    // A process-wide empty collection while none is set.
    Gui::LayoutCollection& getLayouts() const;
    void setHideOnPause(bool hide) { mHideOnPause = hide; }
    // The first layout whose file name (after its last '/') is `name`, exactly or followed by an
    // extension; null when none is.
    Gui::Layout* getLayout(const char* name) const;
    // Null without a story instance set or such a name.
    Gui::AnimationStoryInstance* getAnimationStoryInstance(const char* name) const;

    bool isShown() const { return mShown; }
    Gui::GuiContext* getContext() const { return mContext; }

    static void reflectRegister();

    Gui::LayoutCollection* mLayouts = nullptr;
    Gui::AnimationStoryInstanceSet* mAnimationStoryInstances = nullptr;
    bool mHideOnPause = false;

private:
    // Each root of a loaded layout, in layout order.
    template <class Visit>
    void forEachRoot(Visit visit) const;

    bool mShown = false;
    Gui::GuiContext* mContext = nullptr;
    Plinth::PArray<CEGUI::Window*> mHiddenWindows;
};

} // namespace Vornak::Game
