#pragma once
// One numbered schema-upgrade step of a save database: it upgrades a file of its version and then
// applies the step linked after it, so upgrading from version n runs the steps n, n + 1, ... in order.
#include <cstdint>

#include "engine/core/containers/PSimpleList.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game {

class DbConnection;

class DbUpdate : public Plinth::PSimpleListElement<DbUpdate> {
public:
    DbUpdate(int32_t fromVersion, DbUpdate* next) : mFromVersion(fromVersion) { m_next = next; }
    virtual ~DbUpdate() = default;
    DbUpdate(const DbUpdate&) = delete;
    DbUpdate& operator=(const DbUpdate&) = delete;

    int32_t getFromVersion() const { return mFromVersion; }
    DbUpdate* getNext() const { return m_next; }
    // This step's change, then the later steps'; the first failure ends the chain.
    Plinth::PResult apply(DbConnection& connection) const;

    // The step of the chain from `head` that upgrades `version`; null when there is none.
    static const DbUpdate* find(const DbUpdate* head, int32_t version);
    // Brings the database file to `currentVersion`: a file of that version is left alone, an older
    // one runs the chain's step for its version (which runs the later steps itself) on a copy that
    // gets the current version and then takes the file's place whole, a newer one is refused.
    // PE_NOT_FOUND when no step upgrades the file's version; PE_UNSUPPORTED (reported) for a
    // version above the current one; the failure of the open, the version read, the copy, the
    // step or the rename otherwise, with the file as it was.
    static Plinth::PResult upgradeFile(const char* path, const DbUpdate* head, int32_t currentVersion);

protected:
    virtual Plinth::PResult applyOwn(DbConnection& connection) const = 0;

private:
    int32_t mFromVersion;
};

} // namespace Vornak::Game
