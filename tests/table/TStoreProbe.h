#pragma once

#include "table/TCellColumn.h"
#include "table/TRowOrder.h"
#include "table/TStringGrid.h"

#include <cstddef>

// What the grid's cell store has done, which only tests ask.
class TStoreProbe {
public:
    // The bytes the store has written: every text's characters and every
    // span, each time it wrote or moved them.
    static std::size_t BytesWritten(const TCellColumn& column) { return column.bytesWritten_; }
    static std::size_t BytesWritten(const TStringGrid& grid) {
        std::size_t bytes = 0;
        for (const TCellColumn& column : grid.columns_)
            bytes += BytesWritten(column);
        return bytes;
    }
    // The pages of spans the column has made, and the room for their
    // pointers.
    static std::size_t Pages(const TCellColumn& column) {
        std::size_t made = 0;
        for (const auto& page : column.pages_)
            made += page ? 1 : 0;
        return made;
    }
    static std::size_t PageRoom(const TCellColumn& column) { return column.pages_.size(); }
    // How many runs the order is made of.
    static std::size_t Runs(const TRowOrder& order) { return order.runs_.size(); }
};
