#pragma once
// A list of CEGUI animation definition files, an asset. When its cluster loads, the files are
// loaded into CEGUI's animation manager on the main thread (deferred there from the loading
// thread). A library remembers the definitions its files added and destroys only those.
#include <vector>

#include <CEGUI/String.h>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PInstanceList;
}

namespace Vornak::Gui {

class AnimationLibrary : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(AnimationLibrary);

    AnimationLibrary() = default;
    // Destroys the definitions its files added that CEGUI still holds.
    ~AnimationLibrary();
    AnimationLibrary(const AnimationLibrary&) = delete;
    AnimationLibrary& operator=(const AnimationLibrary&) = delete;

    // Script method: appends a copy of the file name.
    void addAnimationDefinition(const char* fileName);
    // Each file in order, from the default resource group. A file CEGUI refuses (a malformed file,
    // a definition name loaded before) is reported and the others still load.
    void loadDefinitions();

    static void reflectRegister();
    // On the main thread, every listed library loads its definitions; on any other thread the
    // loading is queued for the main thread.
    static Plinth::PResult reflectFixupInstance(Plinth::PInstanceList& instanceList);

    Plinth::PArray<Plinth::PString> mAnimationDefinitions;

private:
    std::vector<CEGUI::String> mDefinedNames;
};

} // namespace Vornak::Gui
