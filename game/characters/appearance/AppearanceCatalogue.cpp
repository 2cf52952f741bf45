/*
 * Turns database answers and fixed number ranges into the shared lists of options for a
 * character's look. load runs the selects and hands each answer to loadListAnswer, which stores it
 * flat or split by head. Grouped answers look up the newest head list already loaded, so the heads
 * must be answered before the hair and facial hair for these to be filed. addRanges appends lists
 * that need no query.
 */
#include "game/characters/appearance/AppearanceCatalogue.h"

#include <utility>

#include "game/season/appearance/CharacterEditorModel.h"
#include "game/season/records/QueryRunner.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kInitialCapacity = 8;
// Hair and facial hair are filed under the head they fit.
constexpr const char* kGroupColumn = "headID";

// Every select must return the columns ID and name. The id is narrowed from 64 to 32 bits.
AppearanceAttribute optionOf(const Game::DbQueryResult& result, uint32_t row, AppearanceKind kind)
{
    AppearanceAttribute option;
    option.mKind = kind;
    option.mValue = int32_t(result.getValue(row, "ID").getInt64());
    option.mMeshName.set(result.getValue(row, "name").getText());
    return option;
}

bool isGrouped(AppearanceKind kind) { return kind == AppearanceKind::Hair || kind == AppearanceKind::FacialHair; }

} // namespace

const AppearanceChildTable* AppearanceOptionList::findChildTable(AppearanceKind kind) const
{
    // attachChildList adds a table only when the kind has none, so the first match is the only one
    // it made.
    for (const AppearanceChildTable& table : mChildTables)
        if (table.mKind == kind)
            return &table;
    return nullptr;
}

void AppearanceCatalogue::append(std::shared_ptr<AppearanceOptionList> list)
{
    if (mLists.capacity() < kInitialCapacity)
        mLists.reserve(kInitialCapacity);
    mLists.push_back(std::move(list));
}

AppearanceOptionList* AppearanceCatalogue::findLastList(AppearanceKind kind) const
{
    // The search runs backwards so that the latest load wins. A list's kind is read from its first
    // option, which is why empty lists are passed over.
    for (auto list = mLists.rbegin(); list != mLists.rend(); ++list)
        if (!(*list)->mOptions.empty() && (*list)->mOptions.front().mKind == kind)
            return list->get();
    return nullptr;
}

void AppearanceCatalogue::loadFlatOptions(const Game::DbQueryResult& result, AppearanceKind kind)
{
    auto list = std::make_shared<AppearanceOptionList>();
    for (uint32_t row = 0; row < result.getRowCount(); ++row)
        list->mOptions.push_back(optionOf(result, row, kind));
    // An answer without rows still appends an empty list.
    append(std::move(list));
}

void AppearanceCatalogue::loadGroupedOptions(const Game::DbQueryResult& result, AppearanceKind kind,
                                             const char* groupColumn, AppearanceKind parentKind)
{
    // This pointer stays good while flush appends: mLists may move its shared pointers, but the
    // list objects themselves stay in place.
    AppearanceOptionList* parent = findLastList(parentKind);
    std::vector<AppearanceAttribute> group;
    int64_t groupValue = 0;
    const auto flush = [&] {
        if (group.empty())
            return;
        auto list = std::make_shared<AppearanceOptionList>();
        list->mOptions = std::move(group);
        // A vector that was moved from has unspecified contents, so it is cleared before the next
        // run is collected.
        group.clear();
        if (parent) {
            uint32_t index = 0;
            for (uint32_t i = 0; i < parent->mOptions.size(); ++i) {
                if (parent->mOptions[i].mValue == groupValue) {
                    index = i;
                    break;
                }
            }
            // The slot takes its own reference here, before the move below empties the local one.
            attachChildList(*parent, kind, list, index);
        }
        append(std::move(list));
    };
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t value = result.getValue(row, groupColumn).getInt64();
        // The flush must come before groupValue changes, as it files the finished run under the
        // old value. Rows with headID 3, 3, 5 give a list of two under head 3 and a list of one
        // under head 5.
        if (row > 0 && value != groupValue)
            flush();
        groupValue = value;
        group.push_back(optionOf(result, row, kind));
    }
    // The last run has no following row to end it; with no rows at all this does nothing.
    flush();
}

void AppearanceCatalogue::attachChildList(AppearanceOptionList& parent, AppearanceKind kind,
                                          std::shared_ptr<AppearanceOptionList> child, uint32_t optionIndex)
{
    AppearanceChildTable* table = nullptr;
    for (AppearanceChildTable& existing : parent.mChildTables)
        table = existing.mKind == kind ? &existing : table;
    if (!table) {
        table = &parent.mChildTables.emplace_back();
        table->mKind = kind;
        // The slots are counted once, when the table is made. Options added to the parent later
        // get none, and a child for such an index is dropped by the check below.
        table->mSlots.resize(parent.mOptions.size());
    }
    if (optionIndex < table->mSlots.size())
        table->mSlots[optionIndex] = std::move(child);
}

Plinth::PResult AppearanceCatalogue::load(Game::DbConnection& connection)
{
    return runSteps(
        connection, CharacterEditorModel::kListQueryCount,
        [](uint32_t step) { return CharacterEditorModel::listQuery(step); },
        [this](uint32_t step, const Game::DbQueryResult& result) { loadListAnswer(step, result); });
}

void AppearanceCatalogue::loadListAnswer(uint32_t step, const Game::DbQueryResult& result)
{
    // If the heads fail and no earlier head list exists, the later hair groups are appended
    // without a parent.
    if (result.mResult != Plinth::PE_OK)
        return;
    const auto kind = AppearanceKind(CharacterEditorModel::listPart(step));
    if (isGrouped(kind))
        loadGroupedOptions(result, kind, kGroupColumn, AppearanceKind::Head);
    else
        loadFlatOptions(result, kind);
}

void AppearanceCatalogue::addRanges(const MaterialSetCounts& counts)
{
    for (const ChoiceRange& range : kChoiceRanges) {
        auto list = std::make_shared<AppearanceOptionList>();
        // Values run on from mFirst: a first of 1 and a count of 3 give 1, 2, 3. A count of 0
        // still appends an empty list, so later ranges keep their position.
        for (uint32_t i = 0; i < range.count(counts); ++i)
            list->mOptions.push_back({AppearanceKind(range.mPart), range.mFirst + int32_t(i), {}, {}});
        append(std::move(list));
    }
    for (const uint32_t part : kTextParts) {
        auto list = std::make_shared<AppearanceOptionList>();
        list->mOptions.push_back({AppearanceKind(part), 0, {}, {}});
        append(std::move(list));
    }
}

} // namespace Vornak::dov
