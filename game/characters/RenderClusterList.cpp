/*
 * Keeps a list of cluster pointers without duplicates, owning none of them, and a flag that add
 * and remove raise and takeChanged clears.
 */
#include "game/characters/RenderClusterList.h"

#include <algorithm>

namespace Vornak::dov {

uint32_t RenderClusterList::add(Plinth::PCluster& cluster)
{
    const auto found = std::find(mClusters.begin(), mClusters.end(), &cluster);
    if (found != mClusters.end())
        return uint32_t(found - mClusters.begin());
    // From empty the capacity becomes 8, and the ninth cluster doubles it to 16.
    if (mClusters.size() + 1 > mCapacity) {
        mCapacity = std::max(mCapacity, kMinimumCapacity);
        while (mClusters.size() + 1 > mCapacity)
            mCapacity *= 2;
        mClusters.reserve(mCapacity);
    }
    mClusters.push_back(&cluster);
    mChanged = true;
    return uint32_t(mClusters.size() - 1);
}

void RenderClusterList::remove(const Plinth::PCluster& cluster)
{
    const auto found = std::find(mClusters.begin(), mClusters.end(), &cluster);
    if (found == mClusters.end())
        return;
    // Clusters behind the erased one move down a place, so an index add returned earlier may no
    // longer fit.
    mClusters.erase(found);
    mChanged = true;
}

bool RenderClusterList::takeChanged()
{
    const bool changed = mChanged;
    mChanged = false;
    return changed;
}

RenderClusterList& getRenderClusterList()
{
    static RenderClusterList list;
    return list;
}

} // namespace Vornak::dov
