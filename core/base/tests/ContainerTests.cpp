#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/FreedBlocks.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "base/Vector.h"

using namespace Plinth;
using Plinth::Testing::DirtyAllocations;
using Plinth::Testing::FailingAllocations;
using Plinth::Testing::FreedBlocks;

namespace {

// A record with a constructor and a destructor that keeps count of its live copies and of the
// order in which they go.
struct Tracked {
    static inline int sLive = 0;
    static inline std::vector<int> sDestroyed;

    Tracked() : mValue(-1) { ++sLive; }
    explicit Tracked(int value) : mValue(value) { ++sLive; }
    Tracked(const Tracked& other) : mValue(other.mValue) { ++sLive; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked()
    {
        --sLive;
        sDestroyed.push_back(mValue);
    }

    int mValue;
};

// The element kinds the containers must handle alike: each makes the element for an index, reads
// the index back, and tells whether an element is what default construction leaves (plain values
// are left as the storage had them, so any value passes; a resize zeroes them, see isGrown).
struct TrivialKind {
    using Element = uint32_t;
    static Element make(int i) { return 100u + uint32_t(i); }
    static int read(const Element& e) { return int(e) - 100; }
    static bool isDefault(const Element&) { return true; }
};

struct PointerKind {
    using Element = const int*;
    static inline const int sTargets[64] = {};
    static Element make(int i) { return &sTargets[i]; }
    static int read(const Element& e) { return int(e - sTargets); }
    static bool isDefault(const Element& e) { return e == nullptr; }
};

struct StringKind {
    using Element = PString;
    static Element make(int i)
    {
        PString text;
        text.set(std::to_string(i).c_str());
        return text;
    }
    static int read(const Element& e) { return e.getText() ? atoi(e.getText()) : -1; }
    static bool isDefault(const Element& e) { return e.getText() == nullptr; }
};

struct ConstructedKind {
    using Element = Tracked;
    static Element make(int i) { return Tracked(i); }
    static int read(const Element& e) { return e.mValue; }
    static bool isDefault(const Element& e) { return e.mValue == -1; }
};

template <class Kind>
class ContainerTest : public ::testing::Test {
protected:
    using Element = typename Kind::Element;

    void SetUp() override { Tracked::sDestroyed.clear(); }
    // Every container of a test is gone by now: nothing it built may outlive it.
    void TearDown() override { EXPECT_EQ(Tracked::sLive, 0); }

    template <class Container>
    static void fill(Container& container, uint32_t count)
    {
        ASSERT_EQ(container.resize(count), PE_OK);
        for (uint32_t i = 0; i < count; ++i)
            container[i] = Kind::make(int(i));
    }
    // The indices read back from elements [0, count).
    template <class Container>
    static std::vector<int> contents(const Container& container, uint32_t count)
    {
        std::vector<int> indices;
        for (uint32_t i = 0; i < count; ++i)
            indices.push_back(Kind::read(container[i]));
        return indices;
    }
    // What a resize leaves in a new element: plain values zero, whatever the block held before.
    static bool isGrown(const Element& element)
    {
        if constexpr (std::is_same_v<Kind, TrivialKind>)
            return element == 0u;
        else
            return Kind::isDefault(element);
    }
    static std::vector<int> upTo(int count)
    {
        std::vector<int> indices;
        for (int i = 0; i < count; ++i)
            indices.push_back(i);
        return indices;
    }
};

using ElementKinds = ::testing::Types<TrivialKind, PointerKind, StringKind, ConstructedKind>;
class ElementKindNames {
public:
    template <class Kind>
    static std::string GetName(int)
    {
        if constexpr (std::is_same_v<Kind, TrivialKind>)
            return "Trivial";
        else if constexpr (std::is_same_v<Kind, PointerKind>)
            return "Pointer";
        else if constexpr (std::is_same_v<Kind, StringKind>)
            return "String";
        else
            return "Constructed";
    }
};
TYPED_TEST_SUITE(ContainerTest, ElementKinds, ElementKindNames);

// Elements of indices 0 to 2 that belong to no container: the storage that containers borrow.
template <class Kind>
struct Outside {
    typename Kind::Element elements[3] = {Kind::make(0), Kind::make(1), Kind::make(2)};
};

} // namespace

TYPED_TEST(ContainerTest, ArraysAreBuiltCopiedAndDestroyedWithOwnedBlocksOfExactSize)
{
    using Array = PArray<typename TestFixture::Element>;
    Array sized(3);
    ASSERT_EQ(sized.m_count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(TypeParam::isDefault(sized[i])) << i;
    EXPECT_EQ(Array(0).getElements(), nullptr);

    Array source;
    this->fill(source, 4);
    const Array copy(source);
    EXPECT_EQ(copy.m_count, 4u);
    EXPECT_NE(copy.getElements(), source.getElements());
    EXPECT_EQ(this->contents(copy, 4), this->upTo(4));

    // A copy of borrowed storage is owned; destroying either frees no borrowed element.
    Outside<TypeParam> outside;
    Array borrowing;
    ASSERT_EQ(borrowing.setBorrowedStorage(outside.elements, 3), PE_OK);
    Array owned(borrowing);
    EXPECT_EQ(owned.m_count, 3u);
    EXPECT_NE(owned.getElements(), outside.elements);
    FreedBlocks freed;
    borrowing.destroy();
    EXPECT_EQ(borrowing.m_count, 0u);
    EXPECT_EQ(borrowing.getElements(), nullptr);
    EXPECT_FALSE(freed.contains(outside.elements));
    EXPECT_EQ(this->contents(outside.elements, 3), this->upTo(3));
    borrowing.destroy();

    // Assignment copies before it releases, so an array assigned to itself keeps its elements.
    Array& alias = owned;
    owned = alias;
    EXPECT_EQ(this->contents(owned, 3), this->upTo(3));
    owned = Array();
    EXPECT_EQ(owned.m_count, 0u);
    EXPECT_EQ(owned.getElements(), nullptr);
}

TYPED_TEST(ContainerTest, ResizingKeepsLeadingElementsAndDefaultsTheTail)
{
    PArray<typename TestFixture::Element> array;
    this->fill(array, 3);
    auto* const block = array.getElements();
    ASSERT_EQ(array.resize(3), PE_OK);
    EXPECT_EQ(array.getElements(), block) << "the present count costs nothing";

    {
        DirtyAllocations reused;
        ASSERT_EQ(array.resize(5), PE_OK);
    }
    EXPECT_EQ(this->contents(array, 3), this->upTo(3));
    EXPECT_TRUE(this->isGrown(array[3]));
    EXPECT_TRUE(this->isGrown(array[4]));
    Tracked::sDestroyed.clear();
    ASSERT_EQ(array.resize(2), PE_OK);
    EXPECT_EQ(this->contents(array, 2), this->upTo(2));
    if constexpr (std::is_same_v<TypeParam, ConstructedKind>) {
        EXPECT_EQ(Tracked::sDestroyed, (std::vector<int>{0, 1, 2, -1, -1})) << "all old elements, first to last";
    }

    ASSERT_EQ(array.resizeDiscardingContents(4), PE_OK);
    ASSERT_EQ(array.m_count, 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(TypeParam::isDefault(array[i])) << i;
        if constexpr (std::is_same_v<TypeParam, TrivialKind>) {
            EXPECT_EQ(array[i], 0u) << "plain values start at zero";
        }
    }

    {
        FailingAllocations dry;
        auto* const before = array.getElements();
        EXPECT_EQ(array.resize(9), PE_OUT_OF_MEMORY);
        EXPECT_EQ(array.resizeDiscardingContents(9), PE_OUT_OF_MEMORY);
        EXPECT_EQ(array.getElements(), before);
        EXPECT_EQ(array.m_count, 4u);
    }
    ASSERT_EQ(array.resize(0), PE_OK);
    EXPECT_EQ(array.m_count, 0u);
    EXPECT_EQ(array.getElements(), nullptr);
}

TYPED_TEST(ContainerTest, BorrowedStorageIsNeverFreedAndResizingCopiesItOut)
{
    using Array = PArray<typename TestFixture::Element>;
    Outside<TypeParam> outside;
    Array array;
    this->fill(array, 2);
    {
        FreedBlocks freed;
        auto* const owned = array.getElements();
        EXPECT_EQ(array.setBorrowedStorage(outside.elements, -1), PE_INVALID_ARGUMENT);
        EXPECT_EQ(array.getElements(), owned);
        ASSERT_EQ(array.setBorrowedStorage(outside.elements, 3), PE_OK);
        EXPECT_TRUE(freed.contains(owned)) << "the owned block went";
        EXPECT_EQ(array.m_count, 0x80000003u);
    }

    // Even the present length gives the array an owned copy.
    ASSERT_EQ(array.resize(3), PE_OK);
    EXPECT_EQ(array.m_count, 3u);
    EXPECT_NE(array.getElements(), outside.elements);
    EXPECT_EQ(this->contents(array, 3), this->upTo(3));

    Array sharing;
    ASSERT_EQ(sharing.borrow(array), PE_OK);
    EXPECT_EQ(sharing.getElements(), array.getElements());
    EXPECT_EQ(sharing.m_count, 0x80000003u);
    FreedBlocks freed;
    ASSERT_EQ(sharing.resize(0), PE_OK);
    EXPECT_FALSE(freed.contains(array.getElements()));

    // Storage set as is: the same pointer only rewrites the count word.
    sharing.setStorage(outside.elements, 0x80000003u);
    sharing.setStorage(outside.elements, 0x80000002u);
    EXPECT_EQ(sharing.getCount(), 2u);
    sharing.destroy();
    EXPECT_FALSE(freed.contains(outside.elements));
    EXPECT_EQ(this->contents(outside.elements, 3), this->upTo(3));
}

TYPED_TEST(ContainerTest, AppendingMovesIntoTheCallersBlock)
{
    using Element = typename TestFixture::Element;
    PArray<Element> array;
    this->fill(array, 2);
    EXPECT_EQ(array.appendIntoStorage(nullptr, TypeParam::make(9)), PE_OUT_OF_MEMORY);
    EXPECT_EQ(array.m_count, 2u);

    Element* block = allocateArrayBlock<Element>(3);
    ASSERT_EQ(array.appendIntoStorage(block, array[0]), PE_OK);
    EXPECT_EQ(array.getElements(), block);
    EXPECT_EQ(array.m_count, 3u);
    EXPECT_EQ(this->contents(array, 3), (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(array.append(TypeParam::make(7)), PE_OK);
    EXPECT_EQ(this->contents(array, 4), (std::vector<int>{0, 1, 0, 7}));
}

TYPED_TEST(ContainerTest, SharedArraysHoldOneElementInPlaceAndMoreInABlock)
{
    using Sharray = PSharray<typename TestFixture::Element>;
    Sharray array;
    this->fill(array, 1);
    EXPECT_EQ(static_cast<void*>(&array[0]), array.m_u) << "one element lives in the slot";
    {
        // A string element still copies its text.
        FailingAllocations dry(std::is_same_v<TypeParam, StringKind> ? 1 : 0);
        const Sharray single(array);
        EXPECT_EQ(single.m_count, 1u);
        EXPECT_EQ(TypeParam::read(single[0]), 0);
        EXPECT_EQ(dry.getRefused(), 0) << "a single element needs no block";
        EXPECT_EQ(array.resize(3), PE_OUT_OF_MEMORY);
        EXPECT_EQ(array.m_count, 1u);
    }

    {
        DirtyAllocations reused;
        ASSERT_EQ(array.resize(3), PE_OK);
    }
    EXPECT_NE(static_cast<void*>(&array[0]), array.m_u);
    EXPECT_EQ(TypeParam::read(array[0]), 0);
    EXPECT_TRUE(this->isGrown(array[1]));
    array[2] = TypeParam::make(2);
    auto* const block = array.getElements();
    {
        FreedBlocks freed;
        ASSERT_EQ(array.resize(1), PE_OK);
        EXPECT_TRUE(freed.contains(block));
    }
    EXPECT_EQ(TypeParam::read(array[0]), 0);
    EXPECT_EQ(static_cast<void*>(array.getElements()), array.m_u);

    // A copy of a borrowed block of three owns its own block.
    Outside<TypeParam> outside;
    Sharray borrowing;
    ASSERT_EQ(borrowing.setBorrowedStorage(outside.elements, 3), PE_OK);
    EXPECT_EQ(borrowing.m_count, 0x80000003u);
    Sharray three(borrowing);
    EXPECT_EQ(three.m_count, 3u);
    EXPECT_NE(three.getElements(), outside.elements);
    EXPECT_EQ(this->contents(three, 3), this->upTo(3));

    // One element assigned over three frees the block and sits in the slot.
    {
        FreedBlocks freed;
        auto* const threeBlock = three.getElements();
        three = array;
        EXPECT_TRUE(freed.contains(threeBlock));
    }
    EXPECT_EQ(three.m_count, 1u);
    EXPECT_EQ(static_cast<void*>(three.getElements()), three.m_u);
    EXPECT_EQ(TypeParam::read(three[0]), 0);
    Sharray& alias = three;
    three = alias;
    EXPECT_EQ(TypeParam::read(three[0]), 0);

    // Borrowing one element copies it into the slot and owns it; zero elements stay borrowed.
    ASSERT_EQ(borrowing.setBorrowedStorage(outside.elements + 2, 1), PE_OK);
    EXPECT_EQ(borrowing.m_count, 1u);
    EXPECT_EQ(TypeParam::read(borrowing[0]), 2);
    ASSERT_EQ(borrowing.setBorrowedStorage(outside.elements, 0), PE_OK);
    EXPECT_EQ(borrowing.m_count, 0x80000000u);
    EXPECT_EQ(borrowing.setBorrowedStorage(outside.elements, -2), PE_INVALID_ARGUMENT);
    borrowing.destroy();
    EXPECT_EQ(this->contents(outside.elements, 3), this->upTo(3));
}

TYPED_TEST(ContainerTest, VectorsGrowFromEightByDoublingAndKeepSpareSlots)
{
    Vornak::Vector<typename TestFixture::Element> vector;
    const std::pair<uint32_t, uint32_t> countToCapacity[] = {{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}};
    for (const auto& [count, capacity] : countToCapacity) {
        while (vector.getCount() < count)
            ASSERT_EQ(vector.add(TypeParam::make(int(vector.getCount()))), PE_OK);
        EXPECT_EQ(vector.getCapacity(), capacity) << count;
    }
    // Shrinking the count destroys nothing; the spare slots keep their values.
    ASSERT_EQ(vector.setCount(3), PE_OK);
    EXPECT_EQ(vector.getCapacity(), 32u);
    EXPECT_EQ(TypeParam::read(vector[9]), 9);

    ASSERT_EQ(vector.setCapacity(4), PE_OK);
    EXPECT_EQ(vector.getCount(), 3u);
    ASSERT_EQ(vector.setCount(4), PE_OK);
    ASSERT_EQ(vector.setCapacity(2), PE_OK);
    EXPECT_EQ(vector.getCount(), 2u);
    EXPECT_EQ(this->contents(vector, 2), this->upTo(2));

    for (const auto& [count, capacity] : {std::pair<uint32_t, uint32_t>{20, 32}, {16, 16}, {0, 0}}) {
        vector.clear();
        ASSERT_EQ(vector.setCount(count), PE_OK);
        EXPECT_EQ(vector.getCapacity(), capacity) << count;
        EXPECT_EQ(vector.getCount(), count);
    }
    // Storage set exactly by a resize grows from there.
    ASSERT_EQ(vector.setCapacity(12), PE_OK);
    ASSERT_EQ(vector.setCount(12), PE_OK);
    ASSERT_EQ(vector.add(TypeParam::make(12)), PE_OK);
    EXPECT_EQ(vector.getCapacity(), 24u);
}

TYPED_TEST(ContainerTest, AddingAVectorsOwnElementWhileItGrowsCopiesItFirst)
{
    Vornak::Vector<typename TestFixture::Element> vector;
    while (vector.getCount() < 8)
        ASSERT_EQ(vector.add(TypeParam::make(int(vector.getCount()))), PE_OK);
    ASSERT_EQ(vector.getCapacity(), 8u);
    ASSERT_EQ(vector.add(vector[3]), PE_OK);
    EXPECT_EQ(vector.getCapacity(), 16u);
    EXPECT_EQ(TypeParam::read(vector[8]), 3);
    ASSERT_EQ(vector.add(vector[8]), PE_OK) << "no growth: the slot is assigned";
    EXPECT_EQ(TypeParam::read(vector[9]), 3);
    ASSERT_EQ(vector.add(vector[10]), PE_OK) << "the spare slot about to be written";

    // Out of memory leaves the vector as it was.
    ASSERT_EQ(vector.setCount(16), PE_OK);
    {
        FailingAllocations dry;
        EXPECT_EQ(vector.add(vector[0]), PE_OUT_OF_MEMORY);
        EXPECT_EQ(vector.setCount(17), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(vector.getCount(), 16u);
    EXPECT_EQ(vector.getCapacity(), 16u);
}

TYPED_TEST(ContainerTest, VectorCopiesTakeEverySlotAndAssignmentsTheCount)
{
    using Vector = Vornak::Vector<typename TestFixture::Element>;
    Vector source;
    ASSERT_EQ(source.setCapacity(8), PE_OK);
    for (uint32_t i = 0; i < 8; ++i)
        source[i] = TypeParam::make(int(i));
    ASSERT_EQ(source.setCount(3), PE_OK);

    const Vector copy(source);
    EXPECT_EQ(copy.getCount(), 3u);
    EXPECT_EQ(copy.getCapacity(), 8u);
    EXPECT_EQ(this->contents(copy, 8), this->upTo(8)) << "spare slots are copied too";
    {
        FailingAllocations dry;
        const Vector failed(source);
        EXPECT_EQ(failed.getCount(), 0u);
        EXPECT_EQ(failed.getCapacity(), 0u);
    }

    Vector assigned;
    assigned = source;
    EXPECT_EQ(assigned.getCount(), 3u);
    EXPECT_EQ(assigned.getCapacity(), 8u);
    EXPECT_EQ(this->contents(assigned, 3), this->upTo(3));
    Vector& alias = assigned;
    assigned = alias;
    EXPECT_EQ(assigned.getCount(), 3u);
}

TYPED_TEST(ContainerTest, VectorsOnBorrowedStorageCopyOutWhenFullAndClearWithoutFreeing)
{
    Outside<TypeParam> outside;
    FreedBlocks freed;
    Vornak::Vector<typename TestFixture::Element> vector;
    ASSERT_EQ(vector.getStorage().setBorrowedStorage(outside.elements, 3), PE_OK);
    ASSERT_EQ(vector.setCount(3), PE_OK);
    ASSERT_EQ(vector.add(TypeParam::make(3)), PE_OK);
    EXPECT_FALSE(vector.getStorage().isBorrowed());
    EXPECT_EQ(vector.getCapacity(), 8u);
    EXPECT_EQ(this->contents(vector, 4), this->upTo(4));
    EXPECT_EQ(this->contents(outside.elements, 3), this->upTo(3));

    ASSERT_EQ(vector.getStorage().setBorrowedStorage(outside.elements, 3), PE_OK);
    vector.clear();
    EXPECT_EQ(vector.getCapacity(), 0u);
    EXPECT_EQ(vector.getCount(), 0u);
    EXPECT_EQ(vector.getStorage().m_count, 0u);
    EXPECT_FALSE(freed.contains(outside.elements));
}

TEST(ElementRuns, ZeroCountsNeverReachTheAllocatorAndFailuresReadNothing)
{
    FailingAllocations dry;
    EXPECT_EQ(allocateArray<PString>(0), nullptr);
    EXPECT_EQ(allocateArrayCopy<PString>(0, nullptr), nullptr);
    EXPECT_EQ(allocateArrayGrow<PString>(0, nullptr, 0), nullptr);
    EXPECT_EQ(dry.getRefused(), 0);
    // The source is null: a failed allocation must not read it.
    EXPECT_EQ(allocateArrayCopy<PString>(2, nullptr), nullptr);
    EXPECT_EQ(dry.getRefused(), 1);
    deleteArray<PString>(nullptr, 5);
}

TEST(ElementRuns, CopiesOfStringsOwnTheirTextAndReleasesFreeOnlyOwnedText)
{
    alignas(2) static const char kBorrowedText[] = "borrowed";
    PString sources[2];
    sources[0].m_text = reinterpret_cast<uintptr_t>(kBorrowedText) | PString::kBorrowed;
    sources[1].set("owned");

    PString* copies = allocateArrayCopy<PString>(2, sources);
    ASSERT_NE(copies, nullptr);
    EXPECT_STREQ(copies[0].getText(), "borrowed");
    EXPECT_FALSE(copies[0].isBorrowed());
    EXPECT_NE(copies[0].getText(), kBorrowedText);
    EXPECT_NE(copies[1].getText(), sources[1].getText());
    const void* copiedText = copies[0].getText();

    FreedBlocks freed;
    deleteArray(copies, 2);
    EXPECT_TRUE(freed.contains(copiedText));
    EXPECT_TRUE(freed.contains(copies));
    PString* borrowing = allocateArrayBlock<PString>(1);
    ASSERT_NE(borrowing, nullptr);
    borrowing->m_text = sources[0].m_text;
    deleteArray(borrowing, 1);
    EXPECT_FALSE(freed.contains(kBorrowedText));
}

TEST(PString, SettingCopiesFirstAndReleasesOnlyOwnedText)
{
    alignas(2) static const char kBorrowedText[] = "literal";
    PString text;
    ASSERT_EQ(text.set("first"), PE_OK);
    const char* first = text.getText();
    {
        // The string's own text: the copy is made before the old block goes.
        FreedBlocks freed;
        ASSERT_EQ(text.set(text.getText()), PE_OK);
        EXPECT_STREQ(text.getText(), "first");
        EXPECT_TRUE(freed.contains(first));
    }
    {
        FailingAllocations dry;
        const char* kept = text.getText();
        EXPECT_EQ(text.set("second"), PE_OUT_OF_MEMORY);
        EXPECT_EQ(text.getText(), kept);
    }
    {
        FreedBlocks freed;
        const char* owned = text.getText();
        ASSERT_EQ(text.set(nullptr), PE_OK);
        EXPECT_EQ(text.getText(), nullptr);
        EXPECT_TRUE(freed.contains(owned));
    }

    text.m_text = reinterpret_cast<uintptr_t>(kBorrowedText) | PString::kBorrowed;
    const PString copy(text);
    EXPECT_FALSE(copy.isBorrowed());
    EXPECT_NE(copy.getText(), kBorrowedText);
    {
        FreedBlocks freed;
        ASSERT_EQ(text.set("third"), PE_OK);
        EXPECT_FALSE(freed.contains(kBorrowedText));
        EXPECT_FALSE(text.isBorrowed());
    }
}

TEST(PString, ComparesWithCTextByContentWhateverOwnsIt)
{
    alignas(2) static const char kBorrowedText[] = "name";
    PString empty;
    PString owned;
    owned.set("name");
    PString borrowed;
    borrowed.m_text = reinterpret_cast<uintptr_t>(kBorrowedText) | PString::kBorrowed;
    struct Case {
        const PString* string;
        const char* text;
        bool equal;
    };
    const Case cases[] = {
        {&empty, nullptr, true},  {&empty, "", false},         {&owned, "name", true},
        {&owned, "nam", false},   {&owned, nullptr, false},     {&borrowed, "name", true},
        {&borrowed, kBorrowedText, true}, {&owned, owned.getText(), true}, {&borrowed, "names", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(*c.string == c.text, c.equal) << (c.text ? c.text : "(null)");
        EXPECT_EQ(*c.string != c.text, !c.equal);
    }
    borrowed.m_text = 0;
}
