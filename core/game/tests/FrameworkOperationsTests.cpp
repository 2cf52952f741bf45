/*
 * Checks small helpers that need no fixture: the timing record, the pair lookup, the conversion of
 * a transform to a pose record, and the name search. Each test builds its own input and shares no
 * state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/NameList.h"
#include "game/Pair.h"
#include "game/PositionRotation.h"
#include "game/SimulationTiming.h"

using namespace Vornak::Game;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

namespace {

TEST(FrameworkOperations, TheTimingRecordIsOneFor60HzWithItsLeadingWords)
{
    const Vornak::SimulationTiming& timing = Vornak::SimulationTiming::instance();
    EXPECT_EQ(&timing, &Vornak::SimulationTiming::instance());
    EXPECT_EQ(timing.mReserved[0], 0u);
    EXPECT_EQ(timing.mReserved[1], 1u);
    EXPECT_EQ(timing.mReserved[2], 0u);
    // The literal is 1/60 rounded to float, so an exact comparison is possible.
    EXPECT_EQ(timing.mTimeStep_s, 0.016666668f);
}

TEST(FrameworkOperations, APairAnswersTheOtherMemberAndWhatItRefersTo)
{
    struct Side {
        int* mScore;
    };
    int home = 3, away = 5;
    // stranger refers to the same score as a but is another object, which shows that getOther
    // compares addresses and not contents.
    Side a{&home}, b{&away}, stranger{&home};
    const Pair<Side> pair{&a, &b};
    EXPECT_EQ(pair.getOther(&a), &b);
    EXPECT_EQ(pair.getOther(&b), &a);
    // Anything but the first is taken for the second.
    EXPECT_EQ(pair.getOther(&stranger), &a);
    // The other member of a is b, and following its mScore gives the address of away.
    EXPECT_EQ(pair.getOtherAssociate<&Side::mScore>(&a), &away);
}

TEST(FrameworkOperations, APoseRecordTakesTheTranslationAndTheRotationOfATransform)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // One rotation for each way the conversion can go: small turns, and half turns about each axis.
    const Quat rotations[] = {
        Quat::identity(),
        Quat::rotation(0.5f * kPi, Vector3(0.0f, 0.0f, 1.0f)),
        Quat::rotation(kPi, Vector3(1.0f, 0.0f, 0.0f)),
        Quat::rotation(kPi, Vector3(0.0f, 1.0f, 0.0f)),
        Quat::rotation(kPi, Vector3(0.0f, 0.0f, 1.0f)),
        Quat::rotation(2.5f, normalize(Vector3(1.0f, -2.0f, 0.5f))),
    };
    for (const Quat& rotation : rotations) {
        PositionRotation record;
        TransformToPositionRotation(record, 42, Matrix4(Matrix3(rotation), Vector3(1.0f, -2.0f, 3.0f)));
        EXPECT_EQ(record.mId, 42);
        EXPECT_EQ(record.mPosition.getX(), 1.0f);
        EXPECT_EQ(record.mPosition.getZ(), 3.0f);
        // q and -q are the same turn.
        float alignment = 0.0f;
        // The dot product tells which sign came back. For identity, a record of (0, 0, 0, -1)
        // gives -1, and the flipped record then matches.
        for (int i = 0; i < 4; ++i)
            alignment += record.mRotation[i] * rotation[i];
        const float sign = alignment < 0.0f ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(sign * record.mRotation[i], rotation[i], 1e-5f) << i;
    }
}

TEST(FrameworkOperations, ANameIsInTheListOnlyWhenAnEntryEqualsItExactly)
{
    Plinth::PSharray<Plinth::PString> names;
    EXPECT_FALSE(hasName(names, "Cap"));
    ASSERT_EQ(names.resize(2), Plinth::PE_OK);
    names[0].set("Helmet");
    names[1].set("Cap");
    EXPECT_TRUE(hasName(names, "Cap"));
    EXPECT_FALSE(hasName(names, "cap"));
    EXPECT_FALSE(hasName(names, "Ca"));
    // A null name matches nothing, even with entries in the list.
    EXPECT_FALSE(hasName(names, nullptr));
}

} // namespace
