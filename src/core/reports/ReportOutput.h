#pragma once
#include <optional>
#include <string>

#include "core/reports/ReportSheet.h"
#include "core/reports/ReportTemplate.h"

namespace odrik {

class Reporter;

enum class ReportFormat { Xlsx, Pdf, Csv };

// The report's sheet laid over its template from `templateDir` (the home folder's style/report/).
// A missing or broken template is reported and gives nothing; the program carries on.
[[nodiscard]] std::optional<ReportSheet> ComposeReport(const std::string& templateDir, ReportKind kind,
                                                       const ReportSheet& report, Reporter& reporter);

// Writes a composed sheet in `format`; a failure is reported and gives false.
[[nodiscard]] bool WriteReport(const ReportSheet& sheet, ReportFormat format, const std::string& path,
                               Reporter& reporter);

// Says, when the sheet carries one, that its picture is missing.
void ReportSheetNote(const ReportSheet& sheet, Reporter& reporter);

// The format a file name's extension asks for (.xlsx, .pdf, .csv, any case); nothing for others.
[[nodiscard]] std::optional<ReportFormat> FormatOfFileName(const std::string& path);

}  // namespace odrik
