#pragma once

#include "ShelfModel.h"

// The two documents savekill_child saves in turn, the same in the test that checks them.
// Each holds a few hundred items so that one save takes a while.
class SaveKillDocument {
public:
    static constexpr int itemCount = 400;

    static ShelfModel make(int variant);
};
