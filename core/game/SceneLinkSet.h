#pragma once
// The model instances a game object (the ball, the bat) shows, by entry: an entry links its mesh
// instance into what the world draws (the instance's bounds record names it). Suspending remembers
// which entries were linked and detaches them; resuming links exactly those again. A new set is
// not suspended.
#include <cstdint>

#include "engine/core/containers/PSharray.h"

namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Vornak::Game {

class SceneLinkSet {
public:
    SceneLinkSet() = default;
    // `count` empty entries.
    explicit SceneLinkSet(uint32_t count);

    // No entries, not suspended.
    void clear();
    // The entry's instance, linked at once unless the set is suspended (then once it resumes); null
    // empties the entry, detaching what it linked.
    void setLink(uint32_t entry, Plinth::PRendering::PMeshInstance* instance);
    // On resumes, off suspends; nothing when the set is so already.
    void setEnabled(bool on);

    uint32_t getCount() const { return mPresent.getCount(); }
    bool isPresent(uint32_t entry) const { return mPresent[entry] != 0; }
    Plinth::PRendering::PMeshInstance* getLink(uint32_t entry) const { return mLinks[entry]; }
    bool isSuspended() const { return mSuspended; }

private:
    Plinth::PSharray<uint8_t> mPresent;
    Plinth::PSharray<Plinth::PRendering::PMeshInstance*> mLinks;
    Plinth::PSharray<Plinth::PRendering::PMeshInstance*> mSavedLinks;
    bool mSuspended = false;
};

} // namespace Vornak::Game
