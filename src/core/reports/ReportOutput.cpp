/*
 * Connects report templates and file writers to messages shown through the Reporter. ComposeReport
 * loads the template for the report kind from `templateDir`, overlays the report's contents, and
 * then fits the wrapped rows. WriteReport sends the sheet to the writer for the chosen format and
 * shows the error when writing fails. FormatOfFileName picks the format from a file name's
 * extension.
 */
#include "core/reports/ReportOutput.h"

#include <algorithm>
#include <cctype>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/reports/ReportFiles.h"
#include "core/reports/XlsxWriter.h"

namespace odrik {
namespace {

// Message numbers given to MsgWith, with the path and, where present, the error text as arguments.
constexpr int kMsgTemplateUnreadable = 1601;
constexpr int kMsgTemplateBroken = 1602;
constexpr int kMsgReportNotWritten = 1603;

}  // namespace

std::optional<ReportSheet> ComposeReport(const std::string& templateDir, ReportKind kind, const ReportSheet& report,
                                         Reporter& reporter) {
    // The directory is joined to the name directly, so `templateDir` must end with a separator.
    const std::string path = templateDir + TemplateFileName(kind);
    ReportSheet sheet;
    std::string error;
    if (!LoadReportTemplate(path, sheet, error)) {
        // Only this exact loader text counts as an unreadable file; that message carries just the
        // path, while any other error also shows its text.
        const bool unreadable = error == "the file cannot be read";
        reporter.ShowMessage(unreadable ? MsgWith(kMsgTemplateUnreadable, {path})
                                        : MsgWith(kMsgTemplateBroken, {path, error}));
        return std::nullopt;
    }
    // Fitting comes after the overlay, so row heights account for the report's text.
    sheet.Overlay(report);
    sheet.FitWrappedRows();
    return sheet;
}

bool WriteReport(const ReportSheet& sheet, ReportFormat format, const std::string& path, Reporter& reporter) {
    std::string error;
    bool written = false;
    // A format matched by no case leaves `written` false, so the message is shown with an empty
    // error.
    switch (format) {
        case ReportFormat::Xlsx: written = WriteXlsx(sheet, path, error); break;
        case ReportFormat::Pdf: written = WritePdf(sheet, path, error); break;
        case ReportFormat::Csv: written = WriteCsv(sheet, path, error); break;
    }
    if (!written) reporter.ShowMessage(MsgWith(kMsgReportNotWritten, {path, error}));
    return written;
}

void ReportSheetNote(const ReportSheet& sheet, Reporter& reporter) {
    if (!sheet.note().empty()) reporter.ShowMessage(sheet.note());
}

std::optional<ReportFormat> FormatOfFileName(const std::string& path) {
    // Uses the last dot, compared case-insensitively: "Trip.PDF" gives Pdf. A name without a dot
    // or with another extension gives nothing.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "xlsx") return ReportFormat::Xlsx;
    if (extension == "pdf") return ReportFormat::Pdf;
    if (extension == "csv") return ReportFormat::Csv;
    return std::nullopt;
}

}  // namespace odrik
