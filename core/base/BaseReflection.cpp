// The reflection unit of the engine base's own classes: their descriptors, built in this order
// (it fixes their class indices), and their registration hooks. Handles and timed parameters are
// stored in clusters with their members; a handle's target is a pointer member that the cluster
// reader fixes up.
#include "base/BaseClassRegistration.h"
#include "base/ClassDescriptorCollection.h"
#include "base/ClusterFixupMarker.h"
#include "base/Interval.h"
#include "base/RawDataBlock.h"
#include "base/TimedParam.h"
#include "base/TweakableParam.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Vornak {

using Plinth::bindMember;
using Plinth::PBase;
using Plinth::PClassDescriptor;
using Plinth::PClassDescriptorAbstract;
using Plinth::PClassDescriptorWithoutDefaultConstructor;
using Plinth::PCompiledClassDescriptor;
using Plinth::PType;

namespace {

// Short form for a parameter class that derives directly from PBase and has no default
// constructor.
template <class T>
using Handle = PCompiledClassDescriptor<T, PBase, PClassDescriptorWithoutDefaultConstructor>;

} // namespace

// A new descriptor placed between existing ones would shift the class indices of those after it.
// The string is the name the descriptor carries, and registerBaseClasses looks its last class up
// by such a name.
PLINTH_CLASS_DESCRIPTOR(sBoolParamClass, Handle<BoolParam>("BoolParam"));
PLINTH_CLASS_DESCRIPTOR(sFloatParamClass, Handle<FloatParam>("FloatParam"));
// Holds its place in the order even though registerBaseClasses leaves it out; removing it would
// shift the indices of the later classes.
PLINTH_CLASS_DESCRIPTOR(sPoint3ParamClass, Handle<Point3Param>("Point3Param"));
PLINTH_CLASS_DESCRIPTOR(sRay3ParamClass, Handle<Ray3Param>("Ray3Param"));
PLINTH_CLASS_DESCRIPTOR(sVector3ParamClass, Handle<Vector3Param>("Vector3Param"));
// Names the class alone and so takes the template's defaults for parent, descriptor kind and
// alignment.
PLINTH_CLASS_DESCRIPTOR(sIntervalClass, PCompiledClassDescriptor<Interval>("Interval"));

// The alignment of the abstract base is the class's stored one, wider than its members need.
PLINTH_CLASS_DESCRIPTOR(sTimedParamClass,
                        PCompiledClassDescriptor<TimedParam, PBase, PClassDescriptorAbstract, 16>("TimedParam"));
// The parent is TimedParam, whose descriptor stands above. This class is marked as having no
// default constructor, while the two timed float classes below take the default kind.
PLINTH_CLASS_DESCRIPTOR(
    sTimedBoolParamClass,
    PCompiledClassDescriptor<TimedBoolParam, TimedParam, PClassDescriptorWithoutDefaultConstructor>("TimedBoolParam"));
PLINTH_CLASS_DESCRIPTOR(sTimedLinearFloatParamClass,
                        PCompiledClassDescriptor<TimedLinearFloatParam, TimedParam>("TimedLinearFloatParam"));
PLINTH_CLASS_DESCRIPTOR(sTimedSineFloatParamClass,
                        PCompiledClassDescriptor<TimedSineFloatParam, TimedParam>("TimedSineFloatParam"));

// Like Point3Param, this class has a descriptor here but is not in the list that
// registerBaseClasses hands over.
PLINTH_CLASS_DESCRIPTOR(sRawDataBlockClass, PCompiledClassDescriptor<RawDataBlock>("RawDataBlock"));

// Stored alignment 16, as for the timed parameters' base.
PLINTH_CLASS_DESCRIPTOR(
    sClusterFixupMarkerClass,
    PCompiledClassDescriptor<ClusterFixupMarker, PBase, PClassDescriptorAbstract, 16>("ClusterFixupMarker"));
PLINTH_CLASS_DESCRIPTOR(sClassDescriptorCollectionClass,
                        PCompiledClassDescriptor<ClassDescriptorCollection>("ClassDescriptorCollection"));

// Runs as the class's registration hook. The quoted name and the member pointer are separate
// template arguments, so renaming the C++ member does not change the reflected name; the string
// has to be edited as well.
void BoolParam::reflectRegister()
{
    bindMember<"mValue", &BoolParam::mValue>(sBoolParamClass);
}

void FloatParam::reflectRegister()
{
    // The bounds are reflected next to the value as plain members; binding them does not clamp
    // anything.
    bindMember<"mValue", &FloatParam::mValue>(sFloatParamClass);
    bindMember<"mMinBounds", &FloatParam::mMinBounds>(sFloatParamClass);
    bindMember<"mMaxBounds", &FloatParam::mMaxBounds>(sFloatParamClass);
}

void Interval::reflectRegister()
{
    bindMember<"mStart", &Interval::mStart>(sIntervalClass);
    bindMember<"mEnd", &Interval::mEnd>(sIntervalClass);
}

// The members that the timed classes have in common by name, mParam, mTimeAccumulator_s and
// mEnabled, are bound on each concrete class's own descriptor and not on TimedParam's. A change to
// one of them therefore has to be repeated in the three hooks.
void TimedBoolParam::reflectRegister()
{
    // The binds below go through this one reference. When copying a hook for another class, change
    // it first, or the members land on the wrong descriptor.
    auto& owner = sTimedBoolParamClass;
    bindMember<"mTargetValue", &TimedBoolParam::mTargetValue>(owner);
    bindMember<"mParam", &TimedBoolParam::mParam>(owner);
    bindMember<"mTimeAccumulator_s", &TimedBoolParam::mTimeAccumulator_s>(owner);
    bindMember<"mDuration_s", &TimedBoolParam::mDuration_s>(owner);
    bindMember<"mEnabled", &TimedBoolParam::mEnabled>(owner);
}

void TimedLinearFloatParam::reflectRegister()
{
    // Differs from the bool version in having a starting value and an interval in place of a
    // target value.
    auto& owner = sTimedLinearFloatParamClass;
    bindMember<"mStartingValue", &TimedLinearFloatParam::mStartingValue>(owner);
    bindMember<"mInterval", &TimedLinearFloatParam::mInterval>(owner);
    bindMember<"mParam", &TimedLinearFloatParam::mParam>(owner);
    bindMember<"mTimeAccumulator_s", &TimedLinearFloatParam::mTimeAccumulator_s>(owner);
    bindMember<"mDuration_s", &TimedLinearFloatParam::mDuration_s>(owner);
    bindMember<"mEnabled", &TimedLinearFloatParam::mEnabled>(owner);
}

void TimedSineFloatParam::reflectRegister()
{
    // Has a period, an amplitude and an offset where the other two timed classes have a duration.
    auto& owner = sTimedSineFloatParamClass;
    bindMember<"mParam", &TimedSineFloatParam::mParam>(owner);
    bindMember<"mTimeAccumulator_s", &TimedSineFloatParam::mTimeAccumulator_s>(owner);
    bindMember<"mPeriod_s", &TimedSineFloatParam::mPeriod_s>(owner);
    bindMember<"mAmplitude", &TimedSineFloatParam::mAmplitude>(owner);
    bindMember<"mOffset", &TimedSineFloatParam::mOffset>(owner);
    bindMember<"mEnabled", &TimedSineFloatParam::mEnabled>(owner);
}

void RawDataBlock::reflectRegister()
{
    auto& owner = sRawDataBlockClass;
    // The first registration to name the byte-array container names it.
    Plinth::getClassDescriptorFor<Plinth::PArray<unsigned char>>("PArray<PUInt8>");
    // Stays after the call above, so that the container's name is settled before the member is
    // bound.
    bindMember<"mData", &RawDataBlock::mData>(owner);
}

void ClassDescriptorCollection::reflectRegister()
{
    auto& owner = sClassDescriptorCollectionClass;
    // A static's initialiser runs on the first call only, so running the hook again does not bind
    // the method twice. The comma expression discards the result of the bind and gives the static
    // its value, true.
    [[maybe_unused]] static const bool bound =
        (Plinth::bindMethod<"addCD", &ClassDescriptorCollection::addCD>(owner), true);
}

bool registerBaseClasses()
{
    // Registered in this order, parents first; Point3Param is not among the classes this layer registers.
    constexpr Plinth::PClassRegistration CodeClasses[] = {
        Plinth::registration<BoolParam>,
        Plinth::registration<FloatParam>,
        Plinth::registration<Vector3Param>,
        Plinth::registration<Ray3Param>,
        Plinth::registration<TimedParam>,
        Plinth::registration<TimedBoolParam>,
        Plinth::registration<TimedLinearFloatParam>,
        Plinth::registration<TimedSineFloatParam>,
        Plinth::registration<Interval>,
        Plinth::registration<ClusterFixupMarker>,
        Plinth::registration<ClassDescriptorCollection>,
    };
    Plinth::registerClasses(CodeClasses);
    // Must name the final entry of the list above: if a class is added at the end, change this
    // too, or the check no longer covers the whole run.
    const Plinth::PClassDescriptor& last = sClassDescriptorCollectionClass;
    // Compares addresses, so a different descriptor found under the same name also gives false.
    // The earlier entries are not checked one by one.
    return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(last.getName()) == &last;
}

} // namespace Vornak
