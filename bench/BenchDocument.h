#pragma once

#include "ShelfModel.h"

// A large, realistic document for the benchmarks: one pinned shelf whose items are a third
// each files (with ~100-byte bookmarks and originals), texts and links. Always the same
// content for the same count, so runs compare.
class BenchDocument {
public:
    static ShelfModel make(int itemCount);
    // A copy of `model` with its top item renamed: a real change that must be saved.
    static ShelfModel changed(const ShelfModel& model, int step);
};
