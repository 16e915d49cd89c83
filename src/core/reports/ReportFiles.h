#pragma once
#include <string>

#include "core/reports/ReportSheet.h"

namespace odrik {

// The file sinks of a report besides the workbook. Each replaces `path` only once the whole file is
// written; false, with `error` saying why, when it cannot be.

// The framed rows (headings and data) as CSV, one line per row, merged-over cells left out.
std::string SheetCsvText(const ReportSheet& sheet);
[[nodiscard]] bool WriteCsv(const ReportSheet& sheet, const std::string& path, std::string& error);

// The printed pages as PDF, with the standard Helvetica faces.
[[nodiscard]] bool WritePdf(const ReportSheet& sheet, const std::string& path, std::string& error);

// Writes `content` beside `path`, then moves it over `path`.
[[nodiscard]] bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error);

// Moves a file written whole beside its target over it; false, with the partial file removed, when
// it cannot.
[[nodiscard]] bool MoveOver(const std::string& partial, const std::string& path, std::string& error);

}  // namespace odrik
