/*
 * Lets clones that hang on one source matrix share one copy: the history is asked first, and a
 * matrix is made only when it remembers none.
 */
#include "engine/cloning/PCloneHistoryOf.h"

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PCloning {

PWorldMatrix* cloneWorldMatrixFromHistory(PCloneHistoryBase& history, PWorldMatrix* source, PCluster& cluster)
{
    if (PWorldMatrix* remembered = source ? findCloneOf(history, source) : nullptr)
        return remembered;
    void* base = cluster.create(1, getClassDescriptorFor<PWorldMatrix>());
    auto* created = static_cast<PWorldMatrix*>(static_cast<PBase*>(base));
    // Without a source there is no key to remember, so each such call makes another matrix.
    if (created && source)
        addCloneOf(history, source, created);
    return created;
}

} // namespace Plinth::PCloning
