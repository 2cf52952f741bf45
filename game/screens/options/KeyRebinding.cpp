/*
 * Turns the first held key or mouse button into an action's binding. captureInput polls once a
 * frame and hands the hit to rebindKey or rebindMouseButton. The two differ: a key replaces the
 * action's keyboard sources and is first taken from the conflicting actions, while a mouse button
 * is one more source added to those present.
 */
#include "game/screens/options/KeyRebinding.h"

#include <algorithm>
#include <vector>

#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"
#include "game/db/InputMappings.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

using namespace Plinth::PInputs;

namespace {

// The mouse buttons in the order the capture reads them, with the codes they bind.
constexpr int32_t kCapturedButtons[] = {KeyRebinding::kMouseLeft, KeyRebinding::kMouseRight,
                                        KeyRebinding::kMouseMiddle};

// Walks the type's linked list; null when no entry has the value.
template <class Semantic>
Semantic* findByValue(int32_t value)
{
    for (Semantic* semantic = Semantic::getFirst(); semantic; semantic = semantic->getNext()) {
        if (semantic->getValue() == value)
            return semantic;
    }
    return nullptr;
}

int32_t keyValue(const PInputKeySemantic* key) { return key ? key->getValue() : 0; }

} // namespace

bool KeyRebinding::captureInput(const char* actionName, int32_t slot, PInputMap& map, InputProbe& probe,
                                std::span<const char* const> conflictingActions)
{
    for (int32_t key = kFirstKey; key <= kLastKey; ++key) {
        if (!probe.isKeyHeld(key))
            continue;
        if (key != kCancelKey)
            rebindKey(actionName, slot, key, map, conflictingActions);
        return true;
    }
    for (uint32_t button = 0; button < std::size(kCapturedButtons); ++button) {
        if (probe.isMouseButtonDown(button)) {
            rebindMouseButton(actionName, kCapturedButtons[button], map);
            return true;
        }
    }
    return false;
}

void KeyRebinding::rebindKey(const char* actionName, int32_t slot, int32_t keyCode, PInputMap& map,
                             std::span<const char* const> conflictingActions)
{
    db::unbindKey(map, keyCode, conflictingActions);
    PInputKeySemantic* captured = findByValue<PInputKeySemantic>(keyCode);
    PInputAction* action = map.findInputAction(actionName);
    // The keys of the other slot stay, each beside the new one.
    std::vector<PInputKeySemantic*> kept;
    if (action) {
        // Runs from the last source down so that a removal does not shift the indices still to be
        // visited; inserting at the front of kept restores the original order.
        for (uint32_t i = action->getInputCount(); i-- > 0;) {
            PInputSource* source = action->getSource(i);
            if (!source || source->getKind() != PInputSourceKind::Key)
                continue;
            const auto& old = static_cast<const PInputSourceKey&>(*source);
            PInputKeySemantic* other = slot == 0 ? old.m_negativeKeySemantic : old.m_positiveKeySemantic;
            // Skips empty partners, duplicates and the new key itself. Rebinding slot 0 to N with
            // sources (A, B) and (A, C) keeps B and C, and gives (N, B) and (N, C).
            if (keyValue(other) != 0 && keyValue(other) != keyCode &&
                std::find(kept.begin(), kept.end(), other) == kept.end())
                kept.insert(kept.begin(), other);
            // Has to come after the reads through old, which refers to this source.
            action->removeInputSource(i);
        }
    }
    // A null partner makes the loop below run once, so the key is bound alone.
    if (kept.empty())
        kept.push_back(nullptr);
    for (PInputKeySemantic* other : kept) {
        PInputSourceKey source(slot == 0 ? captured : other, slot == 0 ? other : captured);
        source.resolve();
        map.addInputSource(actionName, source);
    }
}

void KeyRebinding::rebindMouseButton(const char* actionName, int32_t buttonCode, PInputMap& map)
{
    const PInputAction* action = map.findInputAction(actionName);
    if (!action || action->getInputCount() == 0) {
        playInterfaceSound(kErrorSound);
        return;
    }
    PInputSourceMouseButton source(findByValue<PInputMouseButtonSemantic>(buttonCode));
    source.resolve();
    map.addInputSource(actionName, source);
}

} // namespace Vornak::dov
