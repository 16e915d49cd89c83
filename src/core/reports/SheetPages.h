#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/reports/ReportSheet.h"
#include "core/reports/SheetGeometry.h"

namespace odrik {

// A sheet laid out on printed pages, as the print preview, the PDF of the window and the PDF of the
// command line all show it: the same pages and the same marks on them, so the three agree.
// Lengths are in points from the page's top left corner.

struct PageItem {
    enum Kind { Fill, Line, Text, Picture };
    Kind kind = Fill;
    SheetRect rect;        // Fill, Text, Picture; a Line runs from (left, top) to (left + width, top + height)
    unsigned color = 0;    // 0xRRGGBB of a fill, a line or a text
    std::string text;      // Text; Picture: the file
    std::string fontName;  // Text
    double fontSize = 0;   // Text, in points on the page
    bool bold = false;
    bool wrap = false;
};

struct SheetPages {
    double paperWidth = 0;  // points, turned for landscape
    double paperHeight = 0;
    double scale = 1;  // sheet points to page points
    struct Rows {
        int first = 1;
        int last = 0;
    };
    std::vector<Rows> pages;  // at least one, maybe empty
    int lastColumn = 0;
    std::shared_ptr<const SheetGrid> grid;  // of the sheet laid out
};

SheetPages LayOutPages(const ReportSheet& sheet);

// What page `index` shows, fills first, then texts and lines, then the picture.
std::vector<PageItem> PageItems(const ReportSheet& sheet, const SheetPages& pages, size_t index);

// Every page with what it shows, laid out once, so that a window can lay a long report out on a
// worker and then only paint it.
struct LaidOutPages {
    SheetPages pages;
    std::vector<std::vector<PageItem>> items;  // one list per page
};

// `onPage(done, total)` is called after each page; when it gives false the layout stops and gives
// nothing (the user's Cancel).
[[nodiscard]] std::optional<LaidOutPages> LayOutAllPages(
    const ReportSheet& sheet, const std::function<bool(size_t done, size_t total)>& onPage = {});

}  // namespace odrik
