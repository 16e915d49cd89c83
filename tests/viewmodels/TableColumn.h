#pragma once
#include <string>
#include <vector>

#include "viewmodels/app/TextTable.h"

namespace odrik::vm {

// The texts of one column of a list, top to bottom.
inline std::vector<std::string> Column(const TextTable& table, size_t column) {
    std::vector<std::string> cells;
    for (const auto& row : table.rows) cells.push_back(row[column]);
    return cells;
}

}  // namespace odrik::vm
