#pragma once
// The upgrade steps of the game's save database, from versions 26, 27 and 28 to the current 29.
// Each step is a fixed list of statements run in order on the upgrade's own connection; the first
// one that fails ends the step.
#include <cstdint>
#include <span>

#include "game/sql/DbUpdate.h"

namespace Vornak::dov::db {

constexpr int32_t kCurrentSaveVersion = 29;

class DovUpdate : public Game::DbUpdate {
public:
    enum class Kind {
        Exec,
        // "PRAGMA schema_version", kept for the later set.
        RememberSchemaVersion,
        // The text formatted with the remembered version + 1.
        SetSchemaVersionAfterRemembered,
        // The check's text must be exactly "ok", or the step fails with nothing committed.
        RequireIntegrityOk,
    };
    struct Statement {
        Kind kind;
        const char* sql;
    };

    DovUpdate(int32_t fromVersion, std::span<const Statement> statements, DbUpdate* next)
        : DbUpdate(fromVersion, next), mStatements(statements)
    {
    }

protected:
    Plinth::PResult applyOwn(Game::DbConnection& connection) const override;

private:
    std::span<const Statement> mStatements;
};

// The chain 26 -> 27 -> 28; its head is what the save-data load upgrades with.
extern DovUpdate DovUpdate26;
extern DovUpdate DovUpdate27;
extern DovUpdate DovUpdate28;

} // namespace Vornak::dov::db
