#pragma once
// Class vocabularies: constexpr tables of reflected classes, one row per class with the name it is
// registered under, its reflected parent, its descriptor kind, its namespace, and who describes it.
// A class with code of its own is described next to that code; every other class is described from
// its row by a PClassDescriptorVocabulary, which PClassVocabularyDescriptors builds at static
// construction, in table order. The engine's vocabulary is one such table (PEngineClassVocabulary);
// the studio layer's extends it, its classes deriving from engine classes as well as from its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <type_traits>

#include "engine/core/reflection/PClassDescriptor.h"

namespace Plinth {

// The descriptor kinds: Base is PBase's own; Abstract includes PClassDescriptor's.
enum class PVocabularyClassKind : uint8_t {
    Base,
    Concrete,
    WithoutDefaultConstructor,
    Abstract,
    Header,
    HeaderWithoutDefaultConstructor,
};

// Who describes the class: its own code, or the table. When a class gets code, its row turns from
// Table to Code.
enum class PVocabularyClassSource : uint8_t {
    Table,
    Code,
};

template <class Namespace>
struct PVocabularyClass {
    const char* m_name;   // registered name: the last component of the class's name
    const char* m_parent; // registered name of the reflected parent; null for PBase only
    PVocabularyClassKind m_kind;
    Namespace m_namespace;
    PVocabularyClassSource m_source;
};

// A class with code from which table classes derive. A table class adds no bytes, so its objects are
// objects of its nearest ancestor with code: that ancestor's size, alignment and descriptor stand for
// its layout.
struct PVocabularyLayoutClass {
    const char* m_name;
    PClassDescriptor& (*m_descriptor)();
    uint32_t m_size;
    uint32_t m_alignment;
};

// The descriptor of a class that has no code of its own yet: its name, reflected parent and kind
// come from its vocabulary row. Its objects are objects of its layout class, whose descriptor builds
// and destroys them; scripts and loads see the parent's hooks. Its three images are static buffers
// of the layout class's size.
class PClassDescriptorVocabulary : public PClassDescriptor {
public:
    // A class of the global namespace whose flags word holds only `kindFlags`; `images` holds the
    // default, validation and write-mask images one after the other, each `size` rounded up to 16.
    // Only the parent's and the layout class's addresses are taken.
    PClassDescriptorVocabulary(const char* name, const PClassDescriptor& parent, const PClassDescriptor& layoutClass,
                               uint32_t size, uint32_t alignment, uint32_t kindFlags, unsigned char* images);

    bool endianSwap(void* base, bool toNative) const override;
    // Creatable kinds build what the layout class builds; a class of no bytes has nothing to build.
    bool constructInstance(void* blockStart) const override;
    bool destructInstance(void* base) const override;
    void registerClass() override;
    int32_t scriptIndex(void* base, lua_State* state, const char* name) const override;
    PResult fixupInstance(PInstanceList& instanceList) const override;

    static constexpr uint32_t imageSize(uint32_t size) { return (size + 15) & ~uint32_t(15); }
    // The class-flag bits a descriptor of the kind carries after construction.
    static uint32_t getKindFlags(PVocabularyClassKind kind);

private:
    const PClassDescriptor* m_layoutClass;
};

// The outer vocabulary of a table that extends none.
struct PNoOuterVocabulary {
    static constexpr std::span<const PVocabularyClass<uint8_t>> getClasses() { return {}; }
    static PClassDescriptor* findTableDescriptor(const char*) { return nullptr; }
};

namespace PVocabularyPlanning {

constexpr size_t kNotFound = ~size_t(0);
constexpr uint16_t kNoSlot = 0xFFFF;

constexpr bool sameName(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The index of the row of that name, in a vocabulary or a list of layout classes.
template <class Row>
constexpr size_t rowOf(std::span<const Row> rows, const char* name)
{
    for (size_t row = 0; row < rows.size(); ++row) {
        if (sameName(rows[row].m_name, name))
            return row;
    }
    return kNotFound;
}

// The name of the nearest class with code from `name` up, itself included, looked up in the table
// and then in the outer one; null when a name on the way is in neither.
template <class Row, class OuterRow>
constexpr const char* codeClassOf(std::span<const Row> rows, std::span<const OuterRow> outer, const char* name)
{
    while (name) {
        if (const size_t row = rowOf(rows, name); row != kNotFound) {
            if (rows[row].m_source == PVocabularyClassSource::Code)
                return name;
            name = rows[row].m_parent;
        } else if (const size_t outerRow = rowOf(outer, name); outerRow != kNotFound) {
            if (outer[outerRow].m_source == PVocabularyClassSource::Code)
                return name;
            name = outer[outerRow].m_parent;
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

// Building a table class needs its parent's address and its layout class.
template <class Row, class OuterRow>
constexpr bool tableClassesResolve(std::span<const Row> rows, std::span<const OuterRow> outer,
                                   std::span<const PVocabularyLayoutClass> layouts)
{
    for (const Row& row : rows) {
        if (row.m_source != PVocabularyClassSource::Table)
            continue;
        const char* codeClass = row.m_parent ? codeClassOf(rows, outer, row.m_parent) : nullptr;
        if (!codeClass || rowOf(layouts, codeClass) == kNotFound)
            return false;
    }
    return true;
}

// Registered names are unique across the program: within the table and against the outer one.
template <class Row, class OuterRow>
constexpr bool namesAreDistinct(std::span<const Row> rows, std::span<const OuterRow> outer)
{
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rowOf(rows.first(row), rows[row].m_name) != kNotFound || rowOf(outer, rows[row].m_name) != kNotFound)
            return false;
    }
    return true;
}

template <class Row>
constexpr size_t tableClassCount(std::span<const Row> rows)
{
    size_t count = 0;
    for (const Row& row : rows)
        count += row.m_source == PVocabularyClassSource::Table;
    return count;
}

// Where each table class's descriptor and images go.
struct TableSlot {
    uint16_t m_row;
    uint16_t m_parentSlot; // kNoSlot: the parent is not a table class of this table
    bool m_outerParent;    // the parent is a table class of the outer vocabulary
    uint16_t m_layoutClass;
    uint32_t m_imageOffset;
};

template <size_t ClassCount, size_t TableCount>
struct TablePlan {
    std::array<uint16_t, ClassCount> m_slotOfRow;
    std::array<TableSlot, TableCount> m_slots;
    uint32_t m_imageBytes;
};

template <size_t ClassCount, size_t TableCount, class Row, class OuterRow>
constexpr TablePlan<ClassCount, TableCount> makePlan(std::span<const Row> rows, std::span<const OuterRow> outer,
                                                     std::span<const PVocabularyLayoutClass> layouts)
{
    TablePlan<ClassCount, TableCount> plan{};
    uint16_t slot = 0;
    for (size_t row = 0; row < ClassCount; ++row)
        plan.m_slotOfRow[row] = rows[row].m_source == PVocabularyClassSource::Table ? slot++ : kNoSlot;
    for (size_t row = 0; row < ClassCount; ++row) {
        const uint16_t own = plan.m_slotOfRow[row];
        if (own == kNoSlot)
            continue;
        const char* parent = rows[row].m_parent;
        const size_t parentRow = rowOf(rows, parent);
        const size_t outerRow = parentRow == kNotFound ? rowOf(outer, parent) : kNotFound;
        const uint16_t layoutClass = uint16_t(rowOf(layouts, codeClassOf(rows, outer, parent)));
        plan.m_slots[own] = {uint16_t(row), parentRow == kNotFound ? kNoSlot : plan.m_slotOfRow[parentRow],
                             outerRow != kNotFound && outer[outerRow].m_source == PVocabularyClassSource::Table,
                             layoutClass, plan.m_imageBytes};
        plan.m_imageBytes += 3 * PClassDescriptorVocabulary::imageSize(layouts[layoutClass].m_size);
    }
    return plan;
}

} // namespace PVocabularyPlanning

// The descriptors of the table classes of the vocabulary `Classes`, built in table order by the
// constructor and destroyed in reverse at exit. A parent's address is taken before the parent is
// built when it comes later in the table. Parents are classes of the table or of the outer
// vocabulary `Outer` (its constexpr `getClasses()` and its `findTableDescriptor`); every table
// class's nearest ancestor with code is one of `LayoutClasses`. Both are checked at compile time, as
// is the uniqueness of the names.
template <const auto& Classes, const auto& LayoutClasses, class Outer = PNoOuterVocabulary>
class PClassVocabularyDescriptors {
    using Row = std::remove_cvref_t<decltype(Classes[0])>;
    static constexpr std::span<const Row> Rows = Classes;
    static constexpr std::span<const PVocabularyLayoutClass> Layouts = LayoutClasses;
    static constexpr auto OuterRows = Outer::getClasses();
    static constexpr size_t ClassCount = std::size(Classes);
    static constexpr size_t TableCount = PVocabularyPlanning::tableClassCount(Rows);

    static_assert(PVocabularyPlanning::namesAreDistinct(Rows, OuterRows),
                  "a class name is listed twice or is already a class of the outer vocabulary");
    static_assert(PVocabularyPlanning::tableClassesResolve(Rows, OuterRows, Layouts),
                  "a table class derives from a class outside the vocabularies or from a class with code that is "
                  "not a layout class");
    static_assert(TableCount < PVocabularyPlanning::kNoSlot);

    static constexpr auto Plan = PVocabularyPlanning::makePlan<ClassCount, TableCount>(Rows, OuterRows, Layouts);

public:
    PClassVocabularyDescriptors()
    {
        for (size_t slot = 0; slot < TableCount; ++slot) {
            const PVocabularyPlanning::TableSlot& place = Plan.m_slots[slot];
            const Row& row = Classes[place.m_row];
            const PVocabularyLayoutClass& layout = LayoutClasses[place.m_layoutClass];
            const PClassDescriptor& layoutDescriptor = layout.m_descriptor();
            const PClassDescriptor* parent = &layoutDescriptor;
            if (place.m_parentSlot != PVocabularyPlanning::kNoSlot)
                parent = address(place.m_parentSlot);
            else if (place.m_outerParent)
                parent = Outer::findTableDescriptor(row.m_parent);
            new (m_storage[slot]) PClassDescriptorVocabulary(
                row.m_name, *parent, layoutDescriptor, layout.m_size, layout.m_alignment,
                PClassDescriptorVocabulary::getKindFlags(row.m_kind), m_images + place.m_imageOffset);
        }
    }
    ~PClassVocabularyDescriptors()
    {
        for (size_t slot = TableCount; slot-- > 0;)
            get(slot).~PClassDescriptorVocabulary();
    }
    PClassVocabularyDescriptors(const PClassVocabularyDescriptors&) = delete;
    PClassVocabularyDescriptors& operator=(const PClassVocabularyDescriptors&) = delete;

    // The row of that name, or null.
    static const Row* findRow(const char* name)
    {
        const size_t row = name ? PVocabularyPlanning::rowOf(Rows, name) : PVocabularyPlanning::kNotFound;
        return row == PVocabularyPlanning::kNotFound ? nullptr : &Classes[row];
    }

    // The descriptor of the class of that name; null for a class with code and for names outside
    // the table. Its address is valid before this object is built.
    PClassDescriptor* find(const char* name)
    {
        const Row* row = findRow(name);
        const uint16_t slot = row ? Plan.m_slotOfRow[size_t(row - Classes)] : PVocabularyPlanning::kNoSlot;
        return slot == PVocabularyPlanning::kNoSlot ? nullptr : address(slot);
    }

    // Registers the table classes whose row satisfies `selected`, in table order.
    template <class Predicate>
    void registerClasses(Predicate selected)
    {
        for (size_t slot = 0; slot < TableCount; ++slot) {
            if (selected(Classes[Plan.m_slots[slot].m_row]))
                get(slot).registerClass();
        }
    }

private:
    PClassDescriptorVocabulary* address(size_t slot)
    {
        return reinterpret_cast<PClassDescriptorVocabulary*>(m_storage[slot]);
    }
    PClassDescriptorVocabulary& get(size_t slot) { return *std::launder(address(slot)); }

    // Every table class's three images, 16-aligned one after the other.
    alignas(16) unsigned char m_images[Plan.m_imageBytes ? Plan.m_imageBytes : 16];
    alignas(PClassDescriptorVocabulary) unsigned char m_storage[TableCount ? TableCount : 1]
                                                               [sizeof(PClassDescriptorVocabulary)];
};

} // namespace Plinth
