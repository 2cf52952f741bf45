#pragma once
// The between-play overlays made beside the match's HUD: the new-batter and the new-inning
// overlay, each on its own entity, inactive until its cinematic starts. A level that carries one
// keeps its own.

namespace Vornak::dov {

class NewBatterOverlay;
class NewInningOverlay;

// Null when the entity could not be made.
NewBatterOverlay* makeNewBatterOverlay();
NewInningOverlay* makeNewInningOverlay();
void createBetweenPlayOverlays();

} // namespace Vornak::dov
