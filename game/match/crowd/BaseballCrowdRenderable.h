#pragma once
// The crowd on screen. Every seat of a member mesh is an instance of that mesh; each frame the seats
// that the camera sees are sorted by their projected size into the four body levels of their member
// mesh (far members enlarged, a full level giving way to the next coarser one), their heads and hands
// into the levels of their part, and every level that holds a draw is drawn as one instanced draw of
// its model: the batch's dynamic mesh writes each drawn seat's world matrix, random values and colour
// cell into the model's instance streams. The crowd never draws from the game's shared counter: its
// colour cells and random values come from the crowd's own.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "game/graphics/UserRenderable.h"
#include "game/match/crowd/CrowdLevelOfDetail.h"
#include "game/match/crowd/CrowdMembers.h"
#include "game/presentation/CrowdCounters.h"

namespace Plinth::PGeometry {
class PMesh;
}
namespace Plinth::PRendering {
class PMeshInstance;
struct PViewRecord;
} // namespace Plinth::PRendering

namespace Vornak::dov {

class BaseballCrowdDynamicMesh;
class BaseballCrowdDynamicMeshInstance;

// The crowd's models by level, null where the media has none, and the skeleton whose joints carry
// the heads and hands (null: they sit at the seat).
struct CrowdModels {
    Plinth::PGeometry::PMesh* mBodies[kCrowdBodyTypeCount][kCrowdBodyLevelCount] = {};
    Plinth::PGeometry::PMesh* mParts[kCrowdPartCount][kCrowdPartLevelCount] = {};
    const Plinth::PGeometry::PMesh* mSkeleton = nullptr;
};

// One seat as the crowd draws it.
struct CrowdInstance {
    Vectormath::Scalar::Aos::Matrix4 mSeat;
    // r1 to r4.
    Vectormath::Scalar::Aos::Vector4 mRandom;
    // The colour table cell's centre.
    float mU, mV;
    uint32_t mHead;
    // The frame whose culling last found it visible; none before the first.
    static constexpr uint32_t kNeverSeen = ~0u;
    uint32_t mVisibilityStamp = kNeverSeen;
};

// The colour cell of a seat: a palette by the first draw (below 0.45, 0.75, 0.9, 0.99, else the whole
// 16 x 16 table), then a column and a row of that palette by two more; each index i becomes the centre
// (i + 0.5) / 16 of its cell.
std::array<float, 2> drawCrowdColourCell(CrowdCounter& counter);

class BaseballCrowdRenderable : public Graphics::UserRenderable {
public:
    // Every seat of `members` placed by `seats` (indexed by seat number). A level without a model
    // takes no draws, which fall to the next coarser level.
    BaseballCrowdRenderable(const CrowdMembers& members, std::span<const Vectormath::Scalar::Aos::Matrix4> seats,
                            const CrowdModels& models);
    ~BaseballCrowdRenderable() override;

    // A new frame's culling for the camera: the seats whose box (1.32 m wide and deep, 2.5 m high)
    // the camera sees get this frame's stamp.
    void beginVisibility(const Plinth::PRendering::PViewRecord& camera);
    void endVisibility();
    // Sorts this frame's stamped seats into the batches; answers the number of batches to draw.
    uint32_t update(const Plinth::PRendering::PViewRecord& camera);
    // The model instances of the batches that hold draws.
    std::span<Plinth::PRendering::PMeshInstance* const> getDraws() const { return mDraws; }

    void onPrepare(Plinth::PRendering::PRenderer& renderer) override;
    void onFinishPrepare() override;
    void onUpdate() override;
    void onRender(Plinth::PRendering::PRenderer& renderer) override;

    uint32_t getFrameCounter() const { return mFrameCounter; }
    const std::vector<CrowdInstance>& getInstances(uint32_t bodyType, uint32_t mesh) const
    {
        return mMembers[bodyType * kCrowdMeshesPerBodyType + mesh].mInstances;
    }
    // Null where the level has no model.
    const BaseballCrowdDynamicMeshInstance* getBodyBatch(uint32_t bodyType, uint32_t mesh, uint32_t level) const
    {
        return mMembers[bodyType * kCrowdMeshesPerBodyType + mesh].mBatches[level];
    }
    const BaseballCrowdDynamicMeshInstance* getPartBatch(uint32_t part, uint32_t level) const
    {
        return mPartBatches[part][level];
    }

private:
    // A model drawn instanced: its instance, the dynamic mesh that writes its instance streams and the
    // records of the frame. Released model first, then the records, then the mesh.
    struct Batch {
        std::unique_ptr<BaseballCrowdDynamicMesh> mMesh;
        std::unique_ptr<BaseballCrowdDynamicMeshInstance> mRecords;
        std::unique_ptr<Plinth::PRendering::PMeshInstance> mModel;
    };
    struct MemberDraw {
        std::vector<CrowdInstance> mInstances;
        std::array<BaseballCrowdDynamicMeshInstance*, kCrowdBodyLevelCount> mBatches{};
    };

    // A batch of the model with room for `capacity` draws; null without a model or memory.
    BaseballCrowdDynamicMeshInstance* addBatch(Plinth::PGeometry::PMesh* model, uint32_t capacity);
    void drawAttachment(uint32_t part, const CrowdAttachmentLevels& levels,
                        const Vectormath::Scalar::Aos::Matrix4& placed, const CrowdInstance& instance,
                        float projectedSize, bool axisAway);

    std::array<MemberDraw, kCrowdBodyTypeCount * kCrowdMeshesPerBodyType> mMembers;
    std::array<std::array<BaseballCrowdDynamicMeshInstance*, kCrowdPartLevelCount>, kCrowdPartCount> mPartBatches{};
    // The head's and the hands' matrices in the seat's frame.
    std::array<Vectormath::Scalar::Aos::Matrix4, 3> mAttachments;
    std::vector<Batch> mBatches;
    std::vector<Plinth::PRendering::PMeshInstance*> mDraws;
    const Plinth::PRendering::PViewRecord* mCamera = nullptr;
    uint32_t mFrameCounter = 0;
};

} // namespace Vornak::dov
