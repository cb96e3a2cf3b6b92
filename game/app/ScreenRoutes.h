// The game's screens as the destinations of navigation::Routes: the one place that knows
// every screen, so that the screens themselves need not know each other.
#pragma once

namespace game {

// Fills navigation's table with the screens' factories. Called at launch, before the
// first scene is built; calling it again changes nothing.
void installScreenRoutes();

}  // namespace game
