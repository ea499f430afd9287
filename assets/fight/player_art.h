// The player's boxer, seen from behind: her rig and a pose table per move
// clip. The move clips' structure (lengths, scripts) is in layout.cpp.
#pragma once

#include <vector>

#include "assets/boxer_effects.h"
#include "assets/rig.h"

namespace kestrimo::assets::fight {

rig::Rig playerRig();

// The player's move clips, each drawn into the structure of its timeline.
void definePlayerMoves(Dictionary& dict, const effects::Shapes& fx);

}  // namespace kestrimo::assets::fight
