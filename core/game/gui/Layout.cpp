/*
 * Loads a CEGUI layout file into a live window tree and serves its windows through wrappers cached
 * by path. A load runs resources, file, root renaming and tree preparation in that order, and the
 * layout counts as loaded once all of them succeed. Lookups put the load's name prefix before the
 * caller's path and walk down from the root; clones pass through the same preparation as loaded
 * trees. Wrappers sit in a linked list owned by the layout and go before the windows they refer
 * to. The root can also be redirected into an engine texture, which has its own start and stop.
 */
#include "game/gui/Layout.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/RenderingWindow.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include "base/GuiDefinitions.h"
#include "base/Unique.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PAssetReference.h"
#include "game/gui/CeguiGuard.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/gui/GuiResources.h"
#include "game/gui/GuiText.h"
#include "game/gui/Renderer.h"
#include "game/gui/TextureTarget.h"
#include "game/gui/Window.h"

namespace Vornak::Gui {

namespace {

// Widget looks make their parts child windows named "__auto_..."; callers name a part by appending
// that name to its window's path ("Box/Button__auto_buttonimage"). The part's path puts a separator
// before each such name.
CEGUI::String autoChildPath(const CEGUI::String& path)
{
    // "Box/Button__auto_buttonimage" has the marker at index 10 after an "n", so it becomes
    // "Box/Button/__auto_buttonimage". A marker at the start or already behind a "/" gets no
    // second separator, so a path that is well formed comes back unchanged.
    static const CEGUI::String kPart("__auto_");
    CEGUI::String children;
    size_t from = 0;
    for (size_t at = path.find(kPart); at != CEGUI::String::npos; at = path.find(kPart, at + kPart.length())) {
        children += path.substr(from, at - from);
        if (at > 0 && path[at - 1] != '/')
            children += '/';
        from = at;
    }
    return children + path.substr(from);
}

// A value the layout file gives as a property or, for the layer's own properties, as a user string.
CEGUI::String windowValue(const CEGUI::Window& window, const CEGUI::String& name)
{
    // A real property wins over a user string of the same name; with neither, the empty string
    // tells callers that the value is unset.
    if (window.isPropertyPresent(name))
        return window.getProperty(name);
    return window.isUserStringDefined(name) ? window.getUserString(name) : CEGUI::String();
}

uint32_t zOrder(const CEGUI::Window& window)
{
    // A window without a "ZOrder" counts as 0 and so sorts behind siblings with a positive one.
    const CEGUI::String value = windowValue(window, "ZOrder");
    return value.empty() ? 0 : CEGUI::PropertyHelper<uint>::fromString(value);
}

// Turns a pixel offset into a fraction of the parent: scale 0.25 with offset 10 in a 200 pixel
// parent gives 0.25 + 10 / 200 = 0.3. The extent must not be zero.
CEGUI::UDim scaleOnly(const CEGUI::UDim& dimension, float extent)
{
    return {dimension.d_scale + dimension.d_offset / extent, 0.0f};
}

void setOffScreen(CEGUI::Window& window, WindowProperty which, const CEGUI::UVector2& value)
{
    CEGUI::PropertyDefinition<CEGUI::String>& definition = getWindowProperty(which);
    const CEGUI::String& name = definition.getPropertyName();
    // A value that is already there stays, whether it came from the layout file, a copied source
    // or an earlier preparation. Preparing a tree again therefore doesn't recompute it, even if
    // the area has changed.
    if (window.isPropertyPresent(name))
        return;
    window.addProperty(&definition);
    window.setProperty(name, CEGUI::PropertyHelper<CEGUI::UVector2>::toString(value));
}

// A deep copy under `name`: a window of the source's type given the layer's properties before the
// source's properties are copied into it (0.8's own clone copies properties that a new window of
// the type does not have, and throws).
CEGUI::Window* cloneTree(const CEGUI::Window& source, const CEGUI::String& name)
{
    CEGUI::Window* copy = CEGUI::WindowManager::getSingleton().createWindow(source.getType(), name);
    try {
        copy->setArea(source.getArea());
        // The properties must exist on the copy before the next call writes the source's values
        // into them; the defaults computed here are then overwritten.
        addOffScreenProperties(*copy);
        source.clonePropertiesTo(*copy);
        for (size_t i = 0; i < source.getChildCount(); ++i) {
            const CEGUI::Window& child = *source.getChildAtIdx(i);
            // Auto windows are skipped because the copy's own widget look creates them; copying
            // them too would clash with those names.
            if (!child.isAutoWindow())
                copy->addChild(cloneTree(child, child.getName()));
        }
    } catch (const CEGUI::Exception&) {
        // Each level of the recursion destroys its own partial copy, along with children already
        // attached to it, and passes the exception on to guardCegui in cloneWindow.
        CEGUI::WindowManager::getSingleton().destroyWindow(copy);
        throw;
    }
    return copy;
}

} // namespace

// Each value is the shift from the window's resting place to just outside one edge of its parent.
// With left 0.2 and width 0.3, the left value is -0.5: the window then starts at -0.3 and its
// right edge lies on the parent's left edge.
void addOffScreenProperties(CEGUI::Window& window)
{
    const CEGUI::URect& area = window.getArea();
    const CEGUI::UDim width = area.getWidth();
    const CEGUI::UDim height = area.getHeight();
    const CEGUI::UDim zero(0.0f, 0.0f);
    const CEGUI::UDim& left = area.d_min.d_x;
    const CEGUI::UDim& top = area.d_min.d_y;
    setOffScreen(window, WindowProperty::OffScreenLeft,
                 {{-(left.d_scale + width.d_scale), -(left.d_offset + width.d_offset)}, zero});
    setOffScreen(window, WindowProperty::OffScreenRight, {{1.0f - (left.d_scale + left.d_offset), 0.0f}, zero});
    setOffScreen(window, WindowProperty::OffScreenTop,
                 {zero, {-(top.d_scale + height.d_scale), -(top.d_offset + height.d_offset)}});
    setOffScreen(window, WindowProperty::OffScreenBottom, {zero, {1.0f - (top.d_scale + top.d_offset), 0.0f}});
}

// Prepares one window and, recursively, everything below it. The off-screen values are taken
// first, while the area still has the form the layout file gave it; the conversion to scales comes
// last.
void prepareWindowTree(CEGUI::Window& window)
{
    addOffScreenProperties(window);
    const CEGUI::String effect = windowValue(window, "RenderEffect");
    if (!effect.empty())
        applyShaderEffect(window, effect.c_str());

    // Works on a copy of the child list, so that sorting and restacking don't disturb the window's
    // own indices.
    std::vector<CEGUI::Window*> children;
    for (size_t i = 0; i < window.getChildCount(); ++i)
        children.push_back(window.getChildAtIdx(i));
    for (CEGUI::Window* child : children)
        prepareWindowTree(*child);
    // Largest first, each sent to the back: a larger "ZOrder" ends in front of smaller ones. Equal
    // ones go last child first, so that they keep the layout's order, a later sibling in front.
    std::reverse(children.begin(), children.end());
    // For children A, B, C with "ZOrder" 1, 5, 1 the reversed list C, B, A sorts to B, C, A.
    // Sending them back in turn leaves A rearmost, then C, with B in front.
    std::stable_sort(children.begin(), children.end(),
                     [](const CEGUI::Window* a, const CEGUI::Window* b) { return zOrder(*a) > zOrder(*b); });
    for (CEGUI::Window* child : children)
        child->moveToBack();

    const CEGUI::URect& area = window.getArea();
    const bool hasOffsets = area.d_min.d_x.d_offset != 0.0f || area.d_min.d_y.d_offset != 0.0f ||
                            area.d_max.d_x.d_offset != 0.0f || area.d_max.d_y.d_offset != 0.0f;
    // Offsets become fractions of the parent's present pixel size, so the window keeps its place
    // now and scales with the parent later. This needs a parent size: with a zero width or height
    // the area stays as it is, since scaleOnly would divide by zero.
    const CEGUI::Sizef parent = window.getParentPixelSize();
    if (hasOffsets && parent.d_width != 0.0f && parent.d_height != 0.0f)
        window.setArea(CEGUI::URect(scaleOnly(area.d_min.d_x, parent.d_width), scaleOnly(area.d_min.d_y, parent.d_height),
                                    scaleOnly(area.d_max.d_x, parent.d_width), scaleOnly(area.d_max.d_y, parent.d_height)));
}

Layout::~Layout()
{
    unload();
}

// Schemes, then imagesets, then fonts; the first failure ends the sequence and is the result
// returned.
Plinth::PResult Layout::loadResources()
{
    Plinth::PResult result = loadAll(mSchemes);
    if (result == Plinth::PE_OK)
        result = loadAll(mImagesets);
    return result == Plinth::PE_OK ? loadAll(mFonts) : result;
}

Plinth::PResult Layout::load()
{
    if (mLoaded)
        return Plinth::PE_OK;
    // PE_OK converts to false, so this branch is taken for errors alone.
    if (const Plinth::PResult result = loadResources())
        return result;

    // The default font is the first one the font manager lists, which need not be one of this
    // layout's own. Each fresh load sets it again, before the windows are created.
    CEGUI::FontManager::FontIterator fonts = CEGUI::FontManager::getSingleton().getIterator();
    if (!fonts.isAtEnd())
        CEGUI::System::getSingleton().getDefaultGUIContext().setDefaultFont(fonts.getCurrentValue());

    mWindows = nullptr;
    char prefix[16];
    // The prefix keeps root names of different loads apart: with id 7 a root "Menu" becomes
    // "7Menu". Callers keep writing "Menu/Title", and findCeguiWindow adds the 7.
    std::snprintf(prefix, sizeof prefix, "%i", int(Unique().getId()));
    mNamePrefix.set(prefix);

    // Declared outside the guarded call so that a failure after the file was read, in renaming or
    // preparing, can still destroy the tree. The members are set only after success, so a failed
    // load can be tried again.
    CEGUI::Window* root = nullptr;
    const Plinth::PResult result = guardCegui([&] {
        root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(fromUtf8(mLayoutName.getText()));
        root->setName(fromUtf8(prefix) + root->getName());
        prepareWindowTree(*root);
    });
    if (result != Plinth::PE_OK) {
        if (root)
            CEGUI::WindowManager::getSingleton().destroyWindow(root);
        return result;
    }
    mRootWindow = root;
    mLoaded = true;
    return Plinth::PE_OK;
}

void Layout::destroyWrappers()
{
    while (Window* wrapper = mWindows) {
        // The head moves on before the wrapper is deleted, since the link to the next one is
        // stored in the wrapper itself.
        mWindows = wrapper->mNext;
        delete wrapper;
    }
}

void Layout::unload()
{
    if (!mLoaded)
        return;
    // The wrappers first: they still touch their windows.
    destroyWrappers();
    // The window manager may already be gone when a layout is destroyed late; then only the
    // layout's own state is reset.
    if (CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr())
        windows->destroyWindow(mRootWindow);
    mRootWindow = nullptr;
    mLoaded = false;
}

// Tries the path as written first and the form with separated "__auto_" parts second, so the
// rewriting affects only names that would otherwise fail. An unloaded layout gives null without a
// report.
CEGUI::Window* Layout::findCeguiWindow(const char* name) const
{
    if (!mLoaded)
        return nullptr;
    const CEGUI::String full = fromUtf8(mNamePrefix.getText()) + fromUtf8(name);
    if (CEGUI::Window* window = findByPath(full))
        return window;
    if (CEGUI::Window* window = findByPath(autoChildPath(full)))
        return window;
    Plinth::PError::report(3, "Window %s could not be found in layout %s. \n", name,
                           mLayoutName.getText() ? mLayoutName.getText() : "");
    return nullptr;
}

CEGUI::Window* Layout::findByPath(const CEGUI::String& full) const
{
    const CEGUI::String& rootName = mRootWindow->getName();
    if (full == rootName)
        return mRootWindow;
    // The "/" check stops root "7Menu" from matching "7Menu2/Title", and the length check comes
    // first so that the index is in range and at least one character follows the separator.
    if (full.length() > rootName.length() + 1 && full.compare(0, rootName.length(), rootName) == 0 &&
        full[rootName.length()] == '/') {
        const CEGUI::String path = full.substr(rootName.length() + 1);
        // Asked first because CEGUI's getChild throws for an unknown path, while a missing window
        // is an ordinary result here.
        if (mRootWindow->isChild(path))
            return mRootWindow->getChild(path);
    }
    return nullptr;
}

// Adds the wrapper at the head of the list, which owns it from then on. There is no search for an
// existing one; findWindow does that before it calls.
Window* Layout::wrap(CEGUI::Window* window, const char* name)
{
    Window* wrapper = new Window(window, name);
    wrapper->mNext = mWindows;
    mWindows = wrapper;
    return wrapper;
}

Window* Layout::findWindow(const char* name)
{
    if (!name)
        return nullptr;
    // A repeated request returns the same wrapper, so callers may hold the pointer until the
    // window is destroyed or the layout unloaded.
    for (Window* wrapper = mWindows; wrapper; wrapper = wrapper->mNext) {
        if (wrapper->mName == name)
            return wrapper;
    }
    CEGUI::Window* window = findCeguiWindow(name);
    return window ? wrap(window, name) : nullptr;
}

Window* Layout::getWindowFormatted(const char* format, ...)
{
    char name[2048];
    va_list arguments;
    va_start(arguments, format);
    // A formatted path longer than 2047 bytes is cut off there and looked up in its shortened
    // form.
    std::vsnprintf(name, sizeof name, format, arguments);
    va_end(arguments);
    return findWindow(name);
}

CEGUI::UVector2 Layout::getScreenOffset(const char* first, const char* second)
{
    const Window* a = findWindow(first);
    const Window* b = findWindow(second);
    if (!a || !b)
        return {};
    // Unclipped rectangles give the true corners even where a parent hides part of a window.
    // Corners at (100, 50) and (130, 90) give offsets 30 and 40, with both scales zero.
    const CEGUI::Vector2f from = a->getWindow()->getUnclippedOuterRect().get().getPosition();
    const CEGUI::Vector2f to = b->getWindow()->getUnclippedOuterRect().get().getPosition();
    return {{0.0f, to.d_x - from.d_x}, {0.0f, to.d_y - from.d_y}};
}

// Climbs to the root and builds the path on the way back, dropping the prefix from the root's
// name: "7Menu" with a child "Title" gives "Menu/Title". The window must belong to this layout's
// tree, or the climb runs past the topmost parent.
CEGUI::String Layout::pathOf(const CEGUI::Window& window) const
{
    if (&window == mRootWindow)
        return mRootWindow->getName().substr(mNamePrefix.getText() ? std::strlen(mNamePrefix.getText()) : 0);
    return pathOf(*window.getParent()) + "/" + window.getName();
}

Window* Layout::cloneWindow(const char* templateName, const char* parent, const char* child)
{
    CEGUI::Window* source = findCeguiWindow(templateName);
    CEGUI::Window* target = findCeguiWindow(parent);
    if (!source || !target || !child)
        return nullptr;
    CEGUI::Window* copy = nullptr;
    const Plinth::PResult result = guardCegui([&] {
        // The whole copy is built before it is attached, so a parent that lies inside the template
        // doesn't make the copying endless. Attaching then precedes preparation, which needs the
        // parent's pixel size to convert areas.
        copy = cloneTree(*source, fromUtf8(child));
        target->addChild(copy);
        prepareWindowTree(*copy);
        target->performChildWindowLayout();
    });
    if (result != Plinth::PE_OK) {
        // Still null if cloneTree threw, as it has cleaned up after itself; set if a later step
        // failed.
        if (copy)
            CEGUI::WindowManager::getSingleton().destroyWindow(copy);
        return nullptr;
    }
    const CEGUI::String path = pathOf(*copy);
    return findWindow(path.c_str());
}

// Removes wrappers only; the caller destroys the CEGUI windows afterwards. The tree must still be
// intact, because each wrapper is found by the path that pathOf reads from the parents.
void Layout::destroyTree(CEGUI::Window& window)
{
    const CEGUI::String path = pathOf(window);
    // Following the address of each link lets the first wrapper and a later one be unlinked in the
    // same way.
    for (Window** link = &mWindows; *link; link = &(*link)->mNext) {
        if ((*link)->mName == path.c_str()) {
            Window* wrapper = *link;
            *link = wrapper->mNext;
            delete wrapper;
            break;
        }
    }
    for (size_t i = 0; i < window.getChildCount(); ++i)
        destroyTree(*window.getChildAtIdx(i));
}

void Layout::destroyWindow(const char* name)
{
    if (!name)
        return;
    CEGUI::Window* window = findCeguiWindow(name);
    if (!window)
        return;
    // Destroying the root means unloading the layout, so that no pointer to it remains and a later
    // load starts afresh.
    if (window == mRootWindow) {
        unload();
        return;
    }
    destroyTree(*window);
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

void Layout::setVisibility(bool visible)
{
    if (mLoaded)
        mRootWindow->setVisible(visible);
}

bool Layout::isVisible() const
{
    // Takes the parents into account: a root shown by its own setting but below a hidden window is
    // not visible.
    return mLoaded && mRootWindow->isEffectiveVisible();
}

void Layout::setAlwaysOnTop(bool onTop)
{
    if (!mLoaded)
        return;
    mRootWindow->setAlwaysOnTop(onTop);
    // Passing false turns the root's pass-through off again, including one that
    // makeMouseTransparent had set.
    mRootWindow->setMousePassThroughEnabled(onTop);
}

// Repeats effects, stacking and area conversion on the live tree; off-screen values already set
// are kept.
void Layout::prepareWindows()
{
    if (mLoaded)
        prepareWindowTree(*mRootWindow);
}

void Layout::moveToFront()
{
    if (mLoaded)
        mRootWindow->moveToFront();
}

void Layout::moveInFront(const Layout& other)
{
    if (mLoaded && other.mLoaded)
        mRootWindow->moveInFront(other.mRootWindow);
}

namespace {

// Both settings belong to single windows, so the whole subtree is visited. Windows cloned in later
// are not covered until the call is repeated.
void makeTransparent(CEGUI::Window& window)
{
    window.setMousePassThroughEnabled(true);
    window.setRiseOnClickEnabled(false);
    for (size_t i = 0; i < window.getChildCount(); ++i)
        makeTransparent(*window.getChildAtIdx(i));
}

} // namespace

void Layout::makeMouseTransparent()
{
    if (mLoaded)
        makeTransparent(*mRootWindow);
}

void Layout::hideAll(const Plinth::PSharray<Layout*>& layouts)
{
    for (uint32_t i = 0; i < layouts.getCount(); ++i)
        if (layouts[i])
            layouts[i]->hide();
}

Plinth::PResult Layout::renderToTexture(Plinth::PRendering::PTexture2D& texture)
{
    auto* renderer = dynamic_cast<Renderer*>(CEGUI::System::getSingleton().getRenderer());
    if (!mLoaded || !renderer)
        return Plinth::PE_NOT_INITIALISED;
    // The root must have no surface of its own at this point: the automatic one is dropped here
    // and one from an earlier call just below. getTargetRenderingSurface then yields the surface
    // the root would normally draw to, which becomes the owner of the new rendering window.
    if (mRootWindow->isUsingAutoRenderingSurface())
        mRootWindow->setUsingAutoRenderingSurface(false);
    stopRenderToTexture();
    const CEGUI::Sizef size(float(texture.m_width), float(texture.m_height));
    mTextureTarget = renderer->createTextureTarget(texture);
    mTextureTarget->declareRenderSize(size);
    mRenderingWindow = &mRootWindow->getTargetRenderingSurface().createRenderingWindow(*mTextureTarget);
    // Pure pixel sizes: a 512 by 256 texture gives a root of exactly that size, whatever its
    // parent's size.
    mRootWindow->setSize(CEGUI::USize({0.0f, size.d_width}, {0.0f, size.d_height}));
    wrap(mRootWindow, pathOf(*mRootWindow).c_str());
    mRootWindow->setRenderingSurface(mRenderingWindow);
    mTextureTarget->setFlipVertically(true);
    return Plinth::PE_OK;
}

// Reverses renderToTexture and does no harm when nothing was redirected. The rendering window goes
// before the target it draws to, and the root then returns to its normal surface.
Plinth::PResult Layout::stopRenderToTexture()
{
    if (mRenderingWindow) {
        mRenderingWindow->getOwner().destroyRenderingWindow(*mRenderingWindow);
        if (CEGUI::System* system = CEGUI::System::getSingletonPtr(); system && mTextureTarget)
            system->getRenderer()->destroyTextureTarget(mTextureTarget);
        mTextureTarget = nullptr;
    }
    mRenderingWindow = nullptr;
    if (mRootWindow)
        mRootWindow->setRenderingSurface(nullptr);
    return Plinth::PE_OK;
}

// Looks up by name alone and returns the base type, so the caller has to establish that the object
// is a Layout.
Plinth::PBase* findLayout(const char* name)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name);
    if (!reference) {
        Plinth::PError::report(3, "Layout %s not found.\n", name ? name : "");
        return nullptr;
    }
    return reference->getAsset().m_object;
}

} // namespace Vornak::Gui
