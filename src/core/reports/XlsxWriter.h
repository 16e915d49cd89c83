#pragma once
#include <string>

#include "core/reports/ReportSheet.h"

namespace odrik {

// Writes `sheet` (a template with a report's cells laid over it) as the worksheet "sheet1" of a new
// .xlsx workbook at `path`, replacing the file. False, with `error` saying why, when it cannot be
// written; a picture that cannot be read leaves its cells empty and is no error.
[[nodiscard]] bool WriteXlsx(const ReportSheet& sheet, const std::string& path, std::string& error);

}  // namespace odrik
