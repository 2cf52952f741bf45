// List cells that sort by their numbers: both orders, value-less cells, and the text they show.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/gui/NumericListboxItem.h"
#include "game/gui/tests/GuiLayerFixture.h"

namespace Vornak::Gui {
namespace {

using Count = NumericListboxItem<uint32_t>;
using Decimal = NumericListboxItem<float>;
using Wide = NumericListboxItem<int64_t>;

struct OrderCase {
    const char* what;
    std::unique_ptr<CEGUI::ListboxItem> left;
    std::unique_ptr<CEGUI::ListboxItem> right;
    bool less;
    bool greater;
};

template <class Item, class T>
std::unique_ptr<CEGUI::ListboxItem> cell(T value, const char* text = "", bool noValue = false)
{
    return std::unique_ptr<CEGUI::ListboxItem>(new Item(value, text, noValue));
}

TEST(NumericListboxItem, CellsCompareByValueWithValueLessCellsFirstAscendingAndLastDescending)
{
    OrderCase cases[] = {
        // The text plays no part: "9" is less than "10" by value.
        {"counts", cell<Count>(9u, "9"), cell<Count>(10u, "10"), true, false},
        {"equal counts", cell<Count>(4u, "a"), cell<Count>(4u, "b"), false, false},
        {"counts beyond 2^31", cell<Count>(0x80000000u), cell<Count>(1u), false, true},
        {"decimals", cell<Decimal>(0.25f), cell<Decimal>(-1.5f), false, true},
        {"value-less left", cell<Decimal>(0.0f, "-", true), cell<Decimal>(-100.0f), true, false},
        {"value-less right", cell<Decimal>(-100.0f), cell<Decimal>(0.0f, "-", true), false, true},
        {"both value-less", cell<Decimal>(1.0f, "-", true), cell<Decimal>(0.0f, "-", true), false, false},
        // The whole 64 bits count: the low words alone would order these the other way.
        {"wide values", cell<Wide>(int64_t(1) << 32, ""), cell<Wide>(int64_t(5), ""), false, true},
        {"negative wide values", cell<Wide>(-(int64_t(1) << 40)), cell<Wide>(int64_t(-1)), true, false},
        // A plain cell in the column falls back to CEGUI's order of texts.
        {"plain neighbour", cell<Count>(1u, "b"),
         std::unique_ptr<CEGUI::ListboxItem>(new CEGUI::ListboxTextItem("a")), false, true},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(*c.left < *c.right, c.less) << c.what;
        EXPECT_EQ(*c.left > *c.right, c.greater) << c.what;
    }
}

TEST(NumericListboxItem, ACellShowsItsUtf8TextAndIsAPlainEnabledItemOwnedByItsList)
{
    const std::unique_ptr<Count> cell(new Count(7u, "7\xc2\xbd"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getText(), CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("7\xc2\xbd")));
    EXPECT_EQ(cell->getText().length(), 2u);
    EXPECT_EQ(cell->getID(), 0u);
    EXPECT_EQ(cell->getUserData(), nullptr);
    EXPECT_FALSE(cell->isDisabled());
    EXPECT_TRUE(cell->isAutoDeleted());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cell.get()) % 16, 0u);
    const std::unique_ptr<Wide> empty(new Wide(0, nullptr));
    EXPECT_TRUE(empty->getText().empty());
}

} // namespace
} // namespace Vornak::Gui
