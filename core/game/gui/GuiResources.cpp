/*
 * Ties CEGUI resources to the assets that name them. load() returns at once for an asset loaded
 * under the current CEGUI start; otherwise a scheme first loads its imagesets and fonts, and a
 * font its imageset, before the asset's own file is handed to CEGUI. Destructors undo this only
 * under the same start. Imagesets also share a registry that decides which asset owns a
 * collection. onCeguiStarted must run for each new CEGUI, since raising the start number is what
 * makes earlier assets count as unloaded.
 */
#include "game/gui/GuiResources.h"

#include <new>
#include <vector>

#include <CEGUI/Font.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/Scheme.h>
#include <CEGUI/SchemeManager.h>
#include <CEGUI/System.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>

#include "base/ClusterLoadingThread.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PInstanceList.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/GameButton.h"
#include "game/gui/GuiText.h"

namespace Vornak::Gui {

namespace {

// Reads the name an imageset file declares, through CEGUI's own parser.
class ImagesetNameReader : public CEGUI::XMLHandler {
public:
    const CEGUI::String& getDefaultResourceGroup() const override { return mGroup; }
    void elementStart(const CEGUI::String& element, const CEGUI::XMLAttributes& attributes) override
    {
        if (element == "Imageset")
            mName = attributes.getValueAsString("name");
    }

    CEGUI::String mGroup = "imagesets";
    CEGUI::String mName;
};

struct RegisteredImageset {
    CEGUI::String mName;
    const Imageset* mOwner;
};

// Main thread only, like everything that touches CEGUI.
std::vector<RegisteredImageset>& registeredImagesets()
{
    static std::vector<RegisteredImageset> registry;
    return registry;
}

// Counted from 1, so that a CEGUI started without telling the layer counts as one start.
uint32_t sCeguiStart = 1;

RegisteredImageset* findRegistered(const CEGUI::String& name)
{
    for (RegisteredImageset& entry : registeredImagesets()) {
        if (entry.mName == name)
            return &entry;
    }
    return nullptr;
}

bool hasImages(const CEGUI::ImageManager& images, const CEGUI::String& collection)
{
    // The slash keeps a set named "Menu" from matching an image such as "MenuBar/Close".
    const CEGUI::String prefix = collection + "/";
    for (CEGUI::ImageManager::ImageIterator image = images.getIterator(); !image.isAtEnd(); ++image) {
        if (image.getCurrentKey().compare(0, prefix.length(), prefix) == 0)
            return true;
    }
    return false;
}


} // namespace

void onCeguiStarted()
{
    registerGameWindowTypes();
    registeredImagesets().clear();
    // From here isLoaded() is false for assets loaded earlier, so they load again on demand and
    // their destructors leave CEGUI's objects alone.
    ++sCeguiStart;
}

uint32_t getCeguiStart()
{
    return sCeguiStart;
}

Imageset::Imageset(const Plinth::PString& name) : mImagesetName(name) {}

Imageset::~Imageset()
{
    RegisteredImageset* entry = isLoaded() ? findRegistered(mCeguiImageset) : nullptr;
    if (!entry || entry->mOwner != this)
        return;
    // A scheme that listed the imageset may have destroyed the collection already.
    if (CEGUI::ImageManager* images = CEGUI::ImageManager::getSingletonPtr(); images && hasImages(*images, mCeguiImageset))
        images->destroyImageCollection(mCeguiImageset);
    // Nothing above changes the registry, so entry still points into the vector and its distance
    // from data() is the index to erase.
    registeredImagesets().erase(registeredImagesets().begin() + (entry - registeredImagesets().data()));
}

Plinth::PResult Imageset::load()
{
    if (isLoaded())
        return Plinth::PE_OK;
    const Plinth::PResult result = guardCegui([this] {
        const CEGUI::String file = fromUtf8(mImagesetName.getText());
        ImagesetNameReader reader;
        // The name is read before any image is loaded, because the registry is keyed by the
        // declared name and two different files may declare the same one.
        reader.handleFile(file, reader.mGroup);
        if (!findRegistered(reader.mName)) {
            CEGUI::ImageManager::getSingleton().loadImageset(file, reader.mGroup);
            // Recorded only after loadImageset returns, so a file that CEGUI refuses by throwing
            // leaves no entry and can be tried again.
            registeredImagesets().push_back({reader.mName, this});
        }
        mCeguiImageset = reader.mName;
    });
    mLoaded = result == Plinth::PE_OK;
    // Stored after a failure too, which does no harm: isLoaded() also asks for mLoaded.
    mCeguiStart = getCeguiStart();
    return result;
}

Imageset* Imageset::reflectConstruct(void* place)
{
    return new (place) Imageset(Plinth::PString());
}

Plinth::PResult Imageset::reflectFixupInstance(Plinth::PInstanceList& instanceList)
{
    // Without a running CEGUI nothing can be registered yet; a later load() does it on demand.
    if (!CEGUI::System::getSingletonPtr())
        return Plinth::PE_OK;
    ClusterLoadingThread& loader = ClusterLoadingThread::instance();
    // CEGUI belongs to the loader's owner thread, so a call from another thread queues the list
    // and reports success before anything is registered.
    if (ClusterLoadingThread::getCurrentThreadId() != loader.getOwnerThreadId()) {
        loader.deferFixup(&instanceList, Plinth::getClassDescriptorFor<Imageset>());
        return Plinth::PE_OK;
    }
    // A refused imageset has been logged and is tried again by the layout that needs it.
    return instanceList.forEachLiveObject([](void* object) -> Plinth::PResult {
        // The result is dropped so that one refused imageset does not end the walk over the
        // others.
        static_cast<Imageset*>(static_cast<Plinth::PBase*>(object))->load();
        return Plinth::PE_OK;
    });
}

Font::Font(const Plinth::PString& name) : mFontName(name) {}

Font::~Font()
{
    CEGUI::FontManager* fonts = CEGUI::FontManager::getSingletonPtr();
    if (isLoaded() && fonts && fonts->isDefined(mCeguiFont))
        fonts->destroy(mCeguiFont);
}

Plinth::PResult Font::load()
{
    if (isLoaded())
        return Plinth::PE_OK;
    // The font's glyphs are images of its imageset, which must be registered first.
    if (mImageset)
        if (const Plinth::PResult result = mImageset->load())
            return result;
    const Plinth::PResult result = guardCegui([this] {
        // XREA_RETURN hands back an existing font of the same name instead of throwing. The name
        // kept for the destructor is the one CEGUI reports, not the file's.
        mCeguiFont = CEGUI::FontManager::getSingleton()
                         .createFromFile(fromUtf8(mFontName.getText()), "fonts", CEGUI::XREA_RETURN)
                         .getName();
    });
    mLoaded = result == Plinth::PE_OK;
    mCeguiStart = getCeguiStart();
    return result;
}

Font* Font::reflectConstruct(void* place)
{
    return new (place) Font(Plinth::PString());
}

Scheme::Scheme(const Plinth::PString& name) : mSchemeName(name) {}

Scheme::~Scheme()
{
    CEGUI::SchemeManager* schemes = CEGUI::SchemeManager::getSingletonPtr();
    if (isLoaded() && schemes && schemes->isDefined(mCeguiScheme))
        schemes->destroy(mCeguiScheme);
}

Plinth::PResult Scheme::load()
{
    if (isLoaded())
        return Plinth::PE_OK;
    // The dependencies are loaded before the scheme file is parsed. A refusal returns before
    // mLoaded is set, so a later call starts over, and assets that did load return at once.
    Plinth::PResult result = loadAll(mImagesets);
    if (result == Plinth::PE_OK)
        result = loadAll(mFonts);
    if (result != Plinth::PE_OK)
        return result;
    result = guardCegui([this] {
        mCeguiScheme =
            CEGUI::SchemeManager::getSingleton().createFromFile(fromUtf8(mSchemeName.getText()), "", CEGUI::XREA_RETURN).getName();
    });
    mLoaded = result == Plinth::PE_OK;
    mCeguiStart = getCeguiStart();
    return result;
}

Scheme* Scheme::reflectConstruct(void* place)
{
    return new (place) Scheme(Plinth::PString());
}

} // namespace Vornak::Gui
