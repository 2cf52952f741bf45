/*
 * Previews a player and lists the clips of his animation set in a grid. initialise() readies the
 * grid and buttons before createPreview(), because that call can lead on to showAnimationsOf(),
 * which fills the grid and binds the pad. From then on onInputAction() moves the highlight through
 * mSelectedRow, and the cycle-layout button ends in toggleBat(). The preview and the animation
 * nodes are both made through mFactory, which has to hold a cluster first.
 */
#include "game/screens/debug/DebugAnimationEventsOverlay.h"

#include <cstdio>
#include <string>

#include <CEGUI/widgets/MultiColumnList.h>

#include "application/Application.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "game/animation/BTAnimationNode.h"
#include "game/audio/AudioSystem.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/gui/Layout.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchHost.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/presentation/MusicFade.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sDebugAnimationEventsOverlayClass,
                        Plinth::PCompiledClassDescriptor<DebugAnimationEventsOverlay, NavigateableMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "DebugAnimationEventsOverlay"));

void DebugAnimationEventsOverlay::initialise()
{
    NavigateableMenu::initialise();
    // A missing layout skips the controls alone; the preview, the per-step listener and the music
    // stop still go ahead.
    if (Gui::Layout* layout = layoutOf(*this, kLayout)) {
        mGrid.initialise(*layout, kGrid, kArrowUp, kArrowDown, mConnections);
        mPlay.initialise(*layout, kPlayButton, ControllerButton::A, true, mButtonConnections);
        mStop.initialise(*layout, kStopButton, ControllerButton::B, true, mButtonConnections);
        mCycleLayout.initialise(*layout, kCycleLayoutButton, ControllerButton::Y, true, mButtonConnections,
                                &DebugAnimationEventsOverlay::onCycleLayout, this);
        mProgressLabel = layout->getWindow(kProgressLabel);
    }
    mSelectedRow = 0;
    createPreview();
    if (Game::SimulationComponent* owner = getOwner())
        owner->connectEveryTick(&DebugAnimationEventsOverlay::onStep, this);
    if (MusicFade* music = getMatchMusic())
        music->stop();
}

void DebugAnimationEventsOverlay::release()
{
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&DebugAnimationEventsOverlay::onStep, this);
    // The vector holds plain pointers, so clearing it destroys no node. The pointers are dropped
    // first so that none stays in the members once the factory is terminated.
    mCharacter = nullptr;
    mAnimationNodes.clear();
    mFactory.terminate();
    NavigateableMenu::release();
}

void DebugAnimationEventsOverlay::createPreview()
{
    // The cluster comes first because the preview is made through the factory and
    // showAnimationsOf() creates its nodes there. Without an application, or when setCluster()
    // fails, there is no character and toggleBat() changes nothing.
    Application::Application* application = Application::getApplication();
    if (!application || mFactory.setCluster(&application->getGameWorld().getWorldCluster()) != Plinth::PE_OK)
        return;
    // A player of nobody in particular: the development level shows the animations, not a roster.
    const MatchServices services{&application->getGameWorld(), &mFactory, getMenuHost().getSaveDatabase(),
                                 &application->getAnimationUpdater()};
    BaseballPlayerPreview* preview = createPlayerPreviewActor(services, nullptr, nullptr);
    if (!preview)
        return;
    if (Game::SimulationComponent* owner = getOwner())
        owner->addChild(*preview->getOwner());
    const std::string setName(kPlayerAnimationSetName);
    // When no set is published under that name the character is still kept, so toggleBat() works,
    // but the list is not filled and the face buttons are not bound from here.
    if (auto* set = Plinth::findPublishedAsset<Plinth::PAnimation::PAnimationSet>(setName.c_str()))
        showAnimationsOf(preview, *set);
    else
        mCharacter = preview;
}

void DebugAnimationEventsOverlay::showAnimationsOf(BaseballPlayerBase* character,
                                                   const Plinth::PAnimation::PAnimationSet& set)
{
    // Stored before the list is looked for, so the character is kept even when the grid has none.
    // Nodes and selection start afresh, which lets the method be called again with another set.
    mCharacter = character;
    mAnimationNodes.clear();
    mSelectedRow = 0;
    CEGUI::MultiColumnList* list = mGrid.getMultiColumnList();
    if (!list)
        return;
    resetMultiColumnList(mGrid);
    // The relative widths 0.1 and 0.9 add up to the full width of the list.
    addHeaderColumn(*list, "#", CEGUI::UDim(0.1f, 0.0f));
    addHeaderColumn(*list, "Animation", CEGUI::UDim(0.9f, 0.0f));
    for (uint32_t index = 0; index < set.getAnimationClipCount(); ++index) {
        const Plinth::PAnimation::PAnimationClip* clip = set.getAnimationClip(index);
        // A null clip or a name without text becomes an empty name instead of being skipped, so
        // the number shown stays the clip's index in the set.
        const char* name = clip && clip->getName().getText() ? clip->getName().getText() : "";
        const uint32_t row = addListRow(mGrid);
        // The longest 32-bit value, -2147483648, needs 11 characters and a terminator, so 16 are
        // enough.
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(index));
        placeCell(*list, makePrefixedText("", number), 0, row);
        placeCell(*list, makePrefixedText("", name), 1, row);
        // This method is public and can run before the factory has a cluster; that case is
        // reported like a failed allocation, and the row stays listed without a node.
        auto* node = mFactory.getCluster() ? mFactory.create<Animation::BTAnimationNode>() : nullptr;
        if (!node) {
            Plinth::PError::report(Plinth::PChannel::Error, "Failed to allocate memory for BTAnimationNode\n");
            continue;
        }
        node->setAnimationName(name);
        mAnimationNodes.push_back(node);
    }
    // A set without clips leaves no row to tint.
    if (list->getRowCount() > 0)
        tintRow(mGrid, 0, kHighlight);
    bindFaceButtons();
}

void DebugAnimationEventsOverlay::bindFaceButtons()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    // The actions pair with the buttons given in initialise(): cross with A, circle with B,
    // triangle with Y.
    mPlay.bindInputAction(*input, "BUTTON_CROSS", nullptr);
    mStop.bindInputAction(*input, "BUTTON_CIRCLE", nullptr);
    mCycleLayout.bindInputAction(*input, "BUTTON_TRIANGLE", nullptr);
}

void DebugAnimationEventsOverlay::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    CEGUI::MultiColumnList* list = mGrid.getMultiColumnList();
    // A missing list counts as zero rows, and the return below keeps the % rows from dividing by
    // zero.
    const uint32_t rows = list ? uint32_t(list->getRowCount()) : 0;
    if (rows == 0)
        return;
    if (direction == NavigationDirection::Up || direction == NavigationDirection::Down) {
        // The old row loses its tint while mSelectedRow still names it.
        tintRow(mGrid, mSelectedRow, kPlain);
        // With 5 rows, up from row 0 gives (0 + 5 - 1) % 5 = 4 and down from row 4 gives 5 % 5 =
        // 0. Adding rows before the subtraction matters because the index is unsigned: 0 - 1 would
        // become 4294967295, and that % 5 is 0, not 4.
        mSelectedRow = direction == NavigationDirection::Up ? (mSelectedRow + rows - 1) % rows : (mSelectedRow + 1) % rows;
    }
    list->ensureRowIsVisible(mSelectedRow);
    tintRow(mGrid, mSelectedRow, kHighlight);
}

bool DebugAnimationEventsOverlay::toggleBat()
{
    // With no character the state is returned unchanged. The flag follows the calls made here and
    // is not read back from the character.
    if (!mCharacter)
        return mBatEquipped;
    if (mBatEquipped)
        mCharacter->releaseBat();
    else
        mCharacter->attachBatToHand(true);
    mBatEquipped = !mBatEquipped;
    return mBatEquipped;
}

void DebugAnimationEventsOverlay::onCycleLayout(const ButtonEvent*) { toggleBat(); }

void DebugAnimationEventsOverlay::onStep(float)
{
    const MatchHost* host = getMatchHost();
    // Without a host or an active camera the listener is left where it was.
    if (const Plinth::PCameraProjection* camera = host ? host->getActiveCamera() : nullptr)
        Audio::placeListenerAtCamera(*camera);
}

} // namespace Vornak::dov
