// The reflection unit of the engine base's own classes: their descriptors, built in this order
// (it fixes their class indices), and their registration hooks. Handles and timed parameters are
// stored in clusters with their members; a handle's target is a pointer member that the cluster
// reader fixes up.
#include "BaseClassRegistration.h"
#include "ClassDescriptorCollection.h"
#include "ClusterFixupMarker.h"
#include "Interval.h"
#include "PCallerImplementation.h"
#include "PClassDataMember.h"
#include "PClassDataMemberArray.h"
#include "PClassDescriptorForType.h"
#include "PContainerClassDescriptor.h"
#include "PNamespace.h"
#include "PTypeDefault.h"
#include "RawDataBlock.h"
#include "TimedParam.h"
#include "TweakableParam.h"

namespace Plinth {

namespace {

using namespace Vornak;

PNamespace* global() { return &PNamespace::GetGlobalNamespace(); }

const PClassDescriptor* base() { return &getClassDescriptorFor<PBase>(); }

PClassDescriptorWithoutDefaultConstructor<BoolParam> sBoolParamClass(global(), "BoolParam", sizeof(BoolParam),
                                                                    alignof(BoolParam), base(),
                                                                    parentOffsetOf<BoolParam, PBase>());
PClassDescriptorWithoutDefaultConstructor<FloatParam> sFloatParamClass(global(), "FloatParam", sizeof(FloatParam),
                                                                      alignof(FloatParam), base(),
                                                                      parentOffsetOf<FloatParam, PBase>());
PClassDescriptorWithoutDefaultConstructor<Point3Param> sPoint3ParamClass(global(), "Point3Param",
                                                                        sizeof(Point3Param), alignof(Point3Param),
                                                                        base(),
                                                                        parentOffsetOf<Point3Param, PBase>());
PClassDescriptorWithoutDefaultConstructor<Ray3Param> sRay3ParamClass(global(), "Ray3Param", sizeof(Ray3Param),
                                                                    alignof(Ray3Param), base(),
                                                                    parentOffsetOf<Ray3Param, PBase>());
PClassDescriptorWithoutDefaultConstructor<Vector3Param> sVector3ParamClass(global(), "Vector3Param",
                                                                          sizeof(Vector3Param), alignof(Vector3Param),
                                                                          base(),
                                                                          parentOffsetOf<Vector3Param, PBase>());
PClassDescriptorConcrete<Interval> sIntervalClass(global(), "Interval", sizeof(Interval), alignof(Interval),
                                                  base(), parentOffsetOf<Interval, PBase>());

// The alignment of the abstract base is the class's stored one, wider than its members need.
PClassDescriptorAbstract<TimedParam> sTimedParamClass(global(), "TimedParam", sizeof(TimedParam), 16,
                                                      base(), parentOffsetOf<TimedParam, PBase>());
PClassDescriptorWithoutDefaultConstructor<TimedBoolParam> sTimedBoolParamClass(
    global(), "TimedBoolParam", sizeof(TimedBoolParam), alignof(TimedBoolParam), &sTimedParamClass,
    parentOffsetOf<TimedBoolParam, TimedParam>());
PClassDescriptorConcrete<TimedLinearFloatParam> sTimedLinearFloatParamClass(
    global(), "TimedLinearFloatParam", sizeof(TimedLinearFloatParam), alignof(TimedLinearFloatParam),
    &sTimedParamClass, parentOffsetOf<TimedLinearFloatParam, TimedParam>());
PClassDescriptorConcrete<TimedSineFloatParam> sTimedSineFloatParamClass(
    global(), "TimedSineFloatParam", sizeof(TimedSineFloatParam), alignof(TimedSineFloatParam), &sTimedParamClass,
    parentOffsetOf<TimedSineFloatParam, TimedParam>());

PClassDescriptorConcrete<RawDataBlock> sRawDataBlockClass(global(), "RawDataBlock", sizeof(RawDataBlock),
                                                          alignof(RawDataBlock), base(),
                                                          parentOffsetOf<RawDataBlock, PBase>());

// Stored alignment 16, as for the timed parameters' base.
PClassDescriptorAbstract<ClusterFixupMarker> sClusterFixupMarkerClass(global(), "ClusterFixupMarker",
                                                                      sizeof(ClusterFixupMarker), 16, base(),
                                                                      parentOffsetOf<ClusterFixupMarker, PBase>());
PClassDescriptorConcrete<ClassDescriptorCollection> sClassDescriptorCollectionClass(
    global(), "ClassDescriptorCollection", sizeof(ClassDescriptorCollection), alignof(ClassDescriptorCollection),
    base(), parentOffsetOf<ClassDescriptorCollection, PBase>());

// A class without members of its own only enters the registry and its namespace.
void registerWithoutMembers(PClassDescriptor& descriptor)
{
    PType::registerType(&descriptor);
    descriptor.addToNamespace();
}

} // namespace

PClassDescriptor& PClassDescriptorSource<BoolParam>::get() { return sBoolParamClass; }
PClassDescriptor& PClassDescriptorSource<FloatParam>::get() { return sFloatParamClass; }
PClassDescriptor& PClassDescriptorSource<Point3Param>::get() { return sPoint3ParamClass; }
PClassDescriptor& PClassDescriptorSource<Ray3Param>::get() { return sRay3ParamClass; }
PClassDescriptor& PClassDescriptorSource<Vector3Param>::get() { return sVector3ParamClass; }
PClassDescriptor& PClassDescriptorSource<Interval>::get() { return sIntervalClass; }
PClassDescriptor& PClassDescriptorSource<TimedParam>::get() { return sTimedParamClass; }
PClassDescriptor& PClassDescriptorSource<TimedBoolParam>::get() { return sTimedBoolParamClass; }
PClassDescriptor& PClassDescriptorSource<TimedLinearFloatParam>::get() { return sTimedLinearFloatParamClass; }
PClassDescriptor& PClassDescriptorSource<TimedSineFloatParam>::get() { return sTimedSineFloatParamClass; }
PClassDescriptor& PClassDescriptorSource<RawDataBlock>::get() { return sRawDataBlockClass; }
PClassDescriptor& PClassDescriptorSource<ClusterFixupMarker>::get() { return sClusterFixupMarkerClass; }
PClassDescriptor& PClassDescriptorSource<ClassDescriptorCollection>::get() { return sClassDescriptorCollectionClass; }

} // namespace Plinth

namespace Vornak {

using Plinth::getTypeFor;
using Plinth::memberOffsetOf;
using Plinth::PClassDataMember;
using Plinth::PType;

void BoolParam::reflectRegister()
{
    PType::registerType(&Plinth::sBoolParamClass);
    static PClassDataMember value(&Plinth::sBoolParamClass, getTypeFor<bool>(), "mValue",
                                  memberOffsetOf(&BoolParam::mValue), PClassDataMember::IsPointer);
    Plinth::sBoolParamClass.addToNamespace();
}

void FloatParam::reflectRegister()
{
    PType::registerType(&Plinth::sFloatParamClass);
    static PClassDataMember value(&Plinth::sFloatParamClass, getTypeFor<float>(), "mValue",
                                  memberOffsetOf(&FloatParam::mValue), PClassDataMember::IsPointer);
    static PClassDataMember minBounds(&Plinth::sFloatParamClass, getTypeFor<float>(), "mMinBounds",
                                      memberOffsetOf(&FloatParam::mMinBounds), 0);
    static PClassDataMember maxBounds(&Plinth::sFloatParamClass, getTypeFor<float>(), "mMaxBounds",
                                      memberOffsetOf(&FloatParam::mMaxBounds), 0);
    Plinth::sFloatParamClass.addToNamespace();
}

void Point3Param::reflectRegister() { Plinth::registerWithoutMembers(Plinth::sPoint3ParamClass); }

void Ray3Param::reflectRegister() { Plinth::registerWithoutMembers(Plinth::sRay3ParamClass); }

void Vector3Param::reflectRegister() { Plinth::registerWithoutMembers(Plinth::sVector3ParamClass); }

void Interval::reflectRegister()
{
    PType::registerType(&Plinth::sIntervalClass);
    static PClassDataMember start(&Plinth::sIntervalClass, getTypeFor<float>(), "mStart",
                                  memberOffsetOf(&Interval::mStart), 0);
    static PClassDataMember end(&Plinth::sIntervalClass, getTypeFor<float>(), "mEnd", memberOffsetOf(&Interval::mEnd),
                                0);
    Plinth::sIntervalClass.addToNamespace();
}

void TimedParam::reflectRegister() { Plinth::registerWithoutMembers(Plinth::sTimedParamClass); }

void TimedBoolParam::reflectRegister()
{
    auto& owner = Plinth::sTimedBoolParamClass;
    PType::registerType(&owner);
    static PClassDataMember targetValue(&owner, getTypeFor<bool>(), "mTargetValue",
                                        memberOffsetOf(&TimedBoolParam::mTargetValue), 0);
    static PClassDataMember param(&owner, &Plinth::sBoolParamClass, "mParam", memberOffsetOf(&TimedBoolParam::mParam),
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
    auto& owner = Plinth::sTimedLinearFloatParamClass;
    PType::registerType(&owner);
    static PClassDataMember startingValue(&owner, getTypeFor<float>(), "mStartingValue",
                                          memberOffsetOf(&TimedLinearFloatParam::mStartingValue), 0);
    static PClassDataMember interval(&owner, getTypeFor<float>(), "mInterval",
                                     memberOffsetOf(&TimedLinearFloatParam::mInterval), 0);
    static PClassDataMember param(&owner, &Plinth::sFloatParamClass, "mParam",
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
    auto& owner = Plinth::sTimedSineFloatParamClass;
    PType::registerType(&owner);
    static PClassDataMember param(&owner, &Plinth::sFloatParamClass, "mParam",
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
    auto& owner = Plinth::sRawDataBlockClass;
    PType::registerType(&owner);
    // The first registration to name the byte-array container names it.
    Plinth::PClassDescriptor& dataClass =
        Plinth::getClassDescriptorFor<Plinth::PArray<unsigned char>>("PArray<PUInt8>");
    static Plinth::PClassDataMemberPlinthArray<unsigned char> data(&owner, &dataClass, "mData",
                                                                   memberOffsetOf(&RawDataBlock::mData), 1);
    owner.addToNamespace();
}

void ClusterFixupMarker::reflectRegister() { Plinth::registerWithoutMembers(Plinth::sClusterFixupMarkerClass); }

void ClassDescriptorCollection::reflectRegister()
{
    auto& owner = Plinth::sClassDescriptorCollectionClass;
    PType::registerType(&owner);
    using namespace Plinth::PInternal::PCallerImplementation::PCallerImplementation1;
    static Plinth::PClassMethodWithCaller<
        PMethodCallerConcrete<ClassDescriptorCollection, void, const Plinth::PClassDescriptor&>>
        addCD(&owner, "addCD");
    static const bool bound = (addCD.registerAsMethod(&ClassDescriptorCollection::addCD, 0), true);
    (void)bound;
    owner.addToNamespace();
}

bool registerBaseClasses()
{
    // Registration order; Point3Param is not among the classes this layer registers.
    constexpr Plinth::PClassDescriptor& (*Classes[])() = {
        &Plinth::PClassDescriptorSource<BoolParam>::get,
        &Plinth::PClassDescriptorSource<FloatParam>::get,
        &Plinth::PClassDescriptorSource<Vector3Param>::get,
        &Plinth::PClassDescriptorSource<Ray3Param>::get,
        &Plinth::PClassDescriptorSource<TimedParam>::get,
        &Plinth::PClassDescriptorSource<TimedBoolParam>::get,
        &Plinth::PClassDescriptorSource<TimedLinearFloatParam>::get,
        &Plinth::PClassDescriptorSource<TimedSineFloatParam>::get,
        &Plinth::PClassDescriptorSource<Interval>::get,
        &Plinth::PClassDescriptorSource<ClusterFixupMarker>::get,
        &Plinth::PClassDescriptorSource<ClassDescriptorCollection>::get,
    };
    for (auto* descriptorOf : Classes)
        descriptorOf().registerClass();
    const Plinth::PClassDescriptor& last = Plinth::sClassDescriptorCollectionClass;
    return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(last.getName()) == &last;
}

} // namespace Vornak
