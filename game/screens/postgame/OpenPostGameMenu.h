#pragma once
// What the match asks of the post-game pages: that they are there before the last out, which brings
// them on by itself.

namespace Vornak::dov {

// The pages made in the world when it has none.
void makePostGameMenu();

} // namespace Vornak::dov
