/*
 * Draws the seated crowd as instanced batches. The constructor turns each seat assignment into an
 * instance with its own random values and colour cell, then opens batches sized from the member
 * counts. A frame runs in a fixed order: beginVisibility opens a new stamp, endVisibility marks
 * the seats in view with it, update sorts the marked seats into batch records by projected size,
 * and onRender submits the batches that update listed. The stamp ties the steps together: update
 * run before endVisibility would find no seat carrying the new frame's number and list nothing.
 */
#include "game/match/crowd/BaseballCrowdRenderable.h"

#include <algorithm>
#include <cstring>

#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "game/match/crowd/BaseballCrowdDynamicMesh.h"
#include "game/match/crowd/BaseballCrowdDynamicMeshInstance.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// The palettes' columns and rows of the colour table: the home side's colours, plain colours, the
// visitors' colours, bright colours; the last palette is the whole table.
struct Palette {
    std::span<const uint32_t> columns;
    std::span<const uint32_t> rows;
};
constexpr uint32_t kHomeColumns[] = {0, 1, 2, 3};
constexpr uint32_t kHomeRows[] = {0, 1, 2, 3};
constexpr uint32_t kPlainColumns[] = {4, 5, 6, 7};
constexpr uint32_t kPlainRows[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr uint32_t kVisitorColumns[] = {8, 9, 10};
constexpr uint32_t kVisitorRows[] = {2, 3, 4, 5};
constexpr uint32_t kBrightColumns[] = {11, 12, 13, 14};
constexpr uint32_t kBrightRows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint32_t kWholeTable[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr Palette kPalettes[] = {{kHomeColumns, kHomeRows},
                                 {kPlainColumns, kPlainRows},
                                 {kVisitorColumns, kVisitorRows},
                                 {kBrightColumns, kBrightRows},
                                 {kWholeTable, kWholeTable}};
// Upper bounds of the first four palettes, so their bands are 0.45, 0.30, 0.15 and 0.09 wide and
// the remaining 0.01 falls to the fifth entry of kPalettes. Having one limit fewer than palettes
// keeps the search's index in range.
constexpr float kPaletteLimits[] = {0.45f, 0.75f, 0.9f, 0.99f};
constexpr float kCellWidth = 0.0625f;

// The box each seat is culled by, in the seat's frame.
constexpr float kSeatHalfWidth = 0.66f;
constexpr float kSeatHeight = 2.5f;

// Where the attachments sit: part records 0 to 15 are the heads, then the hands.
constexpr uint32_t kHeadAttachment = 0;
constexpr uint32_t kLeftHandAttachment = 1;
constexpr uint32_t kRightHandAttachment = 2;
constexpr const char* kAttachmentJoints[] = {kCrowdHeadJoint, kCrowdLeftPalmJoint, kCrowdRightPalmJoint};

// The levels' thresholds of a part: its switch values, then a last one that every size passes.
CrowdAttachmentLevels attachmentLevels(const CrowdPartLevels& part, uint32_t drawnLevels, bool facing)
{
    // Projected sizes are 0 or more, so the closing -1 catches whatever failed the switch values,
    // including the 0 given to a seat behind the camera.
    return {{part.switchValues[0], part.switchValues[1], part.switchValues[2], -1.0f},
            drawnLevels,
            kCrowdPartLevelCount,
            facing};
}
// The heads turn their farthest level, a card, towards the camera; the hands are not drawn from the
// size where their coarsest level would start.
const CrowdAttachmentLevels& headAttachment()
{
    static const CrowdAttachmentLevels levels = attachmentLevels(crowdHeadLevels(), kCrowdPartLevelCount, true);
    return levels;
}
const CrowdAttachmentLevels& handAttachment()
{
    // One level fewer bounds only the level picked by size. The hands still get a batch for the
    // last level when it has a model, and a full finer batch can spill into it.
    static const CrowdAttachmentLevels levels = attachmentLevels(crowdHandLevels(), kCrowdPartLevelCount - 1, false);
    return levels;
}

// The joint's matrix in the skeleton's frame at rest; the identity without it.
Matrix4 restJointMatrix(const Plinth::PGeometry::PMesh* skeleton, const char* name)
{
    Matrix4 model = Matrix4::identity();
    if (!skeleton)
        return model;
    const uint32_t count = skeleton->getJointCount();
    int32_t joint = -1;
    for (uint32_t j = 0; j < count && j < skeleton->m_matrixNames.getCount(); ++j) {
        const char* text = skeleton->m_matrixNames[j].getText();
        if (text && std::strcmp(text, name) == 0)
            joint = int32_t(j);
    }
    // Parents come before their children; a bad parent ends the walk.
    for (uint32_t steps = 0; joint >= 0 && uint32_t(joint) < count && steps < count; ++steps) {
        // Each parent goes on the left, so for a hand under an arm under a root the product grows
        // to root * arm * hand. The step limit ends the walk even if the parents form a loop.
        model = skeleton->m_defaultPose[uint32_t(joint)].toMatrix4() * model;
        joint = uint32_t(joint) < skeleton->m_matrixParents.getCount() ? skeleton->m_matrixParents[uint32_t(joint)] : -1;
    }
    return model;
}

// True unless every corner of the seat's box lies beyond one plane of the camera's view.
bool seatInView(const Matrix4& viewProjection, const Matrix4& seat)
{
    // A corner's clip position is the seat origin's plus its offsets along the seat's axes, each
    // taken to clip space once: the stands hold thousands of seats, culled every frame.
    const Matrix4 seatToClip = viewProjection * seat;
    const Vector4 across = seatToClip.getCol(0) * kSeatHalfWidth;
    const Vector4 along = seatToClip.getCol(1) * kSeatHalfWidth;
    const Vector4 up = seatToClip.getCol(2) * kSeatHeight;
    const Vector4 origin = seatToClip.getCol(3);
    uint32_t outside[6] = {};
    for (uint32_t corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number pick its place: corner 5 is 101 in binary, so it
        // lies at +across, -along and full height. Height runs from 0, because the box stands on
        // the seat's origin instead of being centred on it.
        const Vector4 clip = origin + (corner & 1 ? across : -across) + (corner & 2 ? along : -along) +
                             (corner & 4 ? up : Vector4(0.0f));
        const float w = clip.getW();
        // Comparing with w instead of dividing by it keeps the tests valid for corners behind the
        // camera, where w is not positive. Depth runs from 0 to w, the sides from -w to w.
        outside[0] += clip.getX() < -w;
        outside[1] += clip.getX() > w;
        outside[2] += clip.getY() < -w;
        outside[3] += clip.getY() > w;
        outside[4] += clip.getZ() < 0.0f;
        outside[5] += clip.getZ() > w;
    }
    // A seat is culled only when one plane has all eight corners outside. Corners split between
    // planes, say five past the left and three past the top, keep it, so the test may keep an
    // unseen seat but does not drop one whose box is in view.
    return std::none_of(std::begin(outside), std::end(outside), [](uint32_t n) { return n == 8; });
}

Matrix4 uniformScale(float s)
{
    return Matrix4(Vector4(s, 0.0f, 0.0f, 0.0f), Vector4(0.0f, s, 0.0f, 0.0f), Vector4(0.0f, 0.0f, s, 0.0f),
                   Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace

std::array<float, 2> drawCrowdColourCell(CrowdCounter& counter)
{
    const float r = counter.nextFraction();
    uint32_t palette = 0;
    // With r = 0.8 the loop passes 0.45 and 0.75 and stops at 0.9, palette 2. If the next two
    // draws were 7 and 6, columns 8 to 10 give 7 % 3 = 1, column 9, and rows 2 to 5 give 6 % 4 =
    // 2, row 4; the cell centre is (0.59375, 0.28125).
    while (palette < std::size(kPaletteLimits) && !(r < kPaletteLimits[palette]))
        ++palette;
    const Palette& chosen = kPalettes[palette];
    const uint32_t column = chosen.columns[counter.next() % chosen.columns.size()];
    const uint32_t row = chosen.rows[counter.next() % chosen.rows.size()];
    return {(float(column) + 0.5f) * kCellWidth, (float(row) + 0.5f) * kCellWidth};
}

BaseballCrowdRenderable::BaseballCrowdRenderable(const CrowdMembers& members, std::span<const Matrix4> seats,
                                                 const CrowdModels& models)
{
    for (uint32_t a = 0; a < mAttachments.size(); ++a)
        mAttachments[a] = restJointMatrix(models.mSkeleton, kAttachmentJoints[a]);

    CrowdCounter& counter = getCrowdSharedCounter();
    std::array<uint32_t, kCrowdHeadTypeCount> headMembers{};
    uint32_t seated = 0;
    for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body) {
        for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh) {
            MemberDraw& draw = mMembers[body * kCrowdMeshesPerBodyType + mesh];
            for (const CrowdSeatAssignment& seat : members.getMesh(body, mesh).mSeats) {
                // A seat number without a matrix is dropped before any number is drawn, so it does
                // not shift the values of later seats.
                if (seat.seat >= seats.size())
                    continue;
                CrowdInstance& instance = draw.mInstances.emplace_back();
                instance.mSeat = seats[seat.seat];
                // C++ leaves the evaluation order of function arguments open, so the first three
                // draws are named to fix which one lands in which component. With the colour
                // cell's three, a seat uses seven numbers of the counter.
                const float r1 = counter.nextFraction(), r2 = counter.nextFraction(), r3 = counter.nextFraction();
                instance.mRandom = Vector4(r1, r2, r3, counter.nextFraction());
                const auto [u, v] = drawCrowdColourCell(counter);
                instance.mU = u;
                instance.mV = v;
                instance.mHead = seat.head;
                // The remainder is the same as in update, so a member is counted for the head type
                // it will be drawn with.
                ++headMembers[seat.head % kCrowdHeadTypeCount];
                ++seated;
            }
            const auto counts = crowdBodyLevelCounts(uint32_t(draw.mInstances.size()));
            for (uint32_t level = 0; level < kCrowdBodyLevelCount; ++level)
                draw.mBatches[level] = draw.mInstances.empty() ? nullptr : addBatch(models.mBodies[body][level], counts[level]);
        }
    }
    for (uint32_t part = 0; part < kCrowdPartCount; ++part) {
        const bool head = part < kCrowdHeadTypeCount;
        // Every seated member has both hands, so each hand part is sized for the whole crowd, a
        // head type only for its own members.
        const uint32_t partMembers = head ? headMembers[part] : seated;
        if (!partMembers)
            continue;
        const auto counts = crowdPartLevelCounts(head ? crowdHeadLevels() : crowdHandLevels(), partMembers);
        for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level)
            mPartBatches[part][level] = addBatch(models.mParts[part][level], counts[level]);
    }
    mDraws.reserve(mBatches.size());
}

// Defined here because the header only declares the types the batches own, and unique_ptr needs
// them complete to delete them.
BaseballCrowdRenderable::~BaseballCrowdRenderable() = default;

BaseballCrowdDynamicMeshInstance* BaseballCrowdRenderable::addBatch(Plinth::PGeometry::PMesh* model, uint32_t capacity)
{
    if (!model || !capacity)
        return nullptr;
    Batch batch;
    batch.mMesh = std::make_unique<BaseballCrowdDynamicMesh>(*model, capacity);
    if (!batch.mMesh->isReady())
        return nullptr;
    batch.mRecords.reset(static_cast<BaseballCrowdDynamicMeshInstance*>(batch.mMesh->createInstance()));
    batch.mModel = std::make_unique<Plinth::PRendering::PMeshInstance>(*model);
    if (!batch.mRecords)
        return nullptr;
    // The model instance keeps a raw pointer to the records, which the batch owns; hence the
    // release order set by Batch.
    batch.mModel->m_dynamicMeshInstance = batch.mRecords.get();
    BaseballCrowdDynamicMeshInstance* records = batch.mRecords.get();
    // Moving the batch moves only its unique_ptrs, so the returned pointer stays valid when
    // mBatches grows; mMembers and mPartBatches hold such pointers.
    mBatches.push_back(std::move(batch));
    return records;
}

void BaseballCrowdRenderable::beginVisibility(const Plinth::PRendering::PViewRecord& camera)
{
    ++mFrameCounter;
    // Kept by address: the record must outlive endVisibility and onUpdate, which read it through
    // mCamera.
    mCamera = &camera;
}

void BaseballCrowdRenderable::endVisibility()
{
    if (!mCamera)
        return;
    const Matrix4& viewProjection = mCamera->m_viewProjectionMatrix;
    // Unseen seats keep their older stamp, so no pass is needed to clear them.
    for (MemberDraw& member : mMembers)
        for (CrowdInstance& instance : member.mInstances)
            if (seatInView(viewProjection, instance.mSeat))
                instance.mVisibilityStamp = mFrameCounter;
}

uint32_t BaseballCrowdRenderable::update(const Plinth::PRendering::PViewRecord& camera)
{
    for (Batch& batch : mBatches)
        batch.mRecords->clear();
    const Matrix4 cameraWorld = camera.m_worldMatrix.toMatrix4();
    const Vector3 cameraPosition = cameraWorld.getTranslation();
    const Vector3 offset = cameraWorld.getCol(0).getXYZ() + cameraWorld.getCol(1).getXYZ();
    for (MemberDraw& member : mMembers) {
        for (const CrowdInstance& instance : member.mInstances) {
            if (instance.mVisibilityStamp != mFrameCounter)
                continue;
            const Vector3 position = instance.mSeat.getTranslation();
            const float size = crowdProjectedSize(camera.m_viewProjectionMatrix, position, offset);
            // The scale is applied in the seat's frame, so a member grows about its seat's origin
            // and stays put; the attachments multiply onto `placed` and grow with it. A size of
            // 0.025 gives a scale of 1.25.
            const Matrix4 placed = instance.mSeat * uniformScale(crowdDrawScale(size));
            appendCrowdDraw(member.mBatches, crowdBodyLevel(size),
                            {placed, instance.mRandom, Vector4(instance.mU, instance.mV, 0.0f, 0.0f)});
            const bool axisAway = dot(instance.mSeat.getCol(1).getXYZ(), cameraPosition - position) < 0.0f;
            drawAttachment(instance.mHead % kCrowdHeadTypeCount, headAttachment(), placed * mAttachments[kHeadAttachment],
                           instance, size, axisAway);
            drawAttachment(kCrowdLeftHandPart, handAttachment(), placed * mAttachments[kLeftHandAttachment], instance,
                           size, axisAway);
            drawAttachment(kCrowdRightHandPart, handAttachment(), placed * mAttachments[kRightHandAttachment],
                           instance, size, axisAway);
        }
    }
    mDraws.clear();
    for (Batch& batch : mBatches)
        if (batch.mRecords->getCount())
            mDraws.push_back(batch.mModel.get());
    return uint32_t(mDraws.size());
}

void BaseballCrowdRenderable::drawAttachment(uint32_t part, const CrowdAttachmentLevels& levels, const Matrix4& placed,
                                             const CrowdInstance& instance, float projectedSize, bool axisAway)
{
    const int32_t level = crowdAttachmentLevel(levels, projectedSize);
    if (level < 0)
        return;
    const float facing = crowdFacingValue(levels, level, projectedSize, axisAway);
    appendCrowdDraw(mPartBatches[part], uint32_t(level),
                    {placed, instance.mRandom, Vector4(instance.mU, instance.mV, facing, 0.0f)});
}

void BaseballCrowdRenderable::onPrepare(Plinth::PRendering::PRenderer& renderer)
{
    if (const Plinth::PRendering::PViewRecord* camera = renderer.getCamera())
        beginVisibility(*camera);
}

void BaseballCrowdRenderable::onFinishPrepare() { endVisibility(); }

void BaseballCrowdRenderable::onUpdate()
{
    if (mCamera)
        update(*mCamera);
}

void BaseballCrowdRenderable::onRender(Plinth::PRendering::PRenderer& renderer)
{
    if (mDraws.empty())
        return;
    const Plinth::PRendering::PSceneRenderPassType* previous = renderer.getCurrentPassType();
    renderer.setCurrentPassType(Plinth::PRendering::PSceneRenderPassType::findOrCreate("Opaque"));
    renderer.renderMeshInstances(mDraws.data(), mDraws.data() + mDraws.size(), nullptr, 0, nullptr);
    renderer.setCurrentPassType(previous);
}

} // namespace Vornak::dov
