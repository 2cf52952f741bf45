/*
 * Checks how PAnnotatable keeps its annotations in an intrusive circular list whose head is a
 * member of the owner. The annotations are local variables that link themselves in, so the tests
 * compare addresses, not values. They cover search order, unlinking by removal and by destruction,
 * and reuse afterwards.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/reflection/PAnnotation.h"
#include "engine/core/vocabulary/PAnnotationSemantic.h"

using namespace Plinth;

namespace AnnotationTests {

using Mask = PAnnotationWithValue<unsigned int>;

const PAnnotationSemantic& writeMask() { return PAnnotationSemantic::getWriteMask(); }

TEST(Annotations, TheLaterOfTwoAnnotationsOfOneKindIsFound)
{
    PAnnotatable owner;
    EXPECT_EQ(owner.findAnnotation(&writeMask()), nullptr);
    EXPECT_EQ(owner.getFirstAnnotation(), nullptr);

    Mask first(&writeMask(), 0x7FFFFFFFu);
    Mask second(&writeMask(), 0xFFu);
    owner.addAnnotation(first);
    EXPECT_EQ(owner.findAnnotation(&writeMask()), &first);
    owner.addAnnotation(second);
    EXPECT_EQ(owner.findAnnotation(&writeMask()), &second);
    // New annotations go to the front, which is why the search meets the later one first.
    EXPECT_EQ(owner.getFirstAnnotation(), &second);
    // Kinds are compared by identity: another semantic of the same name is another kind.
    const PAnnotationSemantic lookalike("WriteMask");
    EXPECT_EQ(owner.findAnnotation(&lookalike), nullptr);
}

TEST(Annotations, RemovedAndDestroyedAnnotationsLeaveAWellFormedList)
{
    PAnnotatable owner;
    owner.removeAllAnnotations();
    EXPECT_TRUE(owner.m_annotations.isEmpty());

    Mask kept(&writeMask(), 1u);
    // Held in an optional so that its destructor can run in mid-test, while the owner still links
    // to it.
    std::optional<Mask> dropped(std::in_place, &writeMask(), 2u);
    owner.addAnnotation(kept);
    owner.addAnnotation(*dropped);
    dropped.reset();
    EXPECT_EQ(owner.getFirstAnnotation(), &kept);
    // With one annotation left, the head's previous link and the annotation's next link must close
    // the ring again; a stale link to the destroyed one would show here.
    EXPECT_EQ(owner.m_annotations.m_previous, &kept);
    EXPECT_EQ(kept.m_next, &owner.m_annotations);

    owner.removeAnnotation(kept);
    EXPECT_TRUE(owner.m_annotations.isEmpty());
    EXPECT_FALSE(kept.isLinked());

    // After removing all, every annotation is free to join another list.
    Mask other(&writeMask(), 3u);
    owner.addAnnotation(kept);
    owner.addAnnotation(other);
    owner.removeAllAnnotations();
    EXPECT_EQ(owner.getFirstAnnotation(), nullptr);
    EXPECT_FALSE(kept.isLinked());
    EXPECT_FALSE(other.isLinked());
    PAnnotatable next;
    next.addAnnotation(other);
    EXPECT_EQ(next.findAnnotation(&writeMask()), &other);
}

} // namespace AnnotationTests
