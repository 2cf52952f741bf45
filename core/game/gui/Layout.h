#pragma once
// A CEGUI layout as an asset: the layout file's bytes with the schemes, imagesets and fonts it needs.
// Each load registers those resources, loads the file under a name prefix unique within the run and
// prepares the new window tree (off-screen properties, render effects, z-order, resolution-independent
// areas). A loaded layout hands out window wrappers by the window's path as written in the file
// ("Root/Child/Grandchild"), one cached wrapper per path.
#include <cstdint>

#include <CEGUI/Rect.h>
#include <CEGUI/String.h>
#include <CEGUI/Size.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include "base/RawDataBlock.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace CEGUI {
class RenderingWindow;
class Window;
} // namespace CEGUI
namespace Plinth::PRendering {
class PTexture2D;
}

namespace Vornak::Gui {

class Font;
class Imageset;
class Scheme;
class TextureTarget;
class Window;

class Layout : public RawDataBlock {
public:
    PLINTH_REFLECTED_CLASS(Layout);

    Layout() = default;
    ~Layout() override;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // PE_OK, also when loaded already. A refused resource or layout file gives PE_NOT_FOUND for a
    // missing file or asset and PE_CORRUPT_DATA otherwise; nothing stays loaded then.
    Plinth::PResult load();
    // Destroys the wrappers, then the window tree.
    void unload();
    bool isLoaded() const { return mLoaded; }

    // Null for a null name; a missing window is reported every time and never cached.
    Window* getWindow(const char* name) { return findWindow(name); }
    Window* findWindow(const char* name);
    Window* getWindowFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The second window's top-left corner minus the first's, in pixels; zero unless both exist.
    CEGUI::UVector2 getScreenOffset(const char* first, const char* second);
    // A deep copy of `templateName` added below `parent` as `child`, prepared like a loaded tree;
    // the wrapper of "parent/child", or null when a window is missing or CEGUI refuses.
    Window* cloneWindow(const char* templateName, const char* parent, const char* child);
    // Destroys the window, its subtree and their wrappers.
    void destroyWindow(const char* name);

    void show() { setVisibility(true); }
    void hide() { setVisibility(false); }
    void setVisibility(bool visible);
    bool isVisible() const;
    // An always-on-top layout also lets the mouse through to what lies under it.
    void setAlwaysOnTop(bool onTop);
    void prepareWindows();
    void moveToFront();
    void moveInFront(const Layout& other);
    void makeMouseTransparent();
    static void hideAll(const Plinth::PSharray<Layout*>& layouts);

    // The root draws into the engine texture, sized to it, the right way up; PE_NOT_INITIALISED
    // when not loaded or when the GUI does not draw through the engine.
    Plinth::PResult renderToTexture(Plinth::PRendering::PTexture2D& texture);
    // Stop before unloading: stopping needs the root.
    Plinth::PResult stopRenderToTexture();

    CEGUI::Window* getRootWindow() const { return mRootWindow; }
    const Plinth::PString& getNamePrefix() const { return mNamePrefix; }

    static void reflectRegister();

    Plinth::PString mLayoutName;
    Plinth::PSharray<Scheme*> mSchemes;
    Plinth::PSharray<Imageset*> mImagesets;
    Plinth::PSharray<Font*> mFonts;
    CEGUI::Window* mRootWindow = nullptr;
    CEGUI::RenderingWindow* mRenderingWindow = nullptr;
    TextureTarget* mTextureTarget = nullptr;
    Plinth::PString mNamePrefix;
    Window* mWindows = nullptr;
    bool mLoaded = false;

private:
    Plinth::PResult loadResources();
    // The CEGUI window at `name` (unprefixed path, a look's parts named by appending their
    // "__auto_" names); reported and null when missing.
    CEGUI::Window* findCeguiWindow(const char* name) const;
    // The window at the prefixed path from the root; null, silently, when there is none.
    CEGUI::Window* findByPath(const CEGUI::String& full) const;
    Window* wrap(CEGUI::Window* window, const char* name);
    // The window's path from the root, without the prefix.
    CEGUI::String pathOf(const CEGUI::Window& window) const;
    void destroyTree(CEGUI::Window& window);
    void destroyWrappers();
};

// The layouts of one GUI component.
class LayoutCollection : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(LayoutCollection);

    static void reflectRegister();

    Plinth::PSharray<Layout*> mLayouts;
};

// The asset published under `name`; "Layout %s not found.\n" and null when there is none.
Plinth::PBase* findLayout(const char* name);

// The GUI's preparation of a window tree, shared by loads and clones: the off-screen properties,
// the render effect, the children by "ZOrder" and areas in scale-only form.
void addOffScreenProperties(CEGUI::Window& window);
void prepareWindowTree(CEGUI::Window& window);

} // namespace Vornak::Gui
