// A statistics list of 500 rows and 8 columns filled through the menus' cell factories (counts,
// innings, averages, decimals, a coloured count, a 64-bit count and a value-less cell in every
// fifth row) and sorted by its averages, against the same texts placed as plain CEGUI text cells
// and sorted as text by the same column, both timed in the same run on one list over CEGUI's null
// renderer. Emptying the list between repetitions is not timed.
#include <cstdio>
#include <string>
#include <vector>

#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/testsupport/PBenchmark.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridControl.h"

using namespace Vornak::dov;
namespace PBench = Plinth::PBench;

namespace {

constexpr uint32_t kRows = 500;
constexpr uint32_t kColumns = 8;
constexpr uint32_t kSortColumn = 3;
constexpr uint32_t kRepetitions = 10;

// One row's numbers, drawn once from a fixed seed.
struct RowValues {
    uint32_t mGames;
    uint32_t mAtBats;
    uint32_t mOuts;
    float mAverage;
    float mEra;
    uint32_t mHits;
    uint32_t mRuns;
    int64_t mScore;
    bool mNoValue;
};

std::vector<RowValues> drawRows()
{
    PBench::PInputRandom random(84);
    std::vector<RowValues> rows;
    for (uint32_t row = 0; row < kRows; ++row) {
        rows.push_back({random.next() % 160, random.next() % 600, random.next() % 700,
                        float(random.next() % 1000) / 1000.0f, float(random.next() % 10000) / 100.0f,
                        random.next() % 200, random.next() % 120, (int64_t(random.next()) << 8) + random.next(),
                        row % 5 == 0});
    }
    return rows;
}

// Filled unsorted, then sorted once by the averages' column.
void sortByAverages(CEGUI::MultiColumnList& list)
{
    list.setSortColumn(kSortColumn);
    list.setSortDirection(CEGUI::ListHeaderSegment::Ascending);
}

void addColumns(GridControl& grid)
{
    for (uint32_t column = 0; column < kColumns; ++column)
        addGoldColumn(grid, "", CEGUI::UDim(1.0f / float(kColumns), 0.0f));
}

CEGUI::ListboxItem* makeCell(const RowValues& values, uint32_t column)
{
    switch (column) {
    case 0:
        return makeCountItem(values.mGames);
    case 1:
        return makeCountItem(values.mAtBats);
    case 2:
        return makeInningsItem(values.mOuts);
    case 3:
        return makeAverageItem(values.mAverage);
    case 4:
        return makeDecimalItem(values.mEra);
    case 5:
        return makeColouredCountItem(values.mHits, CEGUI::Colour(0xFFffca37));
    case 6:
        return values.mNoValue ? static_cast<CEGUI::ListboxItem*>(makeNoValueItem()) : makeCountItem(values.mRuns);
    default:
        return makeWideCountItem(values.mScore, "");
    }
}

void fillThroughFactories(GridControl& grid, const std::vector<RowValues>& rows)
{
    CEGUI::MultiColumnList& list = *grid.getMultiColumnList();
    addColumns(grid);
    for (const RowValues& values : rows) {
        const uint32_t row = addListRow(grid);
        for (uint32_t column = 0; column < kColumns; ++column)
            placeCell(list, makeCell(values, column), column, row);
    }
    sortByAverages(list);
}

void fillAsText(CEGUI::MultiColumnList& list, const std::vector<std::string>& texts)
{
    for (uint32_t column = 0; column < kColumns; ++column)
        list.addColumn("", column, CEGUI::UDim(1.0f / float(kColumns), 0.0f));
    for (uint32_t row = 0; row < kRows; ++row) {
        list.addRow(0);
        for (uint32_t column = 0; column < kColumns; ++column) {
            const std::string& text = texts[row * kColumns + column];
            list.setItem(new CEGUI::ListboxTextItem(reinterpret_cast<const CEGUI::utf8*>(text.c_str())), column, row);
        }
    }
    sortByAverages(list);
}

void empty(CEGUI::MultiColumnList& list)
{
    list.setSortDirection(CEGUI::ListHeaderSegment::None);
    list.resetList();
    while (list.getColumnCount() > 0)
        list.removeColumn(0);
}

int measure()
{
    Vornak::dov::Testing::MenuTestHost host;
    Vornak::dov::Testing::MenuLayout menu(
        Vornak::dov::Testing::window("MenuTests/List", "Grid", "{{0,100},{0,100},{0,900},{0,600}}"));
    Vornak::Event::ConnectionManager connections;
    GridControl grid;
    grid.initialise(menu.layout(), "Menu/Grid", nullptr, nullptr, connections);
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list) {
        fprintf(stderr, "The list could not be made\n");
        return 1;
    }
    const std::vector<RowValues> rows = drawRows();
    // The factories' own texts, in the order of the rows.
    std::vector<std::string> texts;
    for (const RowValues& values : rows) {
        for (uint32_t column = 0; column < kColumns; ++column) {
            CEGUI::ListboxItem* cell = makeCell(values, column);
            texts.push_back(cell->getText().c_str());
            delete cell;
        }
    }
    const auto restart = [list] { empty(*list); };
    PBench::printTitle("Statistics list: 500 rows, 8 columns, sorted by a numeric column");
    PBench::printFiveRuns("cell factories, numeric sort", "plain text cells, text sort", PBench::PRatio::MultipleOfTime,
                          [&] {
                              const double factories =
                                  PBench::bestOf(kRepetitions, [&] { fillThroughFactories(grid, rows); }, restart);
                              const double plain = PBench::bestOf(kRepetitions, [&] { fillAsText(*list, texts); }, restart);
                              return PBench::PTimedPair{factories, plain};
                          });
    // The numeric sort really ran: the first row holds the smallest average.
    fillThroughFactories(grid, rows);
    const CEGUI::ListboxItem* first = list->getItemAtGridReference(CEGUI::MCLGridRef(0, kSortColumn));
    float smallest = 1.0f;
    for (const RowValues& values : rows)
        smallest = values.mAverage < smallest ? values.mAverage : smallest;
    const int status = static_cast<const DecimalListboxItem*>(first)->mValue == smallest ? 0 : 1;
    if (status != 0)
        fprintf(stderr, "The list was not sorted by its numbers\n");
    empty(*list);
    return status;
}

} // namespace

int main() { return Vornak::Gui::Testing::runOverNullGui(measure); }
