// The reflection unit of the engine base's own classes: their descriptors, built in this order
// (it fixes their class indices), and their registration hooks. Handles and timed parameters are
// stored in clusters with their members; a handle's target is a pointer member that the cluster
// reader fixes up.
#include "base/BaseClassRegistration.h"
#include "base/ClassDescriptorCollection.h"
#include "base/ClusterFixupMarker.h"
#include "base/Interval.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "base/RawDataBlock.h"
#include "base/TimedParam.h"
#include "base/TweakableParam.h"

namespace Vornak {

using Plinth::getTypeFor;
using Plinth::memberOffsetOf;
using Plinth::PBase;
using Plinth::PClassDataMember;
using Plinth::PClassDescriptor;
using Plinth::PClassDescriptorAbstract;
using Plinth::PClassDescriptorWithoutDefaultConstructor;
using Plinth::PClassTag;
using Plinth::PCompiledClassDescriptor;
using Plinth::PType;

namespace {

template <class T>
using Handle = PCompiledClassDescriptor<T, PBase, PClassDescriptorWithoutDefaultConstructor>;

Handle<BoolParam> sBoolParamClass("BoolParam");
Handle<FloatParam> sFloatParamClass("FloatParam");
Handle<Point3Param> sPoint3ParamClass("Point3Param");
Handle<Ray3Param> sRay3ParamClass("Ray3Param");
Handle<Vector3Param> sVector3ParamClass("Vector3Param");
PCompiledClassDescriptor<Interval> sIntervalClass("Interval");

// The alignment of the abstract base is the class's stored one, wider than its members need.
PCompiledClassDescriptor<TimedParam, PBase, PClassDescriptorAbstract, 16> sTimedParamClass("TimedParam");
PCompiledClassDescriptor<TimedBoolParam, TimedParam, PClassDescriptorWithoutDefaultConstructor> sTimedBoolParamClass(
    "TimedBoolParam");
PCompiledClassDescriptor<TimedLinearFloatParam, TimedParam> sTimedLinearFloatParamClass("TimedLinearFloatParam");
PCompiledClassDescriptor<TimedSineFloatParam, TimedParam> sTimedSineFloatParamClass("TimedSineFloatParam");

PCompiledClassDescriptor<RawDataBlock> sRawDataBlockClass("RawDataBlock");

// Stored alignment 16, as for the timed parameters' base.
PCompiledClassDescriptor<ClusterFixupMarker, PBase, PClassDescriptorAbstract, 16> sClusterFixupMarkerClass(
    "ClusterFixupMarker");
PCompiledClassDescriptor<ClassDescriptorCollection> sClassDescriptorCollectionClass("ClassDescriptorCollection");

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<BoolParam>) { return sBoolParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<FloatParam>) { return sFloatParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<Point3Param>) { return sPoint3ParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<Ray3Param>) { return sRay3ParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<Vector3Param>) { return sVector3ParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<Interval>) { return sIntervalClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<TimedParam>) { return sTimedParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<TimedBoolParam>) { return sTimedBoolParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<TimedLinearFloatParam>) { return sTimedLinearFloatParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<TimedSineFloatParam>) { return sTimedSineFloatParamClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<RawDataBlock>) { return sRawDataBlockClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<ClusterFixupMarker>) { return sClusterFixupMarkerClass; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<ClassDescriptorCollection>)
{
    return sClassDescriptorCollectionClass;
}

void BoolParam::reflectRegister()
{
    PType::registerType(&sBoolParamClass);
    static PClassDataMember value(&sBoolParamClass, getTypeFor<bool>(), "mValue",
                                  memberOffsetOf(&BoolParam::mValue), PClassDataMember::IsPointer);
    sBoolParamClass.addToNamespace();
}

void FloatParam::reflectRegister()
{
    PType::registerType(&sFloatParamClass);
    static PClassDataMember value(&sFloatParamClass, getTypeFor<float>(), "mValue",
                                  memberOffsetOf(&FloatParam::mValue), PClassDataMember::IsPointer);
    static PClassDataMember minBounds(&sFloatParamClass, getTypeFor<float>(), "mMinBounds",
                                      memberOffsetOf(&FloatParam::mMinBounds), 0);
    static PClassDataMember maxBounds(&sFloatParamClass, getTypeFor<float>(), "mMaxBounds",
                                      memberOffsetOf(&FloatParam::mMaxBounds), 0);
    sFloatParamClass.addToNamespace();
}

void Point3Param::reflectRegister() { registerWithoutMembers(sPoint3ParamClass); }

void Ray3Param::reflectRegister() { registerWithoutMembers(sRay3ParamClass); }

void Vector3Param::reflectRegister() { registerWithoutMembers(sVector3ParamClass); }

void Interval::reflectRegister()
{
    PType::registerType(&sIntervalClass);
    static PClassDataMember start(&sIntervalClass, getTypeFor<float>(), "mStart",
                                  memberOffsetOf(&Interval::mStart), 0);
    static PClassDataMember end(&sIntervalClass, getTypeFor<float>(), "mEnd", memberOffsetOf(&Interval::mEnd),
                                0);
    sIntervalClass.addToNamespace();
}

void TimedParam::reflectRegister() { registerWithoutMembers(sTimedParamClass); }

void TimedBoolParam::reflectRegister()
{
    auto& owner = sTimedBoolParamClass;
    PType::registerType(&owner);
    static PClassDataMember targetValue(&owner, getTypeFor<bool>(), "mTargetValue",
                                        memberOffsetOf(&TimedBoolParam::mTargetValue), 0);
    static PClassDataMember param(&owner, &sBoolParamClass, "mParam", memberOffsetOf(&TimedBoolParam::mParam),
                                  0);
    static PClassDataMember time(&owner, getTypeFor<float>(), "mTimeAccumulator_s",
                                 memberOffsetOf(&TimedBoolParam::mTimeAccumulator_s), 0);
    static PClassDataMember duration(&owner, getTypeFor<float>(), "mDuration_s",
                                     memberOffsetOf(&TimedBoolParam::mDuration_s), 0);
    static PClassDataMember enabled(&owner, getTypeFor<bool>(), "mEnabled", memberOffsetOf(&TimedBoolParam::mEnabled),
                                    0);
    owner.addToNamespace();
}

void TimedLinearFloatParam::reflectRegister()
{
    auto& owner = sTimedLinearFloatParamClass;
    PType::registerType(&owner);
    static PClassDataMember startingValue(&owner, getTypeFor<float>(), "mStartingValue",
                                          memberOffsetOf(&TimedLinearFloatParam::mStartingValue), 0);
    static PClassDataMember interval(&owner, getTypeFor<float>(), "mInterval",
                                     memberOffsetOf(&TimedLinearFloatParam::mInterval), 0);
    static PClassDataMember param(&owner, &sFloatParamClass, "mParam",
                                  memberOffsetOf(&TimedLinearFloatParam::mParam), 0);
    static PClassDataMember time(&owner, getTypeFor<float>(), "mTimeAccumulator_s",
                                 memberOffsetOf(&TimedLinearFloatParam::mTimeAccumulator_s), 0);
    static PClassDataMember duration(&owner, getTypeFor<float>(), "mDuration_s",
                                     memberOffsetOf(&TimedLinearFloatParam::mDuration_s), 0);
    static PClassDataMember enabled(&owner, getTypeFor<bool>(), "mEnabled",
                                    memberOffsetOf(&TimedLinearFloatParam::mEnabled), 0);
    owner.addToNamespace();
}

void TimedSineFloatParam::reflectRegister()
{
    auto& owner = sTimedSineFloatParamClass;
    PType::registerType(&owner);
    static PClassDataMember param(&owner, &sFloatParamClass, "mParam",
                                  memberOffsetOf(&TimedSineFloatParam::mParam), 0);
    static PClassDataMember time(&owner, getTypeFor<float>(), "mTimeAccumulator_s",
                                 memberOffsetOf(&TimedSineFloatParam::mTimeAccumulator_s), 0);
    static PClassDataMember period(&owner, getTypeFor<float>(), "mPeriod_s",
                                   memberOffsetOf(&TimedSineFloatParam::mPeriod_s), 0);
    static PClassDataMember amplitude(&owner, getTypeFor<float>(), "mAmplitude",
                                      memberOffsetOf(&TimedSineFloatParam::mAmplitude), 0);
    static PClassDataMember offset(&owner, getTypeFor<float>(), "mOffset",
                                   memberOffsetOf(&TimedSineFloatParam::mOffset), 0);
    static PClassDataMember enabled(&owner, getTypeFor<bool>(), "mEnabled",
                                    memberOffsetOf(&TimedSineFloatParam::mEnabled), 0);
    owner.addToNamespace();
}

void RawDataBlock::reflectRegister()
{
    auto& owner = sRawDataBlockClass;
    PType::registerType(&owner);
    // The first registration to name the byte-array container names it.
    Plinth::PClassDescriptor& dataClass =
        Plinth::getClassDescriptorFor<Plinth::PArray<unsigned char>>("PArray<PUInt8>");
    static Plinth::PClassDataMemberPlinthArray<unsigned char> data(&owner, &dataClass, "mData",
                                                                   memberOffsetOf(&RawDataBlock::mData), 1);
    owner.addToNamespace();
}

void ClusterFixupMarker::reflectRegister() { registerWithoutMembers(sClusterFixupMarkerClass); }

void ClassDescriptorCollection::reflectRegister()
{
    auto& owner = sClassDescriptorCollectionClass;
    PType::registerType(&owner);
    [[maybe_unused]] static const bool bound =
        (Plinth::bindMethod<"addCD", &ClassDescriptorCollection::addCD>(owner), true);
    owner.addToNamespace();
}

bool registerBaseClasses()
{
    // Registration order; Point3Param is not among the classes this layer registers.
    constexpr PClassDescriptor& (*Classes[])() = {
        &Plinth::getClassDescriptorFor<BoolParam>,
        &Plinth::getClassDescriptorFor<FloatParam>,
        &Plinth::getClassDescriptorFor<Vector3Param>,
        &Plinth::getClassDescriptorFor<Ray3Param>,
        &Plinth::getClassDescriptorFor<TimedParam>,
        &Plinth::getClassDescriptorFor<TimedBoolParam>,
        &Plinth::getClassDescriptorFor<TimedLinearFloatParam>,
        &Plinth::getClassDescriptorFor<TimedSineFloatParam>,
        &Plinth::getClassDescriptorFor<Interval>,
        &Plinth::getClassDescriptorFor<ClusterFixupMarker>,
        &Plinth::getClassDescriptorFor<ClassDescriptorCollection>,
    };
    for (auto* descriptorOf : Classes)
        descriptorOf().registerClass();
    const Plinth::PClassDescriptor& last = sClassDescriptorCollectionClass;
    return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(last.getName()) == &last;
}

} // namespace Vornak
