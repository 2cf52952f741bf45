/*
 * Fills the two faces of a player's card with window properties and turns the card between them.
 * The constructor writes the back, then the front, whose filling may also subscribe it to the
 * shared redraw signal. From then on mFrontShown records the side last asked for, and showCardBack
 * and showCardFront each start an "out" animation on one face and an "in" animation on the other.
 * Selection and deselection go through these two methods, and only while rotation is enabled.
 */
#include "game/screens/shared/SelectablePlayerCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <CEGUI/ColourRect.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/MaterialParameters.h"
#include "game/gui/Animation.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/shared/StatsText.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::dov {

namespace {

constexpr const char* kTeamColorsMap = "harvo/media/maps/indexed_material_sets.ags#CM_TeamColors";
constexpr uint32_t kTeamColourRow = 1;
constexpr uint32_t kAlternateTeamColourRow = 4;
constexpr const char* kColourCorrection = "LUTColorCorrect";
constexpr const char* kColourCorrectionTexture = "harvo/media/maps/colorcorrection/clut_tradingcards_CMYK.dds";
constexpr uint32_t kBackgroundCount = 8;
constexpr uint32_t kModifierSlotCount = 7;
// Rating indices by row: a pitcher's arm is his velocity and his fielding matters little.
constexpr uint32_t kPitcherRatingRows[] = {5, 6, 7, 8, 0, 1};
// Both row tables hold six rating indices, one for each row of the back; a shorter table would be
// read past its end.
constexpr uint32_t kFielderRatingRows[] = {5, 0, 1, 4, 3, 2};
// Ordered by slot type, which counts from 1, so type 1 is at index 0.
constexpr const char* kEmptySlotImages[] = {"set:Modifiers image:EmptySlotGear", "set:Modifiers image:EmptySlotTraining",
                                            "set:Modifiers image:EmptySlotCoaching",
                                            "set:Modifiers image:EmptySlotVanity"};
constexpr float kMinimumRatingLevel = 0.035f;

void setFormatted(Gui::Window& window, const char* property, const std::string& value)
{
    window.setProperty(property, value.c_str());
}

// The pattern must hold a single %d, since the number is converted back to int32_t. A negative
// number cast to uint32_t by the caller therefore prints as negative again.
std::string numbered(const char* pattern, uint32_t number)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, int32_t(number));
    return name;
}

// "%f" writes six decimals, so 0.035 becomes "0.035000".
std::string decimal(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(value));
    return text;
}

// With zero saturation the hue has no effect, and the lumination alone sets the shade.
CEGUI::Colour grey(float lumination)
{
    CEGUI::Colour colour;
    colour.setHSL(0.0f, 0.0f, lumination, 1.0f);
    return colour;
}

void setColours(Gui::Window& window, const char* property, const CEGUI::ColourRect& colours)
{
    window.setProperty(property, CEGUI::PropertyHelper<CEGUI::ColourRect>::toString(colours).c_str());
}

// The team's colour on top fading to its darker self below; the names in grey against it.
void paintTeamColours(Gui::Window& front, int32_t clubNumber, bool alternateColours)
{
    // Club numbers count from 1 and the map's entries from 0, so club 1 reads entry 0. The club
    // number must be at least 1 for the subtraction to stay in range.
    const Graphics::ColorRgba cell = Graphics::getColorFromAsset(
        kTeamColorsMap, uint32_t(clubNumber - 1), alternateColours ? kAlternateTeamColourRow : kTeamColourRow);
    const CEGUI::Colour top(cell.mValues[0], cell.mValues[1], cell.mValues[2], 1.0f);
    CEGUI::Colour bottom;
    // Hue and saturation are kept and only the lumination drops: 0.5 above becomes 0.2 below.
    bottom.setHSL(top.getHue(), top.getSaturation(), top.getLumination() * 0.4f, 1.0f);
    // The corners go top left, top right, bottom left, bottom right, so the blend runs from top to
    // bottom.
    setColours(front, "SecondaryTeamColor", CEGUI::ColourRect(top, top, bottom, bottom));
    // Names turn dark on a bright team colour and light on a dark one. A lumination of exactly 0.5
    // still counts as dark and gets 0.9.
    setColours(front, "PlayerNameFontColor", CEGUI::ColourRect(grey(top.getLumination() > 0.5f ? 0.1f : 0.9f)));
}

// False, reported, when the window draws with the correction but its table is not loaded.
bool applyColourCorrection(Gui::Window& front)
{
    Plinth::PRendering::PEffectVariant* variant = nullptr;
    Plinth::PRendering::PMaterial* material = nullptr;
    const Gui::ShaderEffect* effect = front.getShaderEffect(variant, material);
    // A window that draws without the correction needs no table, so this counts as success and the
    // front is still subscribed by the caller.
    if (!effect || effect != Gui::findShaderEffect(kColourCorrection))
        return true;
    const Plinth::PAssetReference* table = Plinth::PAssetReference::find(kColourCorrectionTexture);
    // The asset must also be a 2D texture; one of another type under this name is treated as not
    // loaded.
    if (!table ||
        !table->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<Plinth::PRendering::PTexture2D>())) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Failed to find LUT texture to perform color correction on player cards! \n");
        return false;
    }
    // The effect can be the right one while no material was handed back; then there is nothing to
    // set the table on.
    if (material)
        Graphics::setShaderParameterFromAsset(*material, "ColorTransformationLUT", kColourCorrectionTexture, nullptr);
    return true;
}

// Gives null when there is no window or it lacks the animation. The callers keep the result as it
// is, since isRunning takes null for not running.
Gui::Animation* startFlip(Gui::Window* window, const char* name)
{
    Gui::Animation* animation = window ? window->getAnimation(name) : nullptr;
    if (animation) {
        animation->setDuration(SelectablePlayerCard::kFlipSeconds);
        animation->start();
    }
    return animation;
}

bool isRunning(const Gui::Animation* animation)
{
    return animation && animation->isRunning();
}

} // namespace

Event::ImmediateSource<bool>& cardRedrawSignal()
{
    // A function-local static is built on the first call, so the signal exists before any card
    // connects, whatever the order of static initialisation.
    static Event::ImmediateSource<bool> signal;
    return signal;
}

PlayerCardFront::PlayerCardFront(const PlayerCardFront& other) : mWindow(other.mWindow)
{
    // The connection is bound to one object's address. Sharing the original's handle would call
    // the original and never this copy, so the copy makes its own.
    if (other.isSubscribed())
        subscribeToRedraw();
}

PlayerCardFront& PlayerCardFront::operator=(const PlayerCardFront& other)
{
    mWindow = other.mWindow;
    // Dropping the old connection first leaves this front unsubscribed when the one it is assigned
    // from is not subscribed.
    mRedraw.reset();
    if (other.isSubscribed())
        subscribeToRedraw();
    return *this;
}

void PlayerCardFront::subscribeToRedraw()
{
    mRedraw = cardRedrawSignal().connect(&PlayerCardFront::onCardRedraw, this);
}

void PlayerCardFront::onCardRedraw(bool)
{
    if (!mWindow || !mWindow->getWindow())
        return;
    // The window may draw from its own cached surface, so it must be invalidated to be rendered
    // anew. Marking the context dirty then makes the GUI draw again even when nothing else
    // changed.
    mWindow->getWindow()->invalidate();
    CEGUI::System::getSingleton().getDefaultGUIContext().markAsDirty();
}

void fillPlayerCardFront(const PlayerRecord& player, int32_t clubNumber, bool alternateColours, PlayerCardFront& front,
                         const char* imageset)
{
    if (!front.mWindow)
        return;
    Gui::Window& window = *front.mWindow;
    const LineupEntry& entry = player.mEntry;
    // Without a portrait set there is no picture to name: the image stays empty.
    const bool hasPortraits = imageset && *imageset;
    setFormatted(window, "PlayerImage",
                 hasPortraits ? std::string("set:") + imageset + " image:" + std::to_string(entry.mPlayerID) : "");
    window.setProperty("PlayerNameFirst", entry.mFirstName.c_str());
    window.setProperty("PlayerName", entry.mLastName.c_str());
    setFormatted(window, "PlayerNumber", numbered("%d", uint32_t(entry.mJerseyNumber)));
    setFormatted(window, "PlayerPositions", playerPositionsText(player));
    setFormatted(window, "TeamLogo", numbered("set:TeamLogosMicro image:%d", uint32_t(clubNumber)));
    paintTeamColours(window, clubNumber, alternateColours);
    // The ID is made unsigned before the remainder is taken, so the result is 0 to 7 and the image
    // BG_01 to BG_08. Player 13 gives 13 % 8 + 1 = 6, thus BG_06, the same on each filling.
    setFormatted(window, "BackgroundImage",
                 numbered("set:TradingCardBackgrounds image:BG_0%d", uint32_t(entry.mPlayerID) % kBackgroundCount + 1));
    // The card is rendered to a surface of its own and reused from there, which is why a front
    // needs the redraw signal at all.
    if (window.getWindow())
        window.getWindow()->setUsingAutoRenderingSurface(true);
    // Comes last, once the properties are set. A front whose correction table is missing keeps its
    // contents but is not subscribed here.
    if (applyColourCorrection(window))
        front.subscribeToRedraw();
}

void fillSkillBar(Gui::Window& card, uint32_t row, float baseline, float level, const char* name)
{
    setFormatted(card, numbered("Skill%dBaseline", row).c_str(), decimal(baseline));
    // Compared with the true level, before the minimum below is applied. A baseline of 0.5 shows
    // its marker against a level of 0.6 and hides it against 0.5.
    card.setProperty(numbered("Skill%dBaselineVisible", row).c_str(),
                     std::fabs(baseline - level) > 0.0001f ? "True" : "False");
    // Only the drawn bar is raised: a level of 0 is written as 0.035, while the player's rating
    // stays as it was.
    setFormatted(card, numbered("Skill%dLevel", row).c_str(), decimal(std::fmax(level, kMinimumRatingLevel)));
    card.setProperty(numbered("Skill%dName", row).c_str(), name);
    card.setProperty(numbered("Skill%dPreview", row).c_str(), "0");
}

void fillCardRatingRow(Gui::Window& back, const PlayerRecord& player, uint32_t index, uint32_t row)
{
    const SkillState& skills = player.mEntry.mSkills;
    // The base skill becomes the marker and the current skill the bar, so the marker shows where
    // the two differ.
    fillSkillBar(back, row, skills.mBaseSkills[index], skills.mCurrentSkills[index], ratingAbbreviation(index));
}

void fillPlayerCardBack(const PlayerRecord& player, Gui::Window& back, bool showQuestionMarks)
{
    back.setProperty("PlayerNameFirst", player.mEntry.mFirstName.c_str());
    back.setProperty("PlayerName", player.mEntry.mLastName.c_str());
    const uint32_t* rows = player.mEntry.isPitcher() ? kPitcherRatingRows : kFielderRatingRows;
    for (uint32_t row = 1; row <= 6; ++row)
        fillCardRatingRow(back, player, rows[row - 1], row);
    // Clears all seven places first, because the loop after it writes only the slots the player
    // has. With three slots, places 4 to 7 would otherwise keep the contents of a card shown there
    // before.
    for (uint32_t slot = 1; slot <= kModifierSlotCount; ++slot) {
        back.setProperty(numbered("Mod%dIcon", slot).c_str(), "");
        back.setProperty(numbered("Mod%dStars", slot).c_str(), "");
    }
    // Slots beyond the seventh have no place on the card and are left out.
    const uint32_t slots = std::min<uint32_t>(uint32_t(player.mModifierSlots.size()), kModifierSlotCount);
    for (uint32_t slot = 1; slot <= slots; ++slot) {
        const CardModifierSlot& held = player.mModifierSlots[slot - 1];
        std::string icon;
        std::string stars;
        // Question marks win over a held modifier, and the stars stay empty, so the card gives
        // away neither.
        if (showQuestionMarks) {
            icon = "set:Modifiers image:EmptySlotQuestion";
        } else if (held.mModifier) {
            icon = modifierIconImage(*held.mModifier, true, false);
            // An empty slot shows the picture of its type: type 2 reads index 1, the training
            // image. A type outside 1 to 4 leaves the icon empty.
            stars = modifierStarsImage(held.mModifier->mStarCount);
        } else if (const int32_t type = int32_t(held.mType); type >= 1 && type <= 4) {
            icon = kEmptySlotImages[type - 1];
        }
        setFormatted(back, numbered("Mod%dIcon", slot).c_str(), icon);
        setFormatted(back, numbered("Mod%dStars", slot).c_str(), stars);
    }
}

SelectablePlayerCard::SelectablePlayerCard(const PlayerRecord& player, int32_t clubNumber, bool alternateColours,
                                           Gui::Window* cellWindow, Gui::Window* frontWindow, Gui::Window* backWindow,
                                           SelectionBox* highlight, const char* imageset, bool showQuestionMarks)
    : GridSelectable(cellWindow, highlight), mPlayer(&player), mBack(backWindow)
{
    if (mBack)
        fillPlayerCardBack(player, *mBack, showQuestionMarks);
    // The window must be set before the filling, which returns at once without one.
    mFront.mWindow = frontWindow;
    fillPlayerCardFront(player, clubNumber, alternateColours, mFront, imageset);
}

void SelectablePlayerCard::showCardBack(bool playSound)
{
    if (!mFrontShown)
        return;
    // Set before the animation check, so the side last asked for is recorded even when no new flip
    // is started.
    mFrontShown = false;
    if (playSound)
        playInterfaceSound(kFlipSound);
    if (isRunning(mFrontOutAnimation))
        return;
    // Stops the opposite flip if the card is still on its way to the front, so that the back does
    // not turn out and in together.
    if (mBackOutAnimation)
        mBackOutAnimation->stop();
    mFrontOutAnimation = startFlip(mFront.mWindow, "RotatePlayerCardOut");
    // The face turning in shows, whatever hid it before.
    if (mBack)
        mBack->show();
    startFlip(mBack, "RotatePlayerCardIn");
}

void SelectablePlayerCard::showCardFront()
{
    if (mFrontShown)
        return;
    // Mirrors showCardBack with the faces exchanged, but plays no sound.
    mFrontShown = true;
    if (isRunning(mBackOutAnimation))
        return;
    if (mFrontOutAnimation)
        mFrontOutAnimation->stop();
    mBackOutAnimation = startFlip(mBack, "RotatePlayerCardOut");
    if (mFront.mWindow)
        mFront.mWindow->show();
    startFlip(mFront.mWindow, "RotatePlayerCardIn");
}

void SelectablePlayerCard::enableCardRotation()
{
    mRotationEnabled = true;
    // A card turned over while rotation was off would otherwise keep its back up, as no
    // deselection is coming for it. A selected card keeps its side until the cursor leaves.
    if (!mSelected)
        showCardFront();
}

void SelectablePlayerCard::onSelected()
{
    if (!mRotationEnabled)
        return;
    // Toggles instead of asking for the back: a card already turned by showCardBack comes to its
    // front when selected.
    if (mFrontShown)
        showCardBack();
    else
        showCardFront();
}

void SelectablePlayerCard::onDeselected()
{
    if (mRotationEnabled && !mFrontShown)
        showCardFront();
}

} // namespace Vornak::dov
