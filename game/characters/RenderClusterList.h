#pragma once
// The clusters whose meshes the game's viewport draws beside its levels: the characters' own
// clusters join it as they are made and leave it as they are released. A change marks the list so
// that the viewport rebuilds its render set once, when it next takes the mark.
#include <cstdint>
#include <vector>

namespace Plinth {
class PCluster;
}

namespace Vornak::dov {

class RenderClusterList {
public:
    static constexpr uint32_t kMinimumCapacity = 8;

    // The cluster's place: where it is already listed, else at the end (the capacity becomes at
    // least kMinimumCapacity and doubles until the cluster fits), marking the list changed.
    uint32_t add(Plinth::PCluster& cluster);
    // Nothing for a cluster not listed.
    void remove(const Plinth::PCluster& cluster);

    uint32_t getCount() const { return uint32_t(mClusters.size()); }
    uint32_t getCapacity() const { return mCapacity; }
    Plinth::PCluster* get(uint32_t place) const { return mClusters[place]; }
    // True once after each change.
    bool takeChanged();

private:
    std::vector<Plinth::PCluster*> mClusters;
    uint32_t mCapacity = 0;
    bool mChanged = false;
};

// The game's one list.
RenderClusterList& getRenderClusterList();

} // namespace Vornak::dov
