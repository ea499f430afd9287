// How the program gives memory back.
#pragma once

#include <QTimer>

#include <cstdint>
#include <span>

namespace kestrimo::launcher {

// Large blocks (over 128 KB: the drawing's rasters and decoded pictures)
// are mapped on their own and returned to the system when freed. The C
// library would otherwise raise that threshold each time such a block is
// freed and serve later ones from its heap, where memory freed stays with
// the process: the pictures of a screen left behind (the title's sky, let
// go once the match has run for two seconds) would go on counting as the
// program's memory. Call first thing in main.
void returnLargeBlocksToTheSystem();

// Returns to the system the free pages inside the C library's heaps:
// free() gives back only the top of a heap, so what the drawing lets go
// between blocks still in use stays with the process. Cheap (a walk of the
// free lists, well under a millisecond here); meant for a slow timer.
void returnFreedMemory();

// Calls returnFreedMemory() every 10 s while the event loop runs, from its
// making to its end: what the drawing and the screens let go goes back to
// the system.
class FreedMemoryTimer {
public:
    FreedMemoryTimer();

private:
    QTimer timer_;
};

// Asks the system to take back the whole pages of `bytes` that are resident:
// for a constant linked into the program (the movie array, once written to
// disk), they are read again from the program file if ever touched. Never
// changes the bytes, whatever memory they are in (anonymous pages are only
// swapped, where there is swap). A hint: a system without it, or busy with
// a page, keeps the pages.
void returnPagesOf(std::span<const std::uint8_t> bytes);

}  // namespace kestrimo::launcher
