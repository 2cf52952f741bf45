/*
 * Loads a level cluster and the clusters it depends on into two arrays that run in step, cluster i
 * belonging to name i. Loading comes first for all of them; only then are references resolved and,
 * in a second pass, finished. Both passes cover the whole array, so clusters the caller had put
 * there before the call are included. After an early return the arrays keep what was appended so
 * far, for the caller to destroy.
 */
#include "engine/scene/PLevelLoader.h"

#include <strings.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/serialization/PPath.h"

namespace Plinth {

namespace {

// Letter case is ignored, so "Maps/A.plv" matches "maps/a.plv", but the paths must otherwise be
// spelled alike; null entries are passed over.
bool listed(std::span<const char* const> list, const char* path)
{
    for (const char* entry : list) {
        if (entry && strcasecmp(entry, path) == 0)
            return true;
    }
    return false;
}

// Expects both arrays to have the same count on entry, since each grows by one from its own count.
// The cluster may be null, which marks a reused dependency.
PResult append(PSharray<PCluster*>& clusters, PSharray<PString>& names, PCluster* cluster, const char* path)
{
    const uint32_t count = clusters.getCount();
    if (clusters.resize(count + 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    clusters[count] = cluster;
    const uint32_t nameCount = names.getCount();
    if (names.resize(nameCount + 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return names[nameCount].set(path);
}

// Takes the first dependency list the iterator finds in the cluster; null means the level has no
// dependencies.
const PClusterDependencyList* dependencyListOf(const PCluster& level)
{
    PCluster::ObjectIteratorBase it(level, getClassDescriptorFor<PClusterDependencyList>());
    return it.getObject() ? static_cast<const PClusterDependencyList*>(static_cast<PBase*>(it.getObject())) : nullptr;
}

} // namespace

PResult PLevelLoader::loadLevel(PSharray<PCluster*>& clusters, PSharray<PString>& names, const char* levelPath,
                                std::span<const char* const> reuse, std::span<const char* const> skip)
{
    int32_t progress = 0;
    return loadLevel(clusters, names, levelPath, reuse, skip, progress);
}

PResult PLevelLoader::loadLevel(PSharray<PCluster*>& clusters, PSharray<PString>& names, const char* levelPath,
                                std::span<const char* const> reuse, std::span<const char* const> skip,
                                int32_t& progress)
{
    if (!levelPath)
        return PE_NULL_POINTER;
    PCluster* level = nullptr;
    if (const PResult result = PCluster::loadFromFile(&level, levelPath)) {
        PError::report(PChannel::Error, "Failed to load cluster %s, error %s \n", levelPath, PError::getErrorString(result));
        return result;
    }
    // The level goes in before its dependencies, so it takes the first new slot.
    if (const PResult result = append(clusters, names, level, levelPath))
        return result;

    const PClusterDependencyList* dependencies = dependencyListOf(*level);
    const uint32_t count = dependencies ? dependencies->m_dependencyList.getCount() : 0;
    if (count > 0) {
        PString directory;
        if (const PResult result = PSerialization::directoryOf(levelPath, directory))
            return result;
        for (uint32_t i = 1; i <= count; ++i) {
            // Dividing by count + 1 keeps the value below 100 while loading: three dependencies
            // give 25, 50 and 75, each set before its file is read.
            progress = int32_t(float(i) * 100.0f / float(count + 1));
            PString path;
            const char* entry = dependencies->m_dependencyList[i - 1].getText();
            // An entry without text or with a path that cannot be joined is dropped without a
            // report and gets no slot.
            if (!entry || PSerialization::joinPath(entry, directory.getText(), path) != PE_OK)
                continue;
            // The skip list is asked first, so a path in both lists is left out rather than given
            // an empty slot.
            if (listed(skip, path.getText()))
                continue;
            PCluster* dependency = nullptr;
            // For a reused path the pointer stays null and is still appended with its name, so the
            // caller can find the slot; both passes below test for null because of it.
            if (!listed(reuse, path.getText())) {
                const PResult result = PCluster::loadFromFile(&dependency, path.getText());
                if (result == PE_DUPLICATE_NAME) {
                    // A duplicate is bad art, not a failed level: the level plays on without it.
                    PError::report(PChannel::Warning,
                                   "Encountered duplicate asset %s while loading level %s, please check source art.",
                                   path.getText(), levelPath);
                    continue;
                }
                if (result)
                    return result;
            }
            if (const PResult result = append(clusters, names, dependency, path.getText()))
                return result;
        }
    }

    for (uint32_t i = 0; i < clusters.getCount(); ++i) {
        if (clusters[i])
            PCluster::resolveAssetReferences(*clusters[i]);
    }
    // A cluster whose classes refuse its loaded objects (a broken node tree) fails the level; the
    // others are still finished, so that every cluster the caller destroys is in order.
    PResult finished = PE_OK;
    for (uint32_t i = 0; i < clusters.getCount(); ++i) {
        if (!clusters[i])
            continue;
        if (const PResult result = PCluster::finishAssetReferences(*clusters[i])) {
            PError::report(PChannel::Error, "Failed to load cluster %s, error %s \n", names[i].getText(),
                           PError::getErrorString(result));
            // The first failure is the one returned; later ones are only reported.
            finished = finished ? finished : result;
        }
    }
    if (finished)
        return finished;
    progress = 100;
    return PE_OK;
}

} // namespace Plinth
