// How the program's heap gives memory back.
#pragma once

namespace kestrimo::launcher {

// Large blocks (over 128 KB: the drawing's rasters and decoded pictures)
// are mapped on their own and returned to the system when freed. The C
// library would otherwise raise that threshold each time such a block is
// freed and serve later ones from its heap, where memory freed stays with
// the process: the pictures of a screen left behind (the title's sky, let
// go once the match has run for two seconds) would go on counting as the
// program's memory. Call first thing in main.
void returnLargeBlocksToTheSystem();

}  // namespace kestrimo::launcher
