#pragma once

#include <cstddef>
#include <string>

// Records a load hands the table as they were read, and what turns one of
// them into a column's text. The table keeps them instead of their texts:
// a load then costs the table no more than the read, and a cell is decoded
// only when something asks for it. Never changed once handed over, so any
// number of columns and rows may show the same records.
class TLoadedRecords {
public:
    virtual ~TLoadedRecords() = default;

    // The records there are, and how many columns each one fills, from
    // column 0 on.
    virtual std::size_t Count() const = 0;
    virtual int Columns() const = 0;
    // The text of one record in one of those columns.
    virtual std::u16string Text(std::size_t record, int column) const = 0;
};
