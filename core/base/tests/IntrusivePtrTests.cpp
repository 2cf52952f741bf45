/*
 * Exercises IntrusivePtr against objects that carry their own reference count. Shared's destructor
 * appends the dying object's address to a static list, which the fixture empties before each test,
 * so a test can tell how often and in which object deletion happened. The tests read the count
 * directly between copies, assignments and scope ends, first for single holders and then for
 * holders stored in two container types.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/IntrusivePtr.h"
#include "engine/core/containers/PArray.h"
#include "base/Vector.h"

using Vornak::IntrusivePtr;

namespace {

// A shared object that records its own deletion; derived classes are deleted through the base.
struct Shared {
    static inline std::vector<const Shared*> sDeleted;

    virtual ~Shared() { sDeleted.push_back(this); }

    int32_t mReferenceCount = 0;
};

struct DerivedShared : Shared {
    // Runs before the base destructor, so one deletion raises this counter and then adds to
    // sDeleted. The fixture does not reset the counter, hence the comparison with an earlier
    // value.
    ~DerivedShared() override { ++sDerivedDeleted; }
    static inline int sDerivedDeleted = 0;
};

class IntrusivePtrTest : public ::testing::Test {
protected:
    void SetUp() override { Shared::sDeleted.clear(); }
};

} // namespace

TEST_F(IntrusivePtrTest, NullHoldersTouchNoCount)
{
    const IntrusivePtr<Shared> empty;
    const IntrusivePtr<Shared> copy(empty);
    const IntrusivePtr<Shared> fromNull(static_cast<Shared*>(nullptr));
    EXPECT_FALSE(copy);
    EXPECT_EQ(fromNull.get(), nullptr);
    EXPECT_EQ(sizeof(IntrusivePtr<Shared>), sizeof(Shared*));
}

TEST_F(IntrusivePtrTest, TheLastReleaseDeletesTheObjectOnce)
{
    Shared* object = new Shared;
    EXPECT_EQ(object->mReferenceCount, 0);
    {
        IntrusivePtr<Shared> first(object);
        EXPECT_EQ(object->mReferenceCount, 1);
        {
            const IntrusivePtr<Shared> second(first);
            EXPECT_EQ(object->mReferenceCount, 2);
        }
        EXPECT_EQ(object->mReferenceCount, 1);
        EXPECT_TRUE(Shared::sDeleted.empty());
        // At a count of 1, releasing before adding would reach zero and delete the very object
        // being assigned.
        first = object;
        EXPECT_EQ(object->mReferenceCount, 1) << "assigning the held object changes no count";
        first = first;
        EXPECT_EQ(object->mReferenceCount, 1);
    }
    // Compares addresses only; the object is already gone here and must not be dereferenced.
    EXPECT_EQ(Shared::sDeleted, (std::vector<const Shared*>{object}));
}

TEST_F(IntrusivePtrTest, AssignmentTakesTheNewReferenceBeforeDroppingTheOld)
{
    DerivedShared* derived = new DerivedShared;
    Shared* other = new Shared;
    const int derivedBefore = DerivedShared::sDerivedDeleted;
    IntrusivePtr<Shared> holder(derived);
    holder = other;
    EXPECT_EQ(other->mReferenceCount, 1);
    EXPECT_EQ(DerivedShared::sDerivedDeleted, derivedBefore + 1) << "deleted through its virtual destructor";
    holder = nullptr;
    EXPECT_EQ(Shared::sDeleted.size(), 2u);
}

TEST_F(IntrusivePtrTest, ContainersOfHoldersCountEveryCopy)
{
    Shared* object = new Shared;
    {
        Plinth::PArray<IntrusivePtr<Shared>> array(2);
        EXPECT_FALSE(array[0]) << "holders start null";
        array[0] = object;
        array[1] = array[0];
        EXPECT_EQ(object->mReferenceCount, 2);
        {
            // Copying two slots that hold the same object adds two references: 2 + 2 = 4.
            const Plinth::PArray<IntrusivePtr<Shared>> copy(array);
            EXPECT_EQ(object->mReferenceCount, 4);
        }
        Vornak::Vector<IntrusivePtr<Shared>> vector;
        vector.add(array[0]);
        // The argument refers to an element of the vector being grown. Two array slots and two
        // vector slots make 4.
        vector.add(vector[0]);
        EXPECT_EQ(object->mReferenceCount, 4);
        vector.setCount(1);
        EXPECT_EQ(object->mReferenceCount, 4) << "spare slots keep their references";
    }
    EXPECT_EQ(Shared::sDeleted, (std::vector<const Shared*>{object}));
}
