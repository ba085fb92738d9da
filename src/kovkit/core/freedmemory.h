#pragma once

namespace kov {

// Hands the heap's free pages back to the system. The allocator keeps what is freed for the next allocation, so a
// conversation let go of (megabytes of a long reply's text and lines) would stay resident for good; called after
// such a release, never in a hot path: it walks the heap.
void giveBackFreedMemory();

} // namespace kov
