#pragma once
// The choices the character editor offers for a character's look, built from the database's
// option rows: flat lists of heads, bodies and dispositions, and per head the hair and facial-hair
// styles that fit it. Lists are shared: the catalogue and the heads' child slots hold them, and a
// list lives while either refers to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "game/characters/appearance/CharacterAppearance.h"

namespace Vornak::Game {
class DbConnection;
class DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov {

struct AppearanceOptionList;
struct MaterialSetCounts;

// The child lists of one kind under a list's options: one slot per option, empty or holding a list.
struct AppearanceChildTable {
    AppearanceKind mKind;
    std::vector<std::shared_ptr<AppearanceOptionList>> mSlots;
};

struct AppearanceOptionList {
    // In row order: kind, the row's "ID", no name, the row's "name" as the mesh name.
    std::vector<AppearanceAttribute> mOptions;
    std::vector<AppearanceChildTable> mChildTables;

    // The child table of the kind; null when there is none.
    const AppearanceChildTable* findChildTable(AppearanceKind kind) const;
};

class AppearanceCatalogue {
public:
    // Every row into one new list, appended.
    void loadFlatOptions(const Game::DbQueryResult& result, AppearanceKind kind);
    // Runs of consecutive rows with the same group value become one list each, appended and filed
    // under the option of the last list of the parent kind whose value is the group value (its
    // first option when none is). Without a parent list the groups are appended unfiled.
    void loadGroupedOptions(const Game::DbQueryResult& result, AppearanceKind kind, const char* groupColumn,
                            AppearanceKind parentKind);
    // Files the child under the parent's option, in the parent's child table of the kind (made
    // with one empty slot per option when missing); a list the slot held is let go.
    static void attachChildList(AppearanceOptionList& parent, AppearanceKind kind,
                                std::shared_ptr<AppearanceOptionList> child, uint32_t optionIndex);

    // The editor model's five option selects on one connection, each answer loaded as its kind
    // asks (heads, bodies and dispositions flat, hair and facial hair under the heads); the first
    // failing select's code, the later ones still run.
    Plinth::PResult load(Game::DbConnection& connection);
    // The answer to the select of that step (CharacterEditorModel::listQuery) loaded as its kind
    // asks; a failed answer adds nothing. For an owner whose selects go through the database thread.
    void loadListAnswer(uint32_t step, const Game::DbQueryResult& result);
    // The editor model's numeric parts (each material-set part as long as its set) and its two
    // one-entry name lists, appended in the model's order.
    void addRanges(const MaterialSetCounts& counts);

    const std::vector<std::shared_ptr<AppearanceOptionList>>& getLists() const { return mLists; }

private:
    void append(std::shared_ptr<AppearanceOptionList> list);
    AppearanceOptionList* findLastList(AppearanceKind kind) const;

    std::vector<std::shared_ptr<AppearanceOptionList>> mLists;
};

} // namespace Vornak::dov
