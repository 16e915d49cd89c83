#pragma once
#include <string>

#include "core/reports/ReportSheet.h"

namespace odrik {

// The reports, each with a template of its own under the home folder's style/report/.
enum class ReportKind {
    HomeSummary,
    TripLogSummary,
    DiagnosticSummary,
    DiagnosticDetail,
    FuelEntries,
    TripPlot,
    TripReport,
    TroubleCodeHistory,  // the program's own: a vehicle's trouble codes over its trips
    Scorecard
};

// "Home Summary.txt" and so on: the names of the original templates with the extension of a text file.
std::string TemplateFileName(ReportKind kind);

// Reads a template's text (the form is described in data/style/report/README.md) into `sheet`. False,
// with `error` naming the line and what is wrong with it, for a text that is no template.
[[nodiscard]] bool ParseReportTemplate(const std::string& text, ReportSheet& sheet, std::string& error);

// The same from a file; a file that cannot be read is an error too.
[[nodiscard]] bool LoadReportTemplate(const std::string& path, ReportSheet& sheet, std::string& error);

}  // namespace odrik
