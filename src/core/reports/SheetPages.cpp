/*
 * Lays a sheet out on printed pages. LayOutPages chooses the paper size in points and, when
 * fitting is on, a scale that shrinks the used columns to the printable width. It then splits the
 * rows into pages by the printable height. PageItems turns one page's rows into drawing items
 * placed in points on the paper, and LayOutAllPages does this for every page with a progress
 * callback that can stop it. The SheetGrid built by LayOutPages is shared with PageItems, so the
 * sheet must not change between the two calls.
 */
#include "core/reports/SheetPages.h"

#include <algorithm>
#include <optional>

#include "core/app/Messages.h"

namespace odrik {
namespace {

constexpr double kPointsPerInch = 72;
constexpr unsigned kBorderColor = 0x000000;
constexpr double kTextInset = 2;
constexpr int kPageFooterMessage = 2302;

// Margins are in inches and the paper in points: A4 portrait gives 595.28 - (0.7 + 0.7) * 72 =
// 494.48 points.
double PrintableWidth(const ReportSheet& sheet, const SheetPages& pages) {
    return pages.paperWidth - (sheet.page.marginLeft + sheet.page.marginRight) * kPointsPerInch;
}

double PrintableHeight(const ReportSheet& sheet, const SheetPages& pages) {
    return pages.paperHeight - (sheet.page.marginTop + sheet.page.marginBottom) * kPointsPerInch;
}

struct Style {
    std::string name;
    double size;
    bool bold;
    unsigned color;
};

// Starts from the sheet font and lets the cell's own font override each field it sets, with bold
// only ever added. Framed cells then take the table font's name, size and colour but keep any
// bold, so a bold caption in a framed row is drawn bold in the table font.
Style TextStyle(const ReportSheet& sheet, CellRef cell) {
    Style style{sheet.font.name, sheet.font.size, sheet.font.bold, PaletteColor(sheet.font.colorIndex)};
    if (const CellFont* own = sheet.Font(cell)) {
        if (!own->name.empty()) style.name = own->name;
        if (own->size > 0) style.size = own->size;
        style.bold = style.bold || own->bold;
        if (own->colorIndex > 0) style.color = PaletteColor(own->colorIndex);
    }
    if (const RowFormat* row = sheet.Format(cell.row); row && cell.column <= row->columns) {
        style.name = kTableFontName;
        style.size = kTableFontSize;
        style.color = PaletteColor(kTableFontColorIndex);
    }
    return style;
}

// "Page n of N", centred in the bottom margin of every page, in the sheet's font, small and grey.
PageItem FooterItem(const ReportSheet& sheet, const SheetPages& pages, size_t index) {
    constexpr double kFooterSize = 8;
    constexpr double kAverageAdvance = 0.5;  // of the font size, for centring without metrics
    constexpr unsigned kFooterColor = 0x595959;
    std::string text = MsgWith(kPageFooterMessage, {std::to_string(index + 1), std::to_string(pages.pages.size())});
    // The width is estimated from the byte count at half the font size, so 11 bytes give 44
    // points.
    const double width = static_cast<double>(text.size()) * kFooterSize * kAverageAdvance;
    const double bottomMargin = sheet.page.marginBottom * kPointsPerInch;
    // The text's top sits one font size above the middle of the bottom margin, and the rect is 3
    // font sizes wider than the estimate.
    const SheetRect rect{(pages.paperWidth - width) / 2, pages.paperHeight - bottomMargin / 2 - kFooterSize,
                         width + 3 * kFooterSize, kFooterSize * 1.6};
    return {PageItem::Text, rect, kFooterColor, std::move(text), sheet.font.name, kFooterSize, false, false};
}

// The same test TextStyle uses for the table font: the row has a frame and the column lies within
// its framed count.
bool Framed(const ReportSheet& sheet, CellRef cell) {
    const RowFormat* row = sheet.Format(cell.row);
    return row && cell.column <= row->columns;
}

}  // namespace

SheetPages LayOutPages(const ReportSheet& sheet) {
    SheetPages pages;
    const bool a4 = sheet.page.paper == PaperSize::A4;
    // Paper sizes in points, A4 being 210 by 297 mm. Landscape swaps width and height.
    pages.paperWidth = a4 ? 595.28 : 612;
    pages.paperHeight = a4 ? 841.89 : 792;
    if (sheet.page.orientation == PageOrientation::Landscape) std::swap(pages.paperWidth, pages.paperHeight);
    const CellRef extent = sheet.Extent();
    pages.lastColumn = extent.column;
    pages.grid = std::make_shared<const SheetGrid>(sheet);
    const SheetGrid& grid = *pages.grid;
    const double contentWidth = grid.ColumnLeft(extent.column + 1);
    const double printable = PrintableWidth(sheet, pages);
    // The scale is set only for a sheet wider than the printable width. For example, 600 points of
    // columns on A4 portrait gives 494.48 / 600 = 0.824.
    if (sheet.page.fitToWidth && contentWidth > printable && contentWidth > 0) pages.scale = printable / contentWidth;
    // The page height is measured in sheet points, so a shrunk sheet fits more rows: 733.89 /
    // 0.824 is about 890.6.
    const double pageHeight = PrintableHeight(sheet, pages) / pages.scale;
    SheetPages::Rows current{1, 0};
    double used = 0;
    const auto& picture = sheet.picture();
    for (int row = 1; row <= extent.row; ++row) {
        const double height = sheet.RowHeight(row);
        // A break needs at least one row on the current page, so a row taller than a page still
        // gets a page of its own.
        if (used + height > pageHeight && current.last >= current.first) {
            // A picture that fits on a page is not cut: its page starts with its first row.
            if (picture && row > picture->range.first.row && row <= picture->range.last.row &&
                grid.Range(picture->range).height <= pageHeight && picture->range.first.row > current.first) {
                // The current page ends before the picture and the loop goes back to its first
                // row, which then starts the next page. The check that the picture starts after
                // current.first keeps this from making an empty page or looping.
                current.last = picture->range.first.row - 1;
                row = picture->range.first.row;
            }
            pages.pages.push_back(current);
            // {row, row - 1} is an empty page, which the lines below fill.
            current = {row, row - 1};
            used = 0;
        }
        // RowHeight is read again because row may have been moved back to the picture's first row.
        used += sheet.RowHeight(row);
        current.last = row;
    }
    // The last page is pushed even when empty, so a sheet with no rows still has one page (rows 1
    // to 0) that carries only its footer.
    pages.pages.push_back(current);
    return pages;
}

std::vector<PageItem> PageItems(const ReportSheet& sheet, const SheetPages& pages, size_t index) {
    std::vector<PageItem> items;
    // An index past the pages gives no items, not even a footer.
    if (index >= pages.pages.size()) return items;
    const SheetPages::Rows rows = pages.pages[index];
    std::optional<SheetGrid> own;  // pages made by hand carry no grid
    if (!pages.grid) own.emplace(sheet);
    const SheetGrid& grid = pages.grid ? *pages.grid : *own;
    const double s = pages.scale;
    const double originX = sheet.page.marginLeft * kPointsPerInch;
    // The origin is shifted up by the page's first row, so that row lands on the top margin.
    const double originY = sheet.page.marginTop * kPointsPerInch - grid.RowTop(rows.first) * s;
    auto onPage = [&](const SheetRect& r) {
        return SheetRect{originX + r.left * s, originY + r.top * s, r.width * s, r.height * s};
    };
    auto cellRect = [&](CellRef cell) {
        const CellRange* merge = grid.MergeOf(sheet, cell);
        return onPage(grid.Range(merge ? *merge : CellRange{cell, cell}));
    };
    std::vector<PageItem> lines;
    for (int row = rows.first; row <= rows.last; ++row) {
        for (int column = 1; column <= pages.lastColumn; ++column) {
            const CellRef cell{row, column};
            const CellRange* merge = grid.MergeOf(sheet, cell);
            // A merge is drawn once, by its top left cell, over the whole merged rectangle.
            if (merge && merge->first != cell) continue;
            const SheetRect rect = cellRect(cell);
            if (const RowFormat* format = sheet.Format(row); format && column <= format->columns) {
                // Fills go straight into items, while edges go to `lines`, which are appended
                // after all fills and texts. Each framed cell adds its own four edges, so an edge
                // shared by two cells is added twice.
                if (format->heading) items.push_back({PageItem::Fill, rect, PaletteColor(kHeadingFillIndex)});
                const double right = rect.left + rect.width;
                const double bottom = rect.top + rect.height;
                for (const SheetRect& edge :
                     {SheetRect{rect.left, rect.top, rect.width, 0}, SheetRect{rect.left, bottom, rect.width, 0},
                      SheetRect{rect.left, rect.top, 0, rect.height}, SheetRect{right, rect.top, 0, rect.height}}) {
                    lines.push_back({PageItem::Line, edge, kBorderColor});
                }
            }
            const std::string& text = sheet.Text(cell);
            if (text.empty()) continue;
            SheetRect textRect = rect;
            // A text of a plain cell (a title, a caption) runs on over the empty cells to its right, as
            // in a spreadsheet; only the table's cells wrap.
            const bool wrap = sheet.wrapText() && Framed(sheet, cell);
            // A title in A1 with B1 to D1 empty and unframed widens over A1:D1. It stops at the
            // first neighbour with text, a merge or a frame.
            if (!merge && !Framed(sheet, cell)) {
                for (int next = column + 1; next <= pages.lastColumn; ++next) {
                    const CellRef neighbour{row, next};
                    if (!sheet.Text(neighbour).empty() || grid.MergeOf(sheet, neighbour) || Framed(sheet, neighbour))
                        break;
                    textRect.width += cellRect(neighbour).width;
                }
            }
            // The inset is scaled with the sheet, like every other measure on the page.
            textRect.left += kTextInset * s;
            textRect.width -= 2 * kTextInset * s;
            const Style style = TextStyle(sheet, cell);
            PageItem item{PageItem::Text, textRect, style.color, text, style.name, style.size * s, style.bold, wrap};
            items.push_back(std::move(item));
        }
    }
    items.insert(items.end(), lines.begin(), lines.end());
    if (const auto& picture = sheet.picture();
        picture && picture->range.first.row >= rows.first && picture->range.first.row <= rows.last) {
        items.push_back({PageItem::Picture, onPage(grid.Range(picture->range)), 0, picture->path});
    }
    // The footer is added last on every page, after the picture.
    items.push_back(FooterItem(sheet, pages, index));
    return items;
}

std::optional<LaidOutPages> LayOutAllPages(const ReportSheet& sheet,
                                           const std::function<bool(size_t done, size_t total)>& onPage) {
    LaidOutPages laidOut{LayOutPages(sheet), {}};
    const size_t total = laidOut.pages.pages.size();
    laidOut.items.reserve(total);
    for (size_t index = 0; index < total; ++index) {
        laidOut.items.push_back(PageItems(sheet, laidOut.pages, index));
        // onPage gets the pages done so far and the total after each page. Returning false stops
        // the layout and gives nothing, and an empty function never stops it.
        if (onPage && !onPage(index + 1, total)) return std::nullopt;
    }
    return laidOut;
}

}  // namespace odrik
