// The reflection unit of the GUI layer's assets and window wrapper: their descriptors, members and
// script methods. Clusters create and fill the assets by member name; scripts hold layouts and
// windows and call their methods.
#include "game/gui/GuiClassRegistration.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationLibrary.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/GuiResources.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"

namespace Vornak::Gui {

using Plinth::bindMember;
using Plinth::bindMethod;
using Plinth::getClassDescriptorFor;
using Plinth::PBase;
using Plinth::PClassDescriptorWithoutDefaultConstructor;
using Plinth::PCompiledClassDescriptor;
using Plinth::PSharray;

// Descriptor type for assets that derive from RawDataBlock and have no default constructor.
// Imageset, Font and Scheme supply reflectConstruct instead, which builds them in place with an
// empty name for the bound name member to replace.
template <class T>
using Asset = PCompiledClassDescriptor<T, RawDataBlock, PClassDescriptorWithoutDefaultConstructor>;

// The extra parentheses keep the comma between the template arguments from splitting the macro's
// argument.
PLINTH_CLASS_DESCRIPTOR(sLayoutClass, (PCompiledClassDescriptor<Layout, RawDataBlock>("Layout")));
PLINTH_CLASS_DESCRIPTOR(sLayoutCollectionClass, PCompiledClassDescriptor<LayoutCollection>("LayoutCollection"));
PLINTH_CLASS_DESCRIPTOR(sSchemeClass, Asset<Scheme>("Scheme"));
PLINTH_CLASS_DESCRIPTOR(sImagesetClass, Asset<Imageset>("Imageset"));
PLINTH_CLASS_DESCRIPTOR(sFontClass, Asset<Font>("Font"));
// Window is described directly under PBase, and its registration below binds methods but no
// members.
PLINTH_CLASS_DESCRIPTOR(sWindowClass,
                        (PCompiledClassDescriptor<Window, PBase, PClassDescriptorWithoutDefaultConstructor>("Window")));

namespace {

// Asks for each pointer array's descriptor with its name spelled out. Layout, LayoutCollection and
// Scheme call this before binding their array members, so the names are given first whichever of
// them registers first.
void nameArrays()
{
    getClassDescriptorFor<PSharray<Scheme*>>("PSharray<Scheme *>");
    getClassDescriptorFor<PSharray<Imageset*>>("PSharray<Imageset *>");
    getClassDescriptorFor<PSharray<Font*>>("PSharray<Font *>");
    getClassDescriptorFor<PSharray<Layout*>>("PSharray<Layout *>");
    getClassDescriptorFor<PSharray<RawDataBlock*>>("PSharray<RawDataBlock *>");
}

} // namespace

void Layout::reflectRegister()
{
    auto& owner = sLayoutClass;
    nameArrays();
    // The strings are the names that stored data is matched by, so renaming a C++ member must
    // leave its string alone.
    bindMember<"mLayoutName", &Layout::mLayoutName>(owner);
    bindMember<"mSchemes", &Layout::mSchemes>(owner);
    bindMember<"mImagesets", &Layout::mImagesets>(owner);
    bindMember<"mFonts", &Layout::mFonts>(owner);
    // The comma chain initialises a function-local static, so the methods are bound once however
    // often this function runs, while the member bindings above are made on each call. The closing
    // true gives the static its value, whatever the binding calls return.
    [[maybe_unused]] static const bool bound = (bindMethod<"getWindow", &Layout::getWindow>(owner),
                                                bindMethod<"show", &Layout::show>(owner),
                                                bindMethod<"hide", &Layout::hide>(owner),
                                                bindMethod<"isVisible", &Layout::isVisible>(owner),
                                                bindMethod<"setVisibility", &Layout::setVisibility>(owner),
                                                bindMethod<"setAlwaysOnTop", &Layout::setAlwaysOnTop>(owner), true);
}

void LayoutCollection::reflectRegister()
{
    nameArrays();
    bindMember<"mLayouts", &LayoutCollection::mLayouts>(sLayoutCollectionClass);
}

void Scheme::reflectRegister()
{
    auto& owner = sSchemeClass;
    nameArrays();
    bindMember<"mSchemeName", &Scheme::mSchemeName>(owner);
    // Scheme::load does not read this list; binding it lets a cluster keep the raw data loaded
    // beside the scheme that refers to it.
    bindMember<"mLookNFeelData", &Scheme::mLookNFeelData>(owner);
    bindMember<"mImagesets", &Scheme::mImagesets>(owner);
    bindMember<"mFonts", &Scheme::mFonts>(owner);
}

void Imageset::reflectRegister()
{
    // Only the name and the texture are bound. The loaded flag, the CEGUI start number and the
    // declared name are run-time state set by load().
    bindMember<"mImagesetName", &Imageset::mImagesetName>(sImagesetClass);
    bindMember<"mImagesetTexture", &Imageset::mImagesetTexture>(sImagesetClass);
}

void Font::reflectRegister()
{
    bindMember<"mFontName", &Font::mFontName>(sFontClass);
    // This pointer carries a load order: Font::load registers the imageset before it creates the
    // font, and skips that step when the pointer is null.
    bindMember<"mImageset", &Font::mImageset>(sFontClass);
}

void Window::reflectRegister()
{
    auto& owner = sWindowClass;
    // As in Layout, the static's initialiser binds each method once, so a repeated call binds
    // nothing more.
    [[maybe_unused]] static const bool bound =
        (bindMethod<"getName", &Window::getName>(owner), bindMethod<"hasProperty", &Window::hasProperty>(owner),
         bindMethod<"setAlpha", &Window::setAlpha>(owner), bindMethod<"appendText", &Window::appendText>(owner),
         bindMethod<"getTextExtent", &Window::getTextExtent>(owner), bindMethod<"getText", &Window::getText>(owner),
         bindMethod<"alpha", &Window::alpha>(owner), bindMethod<"move", &Window::move>(owner),
         bindMethod<"moveToFront", &Window::moveToFront>(owner),
         bindMethod<"moveBehind", &Window::moveBehind>(owner),
         bindMethod<"moveInFront", &Window::moveInFront>(owner), bindMethod<"show", &Window::show>(owner),
         bindMethod<"hide", &Window::hide>(owner), bindMethod<"setVisibility", &Window::setVisibility>(owner),
         bindMethod<"restoreBaseSpatialData", &Window::restoreBaseSpatialData>(owner), true);
}

// Registers the GUI, animation and component classes in one batch. Imageset comes before Font,
// both before Scheme, and Scheme before Layout, so these types are entered ahead of the classes
// whose members point to them.
bool registerGuiClasses()
{
    // Parents first; the raw data block is the base layer's.
    constexpr Plinth::PClassRegistration GuiClasses[] = {
        Plinth::registration<Imageset>, Plinth::registration<Font>,   Plinth::registration<Scheme>,
        Plinth::registration<Layout>,   Plinth::registration<LayoutCollection>, Plinth::registration<Window>,
        Plinth::registration<Animation>, Plinth::registration<AnimationLibrary>, Plinth::registration<AnimationStoryEntry>,
        Plinth::registration<AnimationStory>, Plinth::registration<AnimationStoryInstance>,
        Plinth::registration<AnimationStoryInstanceSet>,
        // The actors' GUI component derives from the framework's pauseable component, which the
        // framework's own registration enters again later.
        Plinth::registration<Game::PauseableComponent>, Plinth::registration<Game::GuiComponent>,
    };
    Plinth::registerClasses(GuiClasses);
    const Plinth::PClassDescriptor& last = sWindowClass;
    // Success is judged by address: the name must lead back to this very descriptor, so another
    // descriptor under the same name gives false. Only Window is looked up.
    return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(last.getName()) == &last;
}

} // namespace Vornak::Gui
