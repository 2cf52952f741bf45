#pragma once
// The HUD's baserunning diamond: a small infield scene (the diamond scene cluster of the match
// level) drawn every frame into the colour and depth targets of the window
// "InGameHUD/Baserunning/BaseDiamond". Four base icons light in the selecting player's colour and
// flash when a runner is sent; up to four runner icons follow their runners' positions with a hop
// and an intention arrow; three command icons show the all-runner command; a steal notice plays
// on a steal. The HUD overlay owns it, builds it once its layout is up and forwards the events.
//
// The scene (DiamondScene) names its nodes "Base1" to "Base3", "HomePlate", "Player1" to "Player4",
// "Arrow1" to "Arrow4" and the three command icons; a node's meshes are those on its world matrix (a
// shape and its highlight twin), drawn only while the node is shown: the diamond draws its own
// list, never the whole scene. The diamond goes before its layout is unloaded.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/ConnectionManager.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLight.h"
#include "events/GameEvents.h"
#include "game/gui/ClientRender.h"
#include "game/hud/diamond/DiamondRules.h"

namespace Plinth {
class PCameraPerspective;
namespace PRendering {
class PMeshInstance;
} // namespace PRendering
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Vornak::Game {
class EventRouter;
class GuiComponent;
} // namespace Vornak::Game

namespace Vornak::Gui {
class Animation;
class AnimationStoryInstance;
class GuiContext;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

struct RunnerRecord;

class HudBaserunning : public Gui::ClientRender {
public:
    using Vector4 = Vectormath::Scalar::Aos::Vector4;

    static constexpr const char* kDiamondWindow = "InGameHUD/Baserunning/BaseDiamond";
    static constexpr const char* kStealNoticeStory = "StealNoticeDisplay";
    static constexpr uint32_t kIconCount = 4;
    static constexpr uint32_t kBaseCount = 4;
    static constexpr float kNearPlane = 5.0f;
    static constexpr float kFarPlane = 100.0f;
    static constexpr float kStealNotice_s = 2.0f;
    static constexpr float kFlash_s = 0.2f;
    static constexpr float kMeterFade_s = 0.15f;
    // The smallest level a meter shows.
    static constexpr float kMeterFloor = 0.035f;
    static constexpr const char* kCatcherArmWindow = "InGameHUD/Baserunning/CatcherArm";
    static constexpr const char* kSpeedWindow = "InGameHUD/Baserunning/Speed%d";
    static constexpr const char* kMeterFade = "AlphaFade10";

    // Sound events of the application's bank.
    static constexpr int32_t kAdvanceSound = 146;
    static constexpr int32_t kReturnSound = 147;
    static constexpr int32_t kStopSound = 148;
    static constexpr int32_t kSelectSound = 149;
    static constexpr int32_t kNoBaseSound = 150;
    static constexpr int32_t kFlashSound = 151;
    static constexpr int32_t kStealSound = 158;
    // First, second, third base, home.
    static constexpr std::array<int32_t, kBaseCount> kBaseSounds{189, 190, 191, 192};

    // The all-runner command shown: advance, return, stop, none.
    enum class Command : int32_t { Advance, Return, Stop, None };

    // What the diamond plays: one-shot events, and the two command sounds that run until stopped.
    class Sounds {
    public:
        virtual ~Sounds() = default;
        virtual void play(int32_t eventIndex) = 0;
        virtual void start(int32_t eventIndex) = 0;
        virtual void stop(int32_t eventIndex) = 0;
    };

    // A meter's reading: the current value and the base value it moves from.
    struct SkillReading {
        float mCurrent = 0.0f;
        float mBase = 0.0f;
    };

    // What the diamond reads of the match.
    class MatchView {
    public:
        virtual ~MatchView() = default;
        // The runner's line, or null.
        virtual const RunnerRecord* findRunner(const BaseballPlayerSim* runner) const = 0;
        virtual bool hasBaserunners() const = 0;
        // The catcher's arm; none without a catcher.
        virtual std::optional<SkillReading> catcherArm() const = 0;
        // The speed of the runner who stands on base 1 to 3; none when nobody does.
        virtual std::optional<SkillReading> runnerSpeedOnBase(int32_t base) const = 0;
        // The colour of the local player who selects for the batting (offense) or fielding side;
        // none when the computer does, and the icon keeps its default.
        virtual std::optional<Vector4> selectingColour(bool offense) const = 0;
    };

    struct Setup {
        Game::EventRouter& mRouter;
        Gui::Layout& mLayout;
        Gui::GuiContext& mContext;
        // The component whose story sets hold the steal notice; null: no notice.
        Game::GuiComponent* mGui = nullptr;
        // The diamond scene; null: the diamond is left out.
        Plinth::PCluster* mScene = nullptr;
        // Null: icons stay where they are, meters stay hidden and selections keep the defaults.
        const MatchView* mMatch = nullptr;
        Sounds* mSounds = nullptr;
    };

    struct RunnerIcon {
        Plinth::PScene::PNode* mNode = nullptr;
        // The disc and its rim on the node "Player%d"; the arrow on "Arrow%d".
        Plinth::PArray<Plinth::PRendering::PMeshInstance*> mMeshes;
        Plinth::PScene::PNode* mArrow = nullptr;
        Plinth::PArray<Plinth::PRendering::PMeshInstance*> mArrowMeshes;
        BaseballPlayerSim* mRunner = nullptr;
        bool mActive = false;
        bool mSelected = false;
        bool mArrowShown = false;
        Vector4 mColour{0.0f};
        Vectormath::Scalar::Aos::Vector3 mScale{1.0f};
        Vectormath::Scalar::Aos::Vector3 mPosition{0.0f};
        DiamondBounce mBounce;
    };

    struct Base {
        Plinth::PScene::PNode* mNode = nullptr;
        Plinth::PArray<Plinth::PRendering::PMeshInstance*> mMeshes;
        Vectormath::Scalar::Aos::Matrix4 mRest = Vectormath::Scalar::Aos::Matrix4::identity();
        Vector4 mColour{1.0f};
        // The flash's time left; 0 when none is pending.
        float mFlashLeft_s = 0.0f;
    };

    struct CommandIcon {
        Plinth::PScene::PNode* mNode = nullptr;
        Plinth::PArray<Plinth::PRendering::PMeshInstance*> mMeshes;
        bool mShown = false;
    };

    static Vector4 runnerDefaultColour() { return {0.85f, 0.85f, 0.85f, 1.0f}; }
    static Vector4 baseDefaultColour() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    explicit HudBaserunning(Setup setup);
    ~HudBaserunning() override;

    // PE_NOT_FOUND (reported) when the scene has no camera or the layout no diamond window; the HUD
    // then runs without the diamond. Connects the diamond's events.
    Plinth::PResult build();
    bool isBuilt() const { return mCamera != nullptr; }

    // The client render's slots.
    void attachTexture(Plinth::PRendering::PTexture2D& texture) override;
    void releaseTexture() override;
    void resize(uint32_t width, uint32_t height) override;
    void render(Plinth::PRendering::PRenderer& renderer) override;

    // Events the diamond serves, connected by build.
    void onBaserunnerAdded(BaserunnerAdded event);
    void onBaserunnerRemoved(BaserunnerRemoved event);
    void onRunnerSelected(RunnerSelected event);
    void onSendRunnerToBase(SendRunnerToBase event);
    void onCommonRunnerCommand(CommonRunnerCommand event);
    void onDefenseBaseSelected(DefenseBaseSelected event);
    void onOffenseBaseSelected(OffenseBaseSelected event);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    void onPitchStarted(PitchStarted event);
    // Forwarded by the overlay from its own handlers.
    void onRunnerStealing(const RunnerStealing& event);
    void onSubstitutionMade(const SubstitutionMade& event);
    // The overlay's PlayStarted: no command, every icon back to its default look.
    void newPlay();
    // The overlay's pause: the command sounds stop and the command icons hide.
    void pause();
    // The overlay's cinematics: the command sounds stop, the command stays.
    void stopCommandSounds();
    // Once a frame from the overlay's update.
    void update(float dt);

    Command getCommand() const { return mCommand; }
    const std::array<RunnerIcon, kIconCount>& getIcons() const { return mIcons; }
    const std::array<Base, kBaseCount>& getBases() const { return mBases; }
    const std::array<CommandIcon, 3>& getCommandIcons() const { return mCommandIcons; }
    const RunnerIcon* findIcon(const BaseballPlayerSim* runner) const;
    Plinth::PCameraPerspective* getCamera() const { return mCamera; }
    Plinth::PRendering::PRenderTarget* getColourTarget() const { return mColourTarget.get(); }
    // The instances the next render draws.
    const Plinth::PArray<Plinth::PRendering::PMeshInstance*>& collectDrawList();
    const std::array<Plinth::PRendering::PLight, 2>& getLights() const { return mLights; }

private:
    RunnerIcon* findActiveIcon(const BaseballPlayerSim* runner);
    void setCommand(Command command);
    void highlightBase(int32_t base, bool offense);
    void resetBases();
    void placeIcon(RunnerIcon& icon);
    // The arrow over the icon's runner, facing the camera, showing the atlas cell of his intention.
    void placeArrow(RunnerIcon& icon, int32_t intention);
    void applyColour(const Plinth::PArray<Plinth::PRendering::PMeshInstance*>& meshes, const Vector4& colour);
    void applyParameter(const Plinth::PArray<Plinth::PRendering::PMeshInstance*>& meshes, const char* name,
                        const Vector4& value);
    Plinth::PResult bindScene();
    Plinth::PResult createDepthTarget(uint32_t width, uint32_t height);
    void playSound(int32_t index);
    void showMeter(Gui::Window* meter, Gui::Animation* fade, const std::optional<SkillReading>& reading);
    void refreshCatcherArm();
    void refreshSpeed(int32_t base);

    Setup mSetup;
    Gui::Window* mDiamondWindow = nullptr;
    Gui::Window* mCatcherArm = nullptr;
    Gui::Animation* mCatcherArmFade = nullptr;
    std::array<Gui::Window*, 3> mSpeedMeters{};
    std::array<Gui::Animation*, 3> mSpeedFades{};
    Plinth::PCameraPerspective* mCamera = nullptr;
    // Holds the depth texture.
    Plinth::PCluster mOwnCluster;
    std::unique_ptr<Plinth::PRendering::PRenderTarget> mColourTarget;
    std::unique_ptr<Plinth::PRendering::PRenderTarget> mDepthTarget;
    std::array<RunnerIcon, kIconCount> mIcons;
    std::array<Base, kBaseCount> mBases;
    // Advance, return, stop.
    std::array<CommandIcon, 3> mCommandIcons;
    std::array<Plinth::PWorldMatrix, 2> mLightMatrices;
    std::array<Plinth::PRendering::PLight, 2> mLights;
    // The renderer's light list while the diamond draws.
    std::array<const Plinth::PRendering::PLight*, 2> mLightList{&mLights[0], &mLights[1]};
    Plinth::PArray<Plinth::PRendering::PMeshInstance*> mDrawList;
    Command mCommand = Command::None;
    bool mFirstSelection = true;
    bool mReportedFullIcons = false;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
