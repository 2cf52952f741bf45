#pragma once
// Schemes, imagesets and fonts as assets. Each names a CEGUI file that the resource provider finds
// among the loaded raw-data assets and references the assets that file needs, so that clusters keep
// them loaded together. An asset registers its resource with CEGUI once, on first demand, and
// destroys it again when it is destroyed itself, finding it by name and only when it still exists
// (a scheme's destruction can take CEGUI objects with it).
#include <cstdint>

#include <CEGUI/String.h>

#include "base/RawDataBlock.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PInstanceList;
namespace PRendering {
class PTexture2D;
}
} // namespace Plinth

namespace Vornak::Gui {

// CEGUI starts empty every time: whoever starts it calls this once it runs, so that the layer's
// window types are registered, the registered imagesets are forgotten and assets loaded under an
// earlier start register their resources again and leave alone the objects of the same names that
// others register now.
void onCeguiStarted();
// The start that runs (or ran last); assets record the one they loaded under.
uint32_t getCeguiStart();

// CEGUI 0.8 keeps images, not imagesets: an imageset is the collection of images "Set/Image". The
// layer registers each collection by the name its file declares; a second asset declaring a
// registered name shares the collection, and only the asset that registered it removes it.
class Imageset : public RawDataBlock {
public:
    PLINTH_REFLECTED_CLASS(Imageset);

    explicit Imageset(const Plinth::PString& name);
    ~Imageset() override;

    // PE_OK once registered; otherwise CEGUI's refusal (PE_NOT_FOUND for a missing file or
    // texture asset, else PE_CORRUPT_DATA), and a later load tries again.
    Plinth::PResult load();
    bool isLoaded() const { return mLoaded && mCeguiStart == getCeguiStart(); }
    // The name the file declares, which prefixes its images; empty before loading.
    const CEGUI::String& getCeguiName() const { return mCeguiImageset; }

    static void reflectRegister();
    static Imageset* reflectConstruct(void* place);
    // Registers a loaded cluster's imagesets with CEGUI on the main thread, or queues them there.
    static Plinth::PResult reflectFixupInstance(Plinth::PInstanceList& instanceList);

    Plinth::PString mImagesetName;
    Plinth::PRendering::PTexture2D* mImagesetTexture = nullptr;
    bool mLoaded = false;
    uint32_t mCeguiStart = 0;
    CEGUI::String mCeguiImageset;
};

// A pixmap font over the glyph images of its imageset.
class Font : public RawDataBlock {
public:
    PLINTH_REFLECTED_CLASS(Font);

    explicit Font(const Plinth::PString& name);
    ~Font() override;

    Plinth::PResult load();
    bool isLoaded() const { return mLoaded && mCeguiStart == getCeguiStart(); }
    const CEGUI::String& getCeguiName() const { return mCeguiFont; }

    static void reflectRegister();
    static Font* reflectConstruct(void* place);

    Plinth::PString mFontName;
    Imageset* mImageset = nullptr;
    bool mLoaded = false;
    uint32_t mCeguiStart = 0;
    CEGUI::String mCeguiFont;
};

class Scheme : public RawDataBlock {
public:
    PLINTH_REFLECTED_CLASS(Scheme);

    explicit Scheme(const Plinth::PString& name);
    ~Scheme() override;

    // Its imagesets, then its fonts, then the scheme file; the first refusal stops it.
    Plinth::PResult load();
    bool isLoaded() const { return mLoaded && mCeguiStart == getCeguiStart(); }

    static void reflectRegister();
    static Scheme* reflectConstruct(void* place);

    Plinth::PString mSchemeName;
    Plinth::PSharray<RawDataBlock*> mLookNFeelData;
    Plinth::PSharray<Imageset*> mImagesets;
    Plinth::PSharray<Font*> mFonts;
    CEGUI::String mCeguiScheme;
    bool mLoaded = false;
    uint32_t mCeguiStart = 0;
};

// Loads each asset of the list in order; the first refusal stops it (PE_NOT_FOUND for an asset
// that the cluster could not resolve).
template <class Asset>
Plinth::PResult loadAll(const Plinth::PSharray<Asset*>& assets)
{
    for (uint32_t i = 0; i < assets.getCount(); ++i)
        if (const Plinth::PResult result = assets[i] ? assets[i]->load() : Plinth::PE_NOT_FOUND)
            return result;
    return Plinth::PE_OK;
}

} // namespace Vornak::Gui
