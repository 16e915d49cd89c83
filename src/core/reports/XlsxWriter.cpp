/*
 * Writes a ReportSheet as an .xlsx workbook through libxlsxwriter. WriteXlsx opens the workbook
 * under a ".part" name, sets its title, page setup and footer, then hands the cells to WriteCells
 * and the picture to PlacePicture. Closing the workbook is what writes the file, and only then is
 * it moved over the target. StyleOf gives each cell's CellStyle, and FormatCache turns each
 * distinct style into one lxw_format, so cells that look alike share a format.
 */
#include "core/reports/XlsxWriter.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "core/app/Messages.h"
#include "core/reports/NumberCells.h"
#include "core/reports/PictureFile.h"
#include "core/reports/ReportFiles.h"
#include "core/reports/SheetGeometry.h"

namespace odrik {
namespace {

// Excel paper codes for worksheet_set_paper; every paper size other than A4 prints as Letter.
constexpr uint8_t kPaperA4 = 9;
constexpr uint8_t kPaperLetter = 1;
// Excel places images at 96 pixels per inch, and a point is 1/72 inch: a range 150 points wide is
// 200 pixels.
constexpr double kPixelsPerPoint = 4.0 / 3.0;
constexpr int kPageFooterMessage = 2302;

// Holds every setting an lxw_format is built from; the defaulted comparison orders the FormatCache
// map, so two equal styles find the same format.
struct CellStyle {
    std::string fontName;
    double fontSize = 0;
    bool bold = false;
    int colorIndex = 0;
    bool border = false;
    int fillIndex = 0;
    bool wrap = false;
    std::string numberFormat;
    auto operator<=>(const CellStyle&) const = default;
};

// The style a cell ends with: the sheet's font, the cell's own, then the table style of a framed row.
CellStyle StyleOf(const ReportSheet& sheet, CellRef cell) {
    CellStyle style{sheet.font.name, sheet.font.size, sheet.font.bold, sheet.font.colorIndex};
    if (const CellFont* own = sheet.Font(cell)) {
        if (!own->name.empty()) style.fontName = own->name;
        if (own->size > 0) style.fontSize = own->size;
        // Bold only ever adds: a cell cannot make a bold sheet font plain.
        style.bold = style.bold || own->bold;
        if (own->colorIndex > 0) style.colorIndex = own->colorIndex;
    }
    // A framed row styles only its first `columns` cells, and it replaces even a cell's own font.
    // With columns 4, cells 1 to 4 get the table style and cell 5 keeps its own.
    if (const RowFormat* row = sheet.Format(cell.row); row && cell.column <= row->columns) {
        style.fontName = kTableFontName;
        style.fontSize = kTableFontSize;
        style.colorIndex = kTableFontColorIndex;
        style.border = true;
        if (row->heading) style.fillIndex = kHeadingFillIndex;
        // Only the table's cells wrap; a title wrapped inside its narrow first cell would be cut.
        style.wrap = sheet.wrapText();
    }
    return style;
}

class FormatCache {
public:
    explicit FormatCache(lxw_workbook* workbook) : workbook_(workbook) {}
    lxw_format* Get(const CellStyle& style) {
        // The null placeholder is inserted first, so a style met again returns its format at once
        // and a new style costs one lookup.
        auto [it, added] = formats_.try_emplace(style, nullptr);
        if (!added) return it->second;
        lxw_format* format = workbook_add_format(workbook_);
        format_set_font_name(format, style.fontName.c_str());
        format_set_font_size(format, style.fontSize);
        if (style.bold) format_set_bold(format);
        // A colour index of 0 sets no colour, and the library's default stays.
        if (style.colorIndex > 0) format_set_font_color(format, PaletteColor(style.colorIndex));
        if (style.border) format_set_border(format, LXW_BORDER_THIN);
        if (style.fillIndex > 0) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, PaletteColor(style.fillIndex));
        }
        if (style.wrap) format_set_text_wrap(format);
        if (!style.numberFormat.empty()) format_set_num_format(format, style.numberFormat.c_str());
        it->second = format;
        return format;
    }

private:
    lxw_workbook* workbook_;
    std::map<CellStyle, lxw_format*> formats_;
};

void SetUpPage(lxw_worksheet* worksheet, const PageSetup& page) {
    if (page.orientation == PageOrientation::Landscape) {
        worksheet_set_landscape(worksheet);
    } else {
        worksheet_set_portrait(worksheet);
    }
    worksheet_set_paper(worksheet, page.paper == PaperSize::A4 ? kPaperA4 : kPaperLetter);
    worksheet_set_margins(worksheet, page.marginLeft, page.marginRight, page.marginTop, page.marginBottom);
    // Fits the print to one page wide; 0 for the height lets it run to as many pages tall as it
    // needs.
    if (page.fitToWidth) worksheet_fit_to_pages(worksheet, 1, 0);
}

void PlacePicture(lxw_worksheet* worksheet, const ReportSheet& sheet) {
    const auto& picture = sheet.picture();
    int width = 0;
    int height = 0;
    // No picture, or a file whose size cannot be read, leaves the sheet without an image.
    if (!picture || !ReadPictureSize(picture->path, width, height)) return;
    const SheetRect rect = RangeRect(sheet, picture->range);
    lxw_image_options options{};
    // The scales stretch the image over its range: a 150 by 75 point range is 200 by 100 pixels,
    // so a 400 by 100 pixel image gets 0.5 across and 1 down.
    options.x_scale = rect.width * kPixelsPerPoint / width;
    options.y_scale = rect.height * kPixelsPerPoint / height;
    // The image moves and resizes with its anchor cells.
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    // The sheet counts rows and columns from 1 and the library from 0, hence the - 1 here and in
    // WriteCells.
    worksheet_insert_image_opt(worksheet, static_cast<lxw_row_t>(picture->range.first.row - 1),
                               static_cast<lxw_col_t>(picture->range.first.column - 1), picture->path.c_str(),
                               &options);
}

void WriteCells(lxw_worksheet* worksheet, const ReportSheet& sheet, FormatCache& formats) {
    for (const auto& [column, width] : sheet.columnWidths()) {
        worksheet_set_column(worksheet, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), width,
                             nullptr);
    }
    for (const auto& [row, height] : sheet.rowHeights()) {
        worksheet_set_row(worksheet, static_cast<lxw_row_t>(row - 1), height, nullptr);
    }
    // Framed cells are collected even without text, so an empty table cell still shows its border
    // and fill; the set holds each cell once.
    std::set<CellRef> cells;
    for (const auto& entry : sheet.texts()) cells.insert(entry.first);
    for (const auto& [row, format] : sheet.rowFormats()) {
        for (int column = 1; column <= format.columns; ++column) cells.insert({row, column});
    }
    // A merge is written once, with the text and style of its first cell.
    for (const CellRange& range : sheet.merges()) {
        worksheet_merge_range(worksheet, static_cast<lxw_row_t>(range.first.row - 1),
                              static_cast<lxw_col_t>(range.first.column - 1),
                              static_cast<lxw_row_t>(range.last.row - 1), static_cast<lxw_col_t>(range.last.column - 1),
                              sheet.Text(range.first).c_str(), formats.Get(StyleOf(sheet, range.first)));
    }
    const SheetGrid grid(sheet);
    for (const CellRef& cell : cells) {
        // A cell inside a merge was written with the merge and is skipped.
        if (grid.MergeOf(sheet, cell)) continue;
        const auto row = static_cast<lxw_row_t>(cell.row - 1);
        const auto column = static_cast<lxw_col_t>(cell.column - 1);
        CellStyle style = StyleOf(sheet, cell);
        const std::string& text = sheet.Text(cell);
        // A cell is written as a number only when the sheet marks it as one and its text parses;
        // the parsed format keeps it displayed as it was shown.
        const std::optional<ShownNumber> number = sheet.IsNumber(cell) ? ParseShownNumber(text) : std::nullopt;
        if (number) {
            style.numberFormat = number->format;
            worksheet_write_number(worksheet, row, column, number->value, formats.Get(style));
        } else if (text.empty()) {
            // An empty cell is written as a blank with its format, so its border and fill remain.
            worksheet_write_blank(worksheet, row, column, formats.Get(style));
        } else {
            worksheet_write_string(worksheet, row, column, text.c_str(), formats.Get(style));
        }
    }
}

}  // namespace

bool WriteXlsx(const ReportSheet& sheet, const std::string& path, std::string& error) {
    // Written beside the target and moved over it at the end, so a failure leaves no half a file.
    const std::string partial = path + ".part";
    // Zip64 is left off.
    lxw_workbook_options options{};
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(partial.c_str(), &options);
    if (!workbook) {
        error = "the workbook cannot be created";
        return false;
    }
    lxw_doc_properties properties{};
    // A copy is needed because the library's title field is not const; it must live until the
    // workbook is closed.
    std::string title = sheet.title;  // the library's field is not const
    properties.title = title.data();
    workbook_set_properties(workbook, &properties);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, "sheet1");
    FormatCache formats(workbook);
    SetUpPage(worksheet, sheet.page);
    // Printed from the spreadsheet, the pages are numbered as the window's and the PDF's are.
    const std::string footer = "&C" + MsgWith(kPageFooterMessage, {"&P", "&N"});
    worksheet_set_footer(worksheet, footer.c_str());
    WriteCells(worksheet, sheet, formats);
    PlacePicture(worksheet, sheet);
    // Closing writes the whole file; when that fails, the library's error text is returned and the
    // partial file is removed.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        error = lxw_strerror(closed);
        std::error_code ec;
        std::filesystem::remove(partial, ec);
        return false;
    }
    // MoveOver replaces the target with the finished file, and its failure is reported through
    // `error`.
    return MoveOver(partial, path, error);
}

}  // namespace odrik
