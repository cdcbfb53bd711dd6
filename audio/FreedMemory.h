#pragma once

// Memory the sound engine frees in bulk (a song's synthesizer, a decode's buffers) goes back to
// the system, rather than staying with the process in the arena of the thread that freed it.
namespace FreedMemory {

// Buffers of more than a few hundred kilobytes are mapped apart from the heap, and unmapped when
// freed: glibc would otherwise raise that bound to the largest buffer freed so far and keep the
// next ones in its arenas. Process-wide; set once by the sound engine.
void mapLargeBuffersApart();
// Returns the free pages of every arena to the system.
void giveBack();

} // namespace FreedMemory
