/*
 * Makes the player animation set from a short description: a simple procedural clip for every clip
 * name in the game's catalogues, a reference pose and the skeleton, and, as a separate build, a
 * mesh whose points stand for the poses of a reaching node. The description is first read and
 * checked in full, then the clips are planned by name, and only then are clip objects made and
 * filled. After reading, bones are known by their index in the description's list, which is also
 * the joint index of the channels and of the skeleton mesh, so that order must stay the same
 * throughout. The objects come from batches sized from the plans beforehand, so the counting and
 * the making of channels must agree. A refusal is recorded in the source and travels up as false.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <span>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "base/BaseClassRegistration.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/animation/SkeletalAnimationFixupMarker.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PAnimation;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr uint32_t kMostBones = 256;
// Far below 65536, so that a point's index fits the 16-bit indices of the pose mesh.
constexpr uint32_t kMostPoints = 1024;
// The amounts of the clips' motion step through this many variations.
constexpr uint32_t kVariations = 7;

struct Bone {
    std::string name;
    // Index into the same list, lower than the bone's own; -1 for the root.
    int32_t parent;
    // The rest translation, used both for the reference pose's keys and for the skeleton mesh's
    // default pose.
    float at[3];
};

// A bone the description names, and how far it moves.
struct Mover {
    uint32_t bone = 0;
    // Already in the unit the clips are computed in: readMover has applied its scale.
    float amount = 0.0f;
};

// A bone turned about one of its axes, by an angle (radians) at each of its kind's keys.
struct Turn {
    uint32_t bone = 0;
    // 0, 1 or 2 for x, y or z; it picks the quaternion's component directly in turnsAbout.
    uint32_t axis = 0;
    std::vector<float> angles;
};

// How the clips of one kind move: turns and a drop of one bone (metres), both at keys spread evenly
// over the clip. A clip is of the first kind one of whose words its name holds; the last kind, with
// no words, takes the rest.
struct MotionKind {
    std::vector<std::string> words;
    // 0 until the kind's first list is read, which fixes it; then 2 to kMostKeys, and every list
    // of the kind has this length.
    uint32_t keys = 0;
    std::vector<Turn> turns;
    // The bone that drops; how far it does so at each key is in depths.
    Mover drop;
    // Empty when the kind has no drop. A positive depth moves the bone down the z axis.
    std::vector<float> depths;
};

// Where the clips played in one place stand the character: a bone moved by `at` for the whole of
// every clip whose name holds one of `words` and none of `except`.
struct Placement {
    std::vector<std::string> words;
    std::vector<std::string> except;
    uint32_t bone = 0;
    float at[3] = {0.0f, 0.0f, 0.0f};
};

struct StandIns {
    std::vector<Bone> bones;
    // The length of clips that have no fixed one, unless a late event stretches them; also the
    // length of the reference pose.
    float length_s = 0.0f;
    // How long such a clip goes on, at least, after its last event.
    float eventTail_s = 0.0f;
    std::vector<MotionKind> kinds;
    Mover reach;   // radians
    Placement box;
};

// One clip to make: its length, its kind and variation (catalogue order), whether it is played in
// the box, or, for a pose of a reaching node, its place in the set from 0 to 1.
struct ClipPlan {
    std::string name;
    float length_s;
    uint32_t kind;
    // 0 to kVariations - 1; variationScale turns it into the share of the kind's motion the clip
    // shows.
    uint32_t variation;
    bool inBox;
    bool reaching;
    // 0 turns the reaching bone by minus the described angle, 0.5 leaves it unturned and 1 turns
    // it by the full angle.
    float reach01;
};

// The index of the first bone with this exact name, or -1.
int32_t findBone(const std::vector<Bone>& bones, const std::string& name)
{
    for (size_t b = 0; b < bones.size(); ++b) {
        if (bones[b].name == name)
            return int32_t(b);
    }
    return -1;
}

// Bones are appended in listed order, each checked against those before it. A list of hips, then
// spine with the parent hips, gives the parents -1 and 0.
bool readSkeleton(MediaSource& source, const YAML::Node& list, std::vector<Bone>& bones)
{
    if (list.size() == 0 || list.size() > kMostBones)
        return source.refuse(list, "expected 1 to " + std::to_string(kMostBones) + " bones");
    for (const YAML::Node& entry : list) {
        Bone bone;
        if (!entry.IsMap())
            return source.refuse(entry, "a bone must be a mapping");
        if (!source.readString(entry, "bone", bone.name) || !source.readFloats(entry, "at", bone.at))
            return false;
        // The rest of the description names bones, and a lookup stops at the first match, so a
        // second bone of the same name could not be reached.
        if (findBone(bones, bone.name) >= 0)
            return source.refuse(entry["bone"], "the bone \"" + bone.name + "\" is listed twice");
        bone.parent = -1;
        if (const YAML::Node parent = entry["parent"]) {
            // The search sees just the bones read so far, so a bone that names itself or a later
            // one is refused. Parents therefore come before their children, no cycle can form, and
            // the first bone cannot have a parent.
            bone.parent = parent.IsScalar() ? findBone(bones, parent.Scalar()) : -1;
            if (bone.parent < 0)
                return source.refuse(parent, "the parent must be a bone listed before");
        } else if (!bones.empty()) {
            return source.refuse(entry, "only the first bone is the root: give this one a parent");
        }
        bones.push_back(std::move(bone));
    }
    return true;
}

// Resolves the name under "bone" to its index. The out value is left alone on a refusal.
bool readBone(MediaSource& source, const YAML::Node& map, const std::vector<Bone>& bones, uint32_t& out)
{
    std::string bone;
    if (!source.readString(map, "bone", bone))
        return false;
    const int32_t index = findBone(bones, bone);
    if (index < 0)
        return source.refuse(map["bone"], "the skeleton has no bone \"" + bone + "\"");
    out = uint32_t(index);
    return true;
}

// The limit applies to the number as described and the scale comes after it: an angle of 90 is
// checked against 180, then stored as about 1.571 radians.
bool readMover(MediaSource& source, const YAML::Node& map, const char* key, const char* amountKey, float most,
               float scale, const std::vector<Bone>& bones, Mover& mover)
{
    YAML::Node description;
    float amount;
    if (!source.readMap(map, key, description) || !readBone(source, description, bones, mover.bone) ||
        !source.readFloat(description, amountKey, 0.0f, most, amount))
        return false;
    mover.amount = amount * scale;
    return true;
}

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
constexpr uint32_t kMostKeys = 16;

// The key values of `key` (one per key of the kind; the first list read fixes their count).
bool readKeys(MediaSource& source, const YAML::Node& map, const char* key, float most, float scale, uint32_t& keys,
              std::vector<float>& values)
{
    YAML::Node list;
    if (!source.readSequence(map, key, list))
        return false;
    // At least two keys, because standInClip spreads them over the clip by dividing by the count
    // less one.
    if (keys == 0 && (list.size() < 2 || list.size() > kMostKeys))
        return source.refuse(list, "expected 2 to " + std::to_string(kMostKeys) + " keys");
    // All channels of a clip share one list of key times, so every list of a kind needs the same
    // number of values.
    if (list.size() != keys && keys != 0)
        return source.refuse(list, "expected " + std::to_string(keys) + " keys, as the kind's first list");
    keys = uint32_t(list.size());
    values.resize(keys);
    for (uint32_t k = 0; k < keys; ++k) {
        // The comparison is written negated so that a NaN, which fails every comparison, is
        // refused as well. The limit is checked before the scale is applied.
        if (!list[k].IsScalar() || !YAML::convert<float>::decode(list[k], values[k]) || !(std::fabs(values[k]) <= most))
            return source.refuse(list[k], "expected a number from -" + std::to_string(int(most)) + " to " +
                                              std::to_string(int(most)));
        values[k] *= scale;
    }
    return true;
}

// The parts of clip names listed under `key`.
bool readWords(MediaSource& source, const YAML::Node& map, const char* key, std::vector<std::string>& out)
{
    YAML::Node words;
    if (!source.readSequence(map, key, words))
        return false;
    for (const YAML::Node& word : words) {
        // An empty word would be found in every name, and so would claim every clip.
        if (!word.IsScalar() || word.Scalar().empty())
            return source.refuse(word, "a word is a name's part");
        out.push_back(word.Scalar());
    }
    return true;
}

// The turns are read before the drop, so the first turn's angles fix the key count and the depths
// have to match it.
bool readKind(MediaSource& source, const YAML::Node& entry, const std::vector<Bone>& bones, MotionKind& kind)
{
    YAML::Node turns;
    if (!entry.IsMap())
        return source.refuse(entry, "a kind must be a mapping");
    if (!readWords(source, entry, "words", kind.words) || !source.readSequence(entry, "turns", turns))
        return false;
    // With neither a turn nor a drop, the kind's key count would stay 0 and its clips would have
    // no times.
    if (turns.size() == 0)
        return source.refuse(turns, "a kind turns a bone");
    for (const YAML::Node& description : turns) {
        Turn& turn = kind.turns.emplace_back();
        if (!description.IsMap())
            return source.refuse(description, "a turn must be a mapping");
        std::string axis;
        if (!readBone(source, description, bones, turn.bone) || !source.readString(description, "axis", axis))
            return false;
        if (axis != "x" && axis != "y" && axis != "z")
            return source.refuse(description["axis"], "the axis is x, y or z");
        // The three letters follow each other, so x, y and z give 0, 1 and 2.
        turn.axis = uint32_t(axis[0] - 'x');
        if (!readKeys(source, description, "angles", 360.0f, kRadiansPerDegree, kind.keys, turn.angles))
            return false;
    }
    // The drop is optional. Its depths run from -1 to 1 metre, and a negative one raises the bone.
    if (const YAML::Node drop = entry["drop"]) {
        if (!drop.IsMap())
            return source.refuse(drop, "a drop must be a mapping");
        if (!readBone(source, drop, bones, kind.drop.bone) ||
            !readKeys(source, drop, "depths", 1.0f, 1.0f, kind.keys, kind.depths))
            return false;
    }
    return true;
}

bool readKinds(MediaSource& source, const YAML::Node& description, const std::vector<Bone>& bones,
               std::vector<MotionKind>& kinds)
{
    YAML::Node list;
    if (!source.readSequence(description, "kinds", list))
        return false;
    if (list.size() == 0)
        return source.refuse(list, "expected the kinds of motion");
    for (const YAML::Node& entry : list) {
        if (!readKind(source, entry, bones, kinds.emplace_back()))
            return false;
    }
    // kindOf falls back to the last kind without looking at its words, so words given here would
    // have no effect.
    if (!kinds.back().words.empty())
        return source.refuse(list[list.size() - 1], "the last kind, with no words, takes every other clip");
    return true;
}

// A placement moves its bone a few metres at most.
constexpr float kMostPlacement_m = 5.0f;

bool readPlacement(MediaSource& source, const YAML::Node& description, const char* key,
                   const std::vector<Bone>& bones, Placement& placement)
{
    YAML::Node map;
    if (!source.readMap(description, key, map) || !readWords(source, map, "words", placement.words) ||
        !readWords(source, map, "except", placement.except) || !readBone(source, map, bones, placement.bone) ||
        !source.readFloats(map, "at", placement.at))
        return false;
    for (float metres : placement.at) {
        // The limit holds for each axis by itself, so a diagonal move can reach about 8.7 m. The
        // negated comparison refuses NaN too.
        if (!(std::fabs(metres) <= kMostPlacement_m))
            return source.refuse(map["at"], "a placement moves its bone " + std::to_string(int(kMostPlacement_m)) +
                                                " m at most");
    }
    return true;
}

// The skeleton comes first because the kinds, the reach and the box all name its bones. The chain
// stops at the first refusal, so the source keeps the message of the part that failed.
bool readStandIns(MediaSource& source, const YAML::Node& description, StandIns& standIns)
{
    YAML::Node skeleton;
    return source.readSequence(description, "skeleton", skeleton) && readSkeleton(source, skeleton, standIns.bones) &&
           source.readFloat(description, "length", 0.01f, 60.0f, standIns.length_s) &&
           source.readFloat(description, "eventTail", 0.0f, 60.0f, standIns.eventTail_s) &&
           readKinds(source, description, standIns.bones, standIns.kinds) &&
           readMover(source, description, "reach", "angle", 180.0f, kRadiansPerDegree, standIns.bones,
                     standIns.reach) &&
           readPlacement(source, description, "box", standIns.bones, standIns.box);
}

// True when some word occurs anywhere in the name, with case mattering. An empty list gives false,
// which lets an empty "except" exclude nothing.
bool holdsAny(std::string_view name, const std::vector<std::string>& words)
{
    return std::any_of(words.begin(), words.end(),
                       [name](const std::string& word) { return name.find(word) != std::string_view::npos; });
}

bool isPlayedAt(const Placement& placement, std::string_view name)
{
    return holdsAny(name, placement.words) && !holdsAny(name, placement.except);
}

// The first match wins, so a kind with a narrower word must be listed before one with a broader
// word: with "Run" ahead of "RunThrow", a clip named RunThrow gets the "Run" kind. There must be
// at least one kind, which readKinds ensures; with none, the fallback index would wrap around.
uint32_t kindOf(const StandIns& standIns, std::string_view name)
{
    for (uint32_t k = 0; k + 1 < standIns.kinds.size(); ++k) {
        if (holdsAny(name, standIns.kinds[k].words))
            return k;
    }
    return uint32_t(standIns.kinds.size() - 1);
}

// Every clip the catalogues name, once, in catalogue order: a fixed length where the trees fix one,
// else the description's, stretched past the last event.
bool planClips(MediaSource& source, const YAML::Node& description, const StandIns& standIns,
               std::vector<ClipPlan>& plans)
{
    // Gathered over all catalogues before any clip is planned, so an event counts even if it is
    // listed in another catalogue than its clip.
    std::map<std::string, float, std::less<>> lastEvent_s;
    for (const Vornak::dov::ClipCatalogue* catalogue : Vornak::dov::allCatalogues()) {
        for (const Vornak::dov::CatalogueEvent& event : catalogue->events) {
            float& last = lastEvent_s[std::string(event.clip)];
            last = std::max(last, event.time_s);
        }
    }
    // Clip name to its index in plans.
    std::map<std::string, size_t, std::less<>> planned;
    auto plan = [&](std::string name, float fixed_s, bool reaching, float reach01) {
        float length_s = fixed_s;
        if (length_s == Vornak::dov::kNoFixedLength) {
            length_s = standIns.length_s;
            // With a length of 1 s and a tail of 0.25 s, a last event at 2 s stretches the clip to
            // 2.25 s, while one at 0.5 s asks for 0.75 s and leaves it at 1 s.
            if (const auto event = lastEvent_s.find(name); event != lastEvent_s.end())
                length_s = std::max(length_s, event->second + standIns.eventTail_s);
        }
        // A name met again adds nothing if its length is the same, and the first plan stands, with
        // its reach. Two different lengths cannot both be met by one clip, so they are refused.
        if (const auto known = planned.find(name); known != planned.end())
            return plans[known->second].length_s == length_s ||
                   source.refuse(description, "the clip \"" + name + "\" is given two lengths");
        planned.emplace(name, plans.size());
        // Taken from the place in the plan: the clips at places 0 to 6 get variations 0 to 6, and
        // the one at place 7 starts again at 0.
        const uint32_t variation = uint32_t(plans.size() % kVariations);
        const uint32_t kind = kindOf(standIns, name);
        // A reaching pose is left out of the box whatever its name, since it holds a single
        // rotation channel and no translation.
        const bool inBox = !reaching && isPlayedAt(standIns.box, name);
        // The name is moved away here, so everything that looks at it has to come before.
        plans.push_back({std::move(name), length_s, kind, variation, inBox, reaching, reach01});
        return true;
    };
    for (const Vornak::dov::ClipCatalogue* catalogue : Vornak::dov::allCatalogues()) {
        for (const Vornak::dov::CatalogueClip& clip : catalogue->clips) {
            if (!plan(std::string(clip.name), clip.length_s, false, 0.0f))
                return false;
        }
        for (const Vornak::dov::CatalogueClipRun& run : catalogue->runs) {
            const bool reaching = !run.poseMesh.empty();
            for (int32_t k = 1; k <= run.count; ++k) {
                // Spreads the poses evenly: a run of 5 gives 0, 0.25, 0.5, 0.75 and 1. A single
                // pose takes the middle, which also avoids dividing by zero.
                const float reach01 = run.count > 1 ? float(k - 1) / float(run.count - 1) : 0.5f;
                if (!plan(Vornak::dov::runClipName(run, k), run.length_s, reaching, reach01))
                    return false;
            }
        }
    }
    return true;
}

// Objects of one class made as one list and handed out in turn: the writer saves a few long lists
// far faster than thousands of short ones.
template <class T>
class Batch {
public:
    // On failure nothing is left to hand out, so next returns null from then on.
    bool make(MediaCluster& cluster, uint32_t count)
    {
        m_next = cluster.create<T>(count);
        m_left = m_next ? count : 0;
        return m_next != nullptr;
    }
    // Null once the batch is used up: asking for more objects than were counted shows as a failed
    // clip, not as a write past the list.
    T* next()
    {
        if (m_left == 0)
            return nullptr;
        --m_left;
        return m_next++;
    }

private:
    // Points into the list the cluster made; the batch does not free it.
    T* m_next = nullptr;
    uint32_t m_left = 0;
};

// The objects of every clip of the set.
struct ClipObjects {
    Batch<PAnimationClip> clips;
    // One for each clip, shared by all of the clip's channels.
    Batch<PAnimationChannelTimes> times;
    Batch<PAnimationChannel> channels;
};

// A keyed channel on joint `bone` of the mesh instance the tree binds.
PAnimationChannel* keyed(ClipObjects& objects, PAnimationChannelTimes& times, PAnimationKeyType type, uint32_t bone,
                         const std::vector<float>& values)
{
    PAnimationKeyDataType& keyType = PAnimationKeyDataType::get(type);
    PAnimationChannel* channel = objects.channels.next();
    // The key count follows from the number of floats: with four to a key, eight values make two
    // keys. It must equal the count in the shared times.
    if (!channel || channel->setKeyTypeAndCount(&keyType, uint32_t(values.size() / keyType.getFloatsPerKey())) != PE_OK)
        return nullptr;
    channel->setTimes(&times);
    channel->m_interp = int32_t(type == PAnimationKeyType::Rotation ? PAnimationInterpolation::Quaternion
                                                                    : PAnimationInterpolation::Linear);
    std::copy(values.begin(), values.end(), channel->m_valueKeys.getElements());
    // The bone's index selects the joint in the pose array, which is why channels and skeleton
    // must use the same bone order.
    if (channel->setDataMemberTarget(&getClassDescriptorFor<PRendering::PMeshInstance>(), nullptr, "m_currentPose",
                                     bone) != PE_OK)
        return nullptr;
    return channel;
}

// Takes the next times object of the batch and fills it; the keys are seconds from the clip's
// start, in rising order.
PAnimationChannelTimes* timesOf(ClipObjects& objects, const std::vector<float>& keys)
{
    PAnimationChannelTimes* times = objects.times.next();
    if (!times || times->setKeyCount(uint32_t(keys.size())) != PE_OK)
        return nullptr;
    std::copy(keys.begin(), keys.end(), times->m_timeKeys.getElements());
    return times;
}

PAnimationClip* clipOf(ClipObjects& objects, const std::string& name, const std::vector<PAnimationChannel*>& channels)
{
    PAnimationClip* clip = objects.clips.next();
    if (!clip || clip->setAnimationChannelCount(uint32_t(channels.size())) != PE_OK)
        return nullptr;
    clip->setName(name.c_str());
    for (size_t c = 0; c < channels.size(); ++c) {
        // Callers pass on the results of keyed unchecked, so a channel that could not be made is
        // caught here and fails the whole clip.
        if (!channels[c] || clip->setAnimationChannel(uint32_t(c), channels[c]) != PE_OK)
            return nullptr;
    }
    return clip;
}

// Quaternions (x, y, z, w) of turns about one axis.
std::vector<float> turnsAbout(uint32_t axis, std::span<const float> angles, float scale)
{
    std::vector<float> values;
    for (float angle : angles) {
        // A quaternion holds the sine and cosine of half the angle: 90 degrees about z gives (0,
        // 0, 0.707, 0.707). The scale is applied to the angle and not to the components, so the
        // result keeps unit length.
        float quaternion[4] = {0.0f, 0.0f, 0.0f, std::cos(angle * scale / 2.0f)};
        quaternion[axis] = std::sin(angle * scale / 2.0f);
        values.insert(values.end(), quaternion, quaternion + 4);
    }
    return values;
}

// Every bone at its rest offset, unturned, for the described length.
PAnimationClip* referencePose(ClipObjects& objects, const StandIns& standIns)
{
    PAnimationChannelTimes* times = timesOf(objects, {0.0f, standIns.length_s});
    if (!times)
        return nullptr;
    std::vector<PAnimationChannel*> channels;
    // One zero angle for each of the two keys. They become identity quaternions, for which the
    // choice of axis makes no difference.
    const float still[] = {0.0f, 0.0f};
    for (size_t b = 0; b < standIns.bones.size(); ++b) {
        const float* at = standIns.bones[b].at;
        // Each bone takes two channels here, translation and rotation, which buildAnimationSet
        // counts as twice the number of bones.
        channels.push_back(keyed(objects, *times, PAnimationKeyType::Translation, uint32_t(b),
                                 {at[0], at[1], at[2], 0.0f, at[0], at[1], at[2], 0.0f}));
        channels.push_back(keyed(objects, *times, PAnimationKeyType::Rotation, uint32_t(b), turnsAbout(2, still, 1.0f)));
    }
    return clipOf(objects, std::string(Vornak::dov::kReferencePoseClipName), channels);
}

// The bones a clip moves, each by its offset (x, y, z, 0) at every key of its kind: the kind's drop,
// scaled as its turns are, and the box's placement, whole.
std::map<uint32_t, std::vector<float>> movedBones(const StandIns& standIns, const ClipPlan& plan, float scale)
{
    const MotionKind& kind = standIns.kinds[plan.kind];
    std::map<uint32_t, std::vector<float>> moved;
    // Adds to what is already there, so a bone that both drops and is placed in the box gets one
    // channel with the sum of the two.
    const auto move = [&](uint32_t bone, uint32_t key, float x, float y, float z) {
        std::vector<float>& values = moved[bone];
        // Fills with zeros on the bone's first use and changes nothing afterwards. The fourth
        // float of each key stays 0.
        values.resize(4 * kind.keys, 0.0f);
        values[4 * key] += x;
        values[4 * key + 1] += y;
        values[4 * key + 2] += z;
    };
    // A depth of 0.2 m at a scale of 0.85 becomes an offset of -0.17 along z.
    for (uint32_t k = 0; k < kind.depths.size(); ++k)
        move(kind.drop.bone, k, 0.0f, 0.0f, -kind.depths[k] * scale);
    // The same offset at every key, so the placement lasts for the whole clip and does not vary
    // with the clip's variation.
    if (plan.inBox) {
        for (uint32_t k = 0; k < kind.keys; ++k)
            move(standIns.box.bone, k, standIns.box.at[0], standIns.box.at[1], standIns.box.at[2]);
    }
    return moved;
}

// The amounts of variation v of kVariations: from 70% to the whole, so that clips of one kind differ.
float variationScale(const ClipPlan& plan) { return 0.7f + 0.3f * float(plan.variation) / float(kVariations - 1); }

// A reaching pose holds one channel; every other clip a channel per turn of its kind, and one per
// bone it moves.
uint32_t channelCount(const StandIns& standIns, const ClipPlan& plan)
{
    if (plan.reaching)
        return 1;
    // The scale changes the offsets but not which bones are moved, so any value gives the right
    // count. This must stay in step with the channels standInClip makes.
    return uint32_t(standIns.kinds[plan.kind].turns.size() + movedBones(standIns, plan, 1.0f).size());
}

PAnimationClip* standInClip(ClipObjects& objects, const StandIns& standIns, const ClipPlan& plan)
{
    if (plan.reaching) {
        PAnimationChannelTimes* times = timesOf(objects, {0.0f, plan.length_s});
        if (!times)
            return nullptr;
        // Maps 0 to 1 onto minus to plus the reach: with 30 degrees and five poses, the angles are
        // -30, -15, 0, 15 and 30.
        const float angle = standIns.reach.amount * (2.0f * plan.reach01 - 1.0f);
        // The same angle at the start and the end holds the pose still.
        const float angles[] = {angle, angle};
        return clipOf(objects, plan.name,
                      {keyed(objects, *times, PAnimationKeyType::Rotation, standIns.reach.bone,
                             turnsAbout(2, angles, 1.0f))});
    }
    // The kind's keys spread over the clip.
    const MotionKind& kind = standIns.kinds[plan.kind];
    // Four keys over a clip of 1.5 s fall at 0, 0.5, 1 and 1.5 s; the last one lands on the clip's
    // end.
    std::vector<float> keys(kind.keys);
    for (uint32_t k = 0; k < kind.keys; ++k)
        keys[k] = plan.length_s * float(k) / float(kind.keys - 1);
    PAnimationChannelTimes* times = timesOf(objects, keys);
    if (!times)
        return nullptr;
    // Variation 0 gives 0.7, variation 3 gives 0.85 and variation 6 the full motion.
    const float scale = variationScale(plan);
    std::vector<PAnimationChannel*> channels;
    for (const Turn& turn : kind.turns) {
        channels.push_back(keyed(objects, *times, PAnimationKeyType::Rotation, turn.bone,
                                 turnsAbout(turn.axis, turn.angles, scale)));
    }
    // The map is ordered by bone index, so these channels come out in the same order on every run.
    for (const auto& [bone, values] : movedBones(standIns, plan, scale))
        channels.push_back(keyed(objects, *times, PAnimationKeyType::Translation, bone, values));
    return clipOf(objects, plan.name, channels);
}

// The skeleton as a mesh without segments: its joints' names, parents and rest pose.
PGeometry::PMesh* skeletonMesh(MediaCluster& cluster, const std::vector<Bone>& bones)
{
    auto* mesh = cluster.create<PGeometry::PMesh>();
    const uint32_t count = uint32_t(bones.size());
    // Three parallel arrays, all indexed by bone, so each needs the full count before the loop
    // fills them.
    if (!mesh || mesh->m_defaultPose.resize(count) != PE_OK || mesh->m_matrixNames.resize(count) != PE_OK ||
        mesh->m_matrixParents.resize(count) != PE_OK)
        return nullptr;
    for (uint32_t b = 0; b < count; ++b) {
        // No rotation, in agreement with the unturned bones of the reference pose.
        Matrix4 rest = Matrix4::identity();
        rest.setTranslation(Vector3(bones[b].at[0], bones[b].at[1], bones[b].at[2]));
        mesh->m_defaultPose[b] = PMatrix4(rest);
        if (mesh->m_matrixNames[b].set(bones[b].name.c_str()) != PE_OK)
            return nullptr;
        mesh->m_matrixParents[b] = bones[b].parent;
    }
    return mesh;
}

} // namespace

// Reads and plans first, counts, makes the batches, then fills the clips in plan order and
// publishes the set and the skeleton under the names the game's catalogue header gives.
bool buildAnimationSet(MediaSource& source, MediaCluster& cluster)
{
    // The marker's classes, registered as the game registers them before it loads the set.
    if (!Vornak::registerBaseClasses() || !Vornak::Animation::registerAnimationClasses())
        return source.refuse(source.root(), "the animation classes cannot be registered");
    YAML::Node description;
    StandIns standIns;
    std::vector<ClipPlan> plans;
    if (!source.readMap(source.root(), "animations", description) || !readStandIns(source, description, standIns) ||
        !planClips(source, description, standIns, plans))
        return false;
    // The reference pose and the clips, each with its times and channels.
    uint32_t channels = 2 * uint32_t(standIns.bones.size());
    // Must add up exactly what standInClip will take: too low a sum makes a later clip fail, too
    // high a sum leaves unfilled channels in the cluster.
    for (const ClipPlan& plan : plans)
        channels += channelCount(standIns, plan);
    // One more for the reference pose, which has no plan of its own.
    const uint32_t clips = uint32_t(plans.size()) + 1;
    ClipObjects objects;
    PGeometry::PMesh* skeleton = skeletonMesh(cluster, standIns.bones);
    auto* set = cluster.create<PAnimationSet>();
    if (!skeleton || !set || !objects.clips.make(cluster, clips) || !objects.times.make(cluster, clips) ||
        !objects.channels.make(cluster, channels))
        return source.refuse(description, "out of memory");
    // Made and appended first, so it is the set's first clip.
    PAnimationClip* reference = referencePose(objects, standIns);
    if (!reference || set->appendAnimation(reference) != PE_OK)
        return source.refuse(description, "out of memory");
    for (const ClipPlan& plan : plans) {
        PAnimationClip* clip = standInClip(objects, standIns, plan);
        if (!clip || set->appendAnimation(clip) != PE_OK)
            return source.refuse(description, "out of memory");
    }
    // The set is compiled where it is loaded, by its marker: a compiled set would carry every
    // clip's binding into the file.
    auto* marker = cluster.create<Vornak::Animation::SkeletalAnimationFixupMarker>();
    if (!marker)
        return source.refuse(description, "out of memory");
    marker->setAnimationSet(set);
    const std::string setName(Vornak::dov::kPlayerAnimationSetName);
    const std::string skeletonName(Vornak::dov::kPlayerSkeletonName);
    if (!cluster.publish(setName.c_str(), *set, getClassDescriptorFor<PAnimationSet>()) ||
        !cluster.publish(skeletonName.c_str(), *skeleton, getClassDescriptorFor<PGeometry::PMesh>()))
        return source.refuse(description, "the set's names are taken");
    return true;
}

// Builds the mesh for one reaching node, found by its id in the catalogues, and publishes an
// instance of it under the name the node's run gives. It shares nothing with the building of the
// set but the catalogue, whose pose count ties the two together.
bool buildPoseMesh(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node description, points, triangles;
    uint32_t node;
    // The upper limit is the largest int32_t, so the cast for the catalogue lookup keeps the
    // value.
    if (!source.readMap(source.root(), "poseMesh", description) ||
        !source.readUInt(description, "node", 0, 0x7fffffff, node) ||
        !source.readSequence(description, "points", points) ||
        !source.readSequence(description, "triangles", triangles))
        return false;
    const Vornak::dov::CatalogueClipRun* run = Vornak::dov::findCatalogueRun(int32_t(node));
    if (!run || run->poseMesh.empty())
        return source.refuse(description["node"], "no reaching node has the id " + std::to_string(node));
    // Each pose clip of the run needs its own point, since a point's place in the list is its pose
    // number.
    if (points.size() != size_t(run->count) || points.size() > kMostPoints)
        return source.refuse(points, "the node has " + std::to_string(run->count) + " poses: give as many points");
    // Point k (from 1) is the reach of pose k; the node reads its pose number from the first texture
    // coordinate.
    std::vector<float> vertices;
    for (size_t k = 0; k < points.size(); ++k) {
        float at[3];
        if (!source.readFloats(points[k], at))
            return false;
        // Five floats to a vertex: the position, then the two texture coordinates. The first point
        // carries 1.0 as its pose number, matching the runs, whose clips are numbered from 1.
        vertices.insert(vertices.end(), {at[0], at[1], at[2], float(k + 1), 0.0f});
    }
    if (triangles.size() == 0)
        return source.refuse(triangles, "a pose mesh needs a triangle");
    std::vector<uint16_t> indices;
    for (const YAML::Node& triangle : triangles) {
        if (!triangle.IsSequence() || triangle.size() != 3)
            return source.refuse(triangle, "a triangle has three corners");
        for (const YAML::Node& corner : triangle) {
            uint32_t point;
            // Corners count from 1 in the description, like the poses, and from 0 in the index
            // list: the triangle 1, 2, 3 is stored as 0, 1, 2. The lower limit of 1 keeps the
            // subtraction from wrapping.
            if (!source.readUInt(corner, 1, uint32_t(points.size()), point))
                return false;
            indices.push_back(uint16_t(point - 1));
        }
    }
    auto* mesh = cluster.create<PGeometry::PMesh>();
    if (!mesh || mesh->m_meshSegments.resize(1) != PE_OK ||
        !fillMeshSegment(0, vertices, indices, cluster, mesh->m_meshSegments[0]))
        return source.refuse(points, "the pose mesh cannot be described");
    // The instance is built on the mesh, and it is the instance that is published, not the mesh.
    auto* instance = cluster.construct<PRendering::PMeshInstance>(*mesh);
    if (!instance)
        return source.refuse(description, "out of memory");
    const std::string name(run->poseMesh);
    if (!cluster.publish(name.c_str(), *instance, getClassDescriptorFor<PRendering::PMeshInstance>()))
        return source.refuse(description, "the name \"" + name + "\" is taken");
    return true;
}

} // namespace Vornak::Media
