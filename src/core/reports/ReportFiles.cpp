/*
 * Writes a report sheet as CSV or PDF, each through WriteWholeFile, which writes a ".part" file
 * beside the target and renames it over. SheetCsvText walks each formatted row's columns and keeps
 * only the first cell of a merge. WritePdf lays out pages and collects numbered objects in
 * PdfDocument, reserving the catalog and page tree first and filling them once the page numbers
 * are known. It adds two Helvetica fonts, an optional image from the sheet's BMP picture, and per
 * page a content stream built by PageContent.
 */
#include "core/reports/ReportFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/base/CsvText.h"
#include "core/reports/BmpFile.h"
#include "core/reports/PictureFile.h"
#include "core/reports/SheetPages.h"

namespace odrik {
namespace {

// Every coordinate, size and colour component goes into the PDF with two decimals.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// UTF-8 to the PDF's standard encoding of the base fonts: Latin-1 where it can, '?' elsewhere.
std::string PdfString(const std::string& utf8) {
    // Decodes UTF-8 by lead byte: 0xF0 and up take three continuation bytes, 0xE0 two, 0xC0 one.
    // Example: "é" (C3 A9) decodes to 0xE9 and is kept.
    std::string out = "(";
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned code = static_cast<unsigned char>(utf8[i]);
        if (code >= 0x80) {
            size_t extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
            code &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : 0x1F;
            for (; extra > 0 && i + 1 < utf8.size(); --extra) code = code << 6 | (utf8[++i] & 0x3F);
            // Codes outside 0xA0–0xFF become '?'. A stray continuation byte masks to a value below
            // 0x20, so it becomes '?' too.
            if (code > 0xFF || code < 0xA0) code = '?';
        }
        // PDF literal strings need parentheses and backslashes escaped.
        if (code == '(' || code == ')' || code == '\\') out += '\\';
        out += static_cast<char>(code);
    }
    return out + ")";
}

std::string Rgb(unsigned color, const char* op) {
    return Number((color >> 16 & 0xFF) / 255.0) + " " + Number((color >> 8 & 0xFF) / 255.0) + " " +
           Number((color & 0xFF) / 255.0) + " " + op + "\n";
}

class PdfDocument {
public:
    // Object numbers are 1-based positions in `objects_`; Set takes a number that Add returned.
    int Add(std::string body) {
        objects_.push_back(std::move(body));
        return static_cast<int>(objects_.size());
    }
    void Set(int number, std::string body) { objects_[static_cast<size_t>(number - 1)] = std::move(body); }
    static std::string Stream(const std::string& dictionary, const std::string& data) {
        return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    }
    std::string Text(int root) const {
        // A comment line of high bytes marks the file as binary.
        std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objects_.size(); ++i) {
            // Objects are written in number order, so the n-th offset is where object n starts.
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
        }
        const size_t xref = out.size();
        // Entry 0 is the head of the free list, which is why the count and /Size are one more than
        // the objects.
        out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t offset : offsets) {
            char line[24];
            // Each entry is exactly 20 bytes, as the cross-reference table requires: ten digits, a
            // blank, five digits, a blank, 'n', a blank and a newline.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " + std::to_string(root) +
               " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

private:
    std::vector<std::string> objects_;
};

// A text broken at blanks into lines of about `width` points: the standard faces' letters average
// about half the font size in width.
std::vector<std::string> WrappedLines(const std::string& text, double width, double fontSize) {
    // Example: a width of 100 at font size 10 allows 20 characters a line; at least one is always
    // allowed.
    const auto perLine = static_cast<size_t>(std::max(1.0, width / (fontSize * 0.5)));
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    // With `<=`, the word after the last blank is still taken. A word longer than the limit stays
    // whole on its own line, and empty text yields one empty line.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // Breaks only before a word that would pass the limit, and never ahead of the first word
        // of a line.
        if (!line.empty() && line.size() + 1 + word.size() > perLine) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

// The marks of one page as PDF drawing operators; the y axis of PDF runs upwards.
std::string PageContent(const std::vector<PageItem>& items, double height, int pictureObject) {
    std::string ops;
    for (const PageItem& item : items) {
        const SheetRect& r = item.rect;
        switch (item.kind) {
            case PageItem::Fill:
                // Sheet rectangles measure top downward, so the PDF y of the bottom edge is height
                // - top - rect height. Example: on a page 842 high, top 100 and height 20 give y
                // 722.
                ops += Rgb(item.color, "rg") + Number(r.left) + " " + Number(height - r.top - r.height) + " " +
                       Number(r.width) + " " + Number(r.height) + " re f\n";
                break;
            case PageItem::Line:
                // Strokes from the rectangle's top-left to its bottom-right corner, so a rectangle
                // of height 0 draws a horizontal rule and one of width 0 a vertical rule.
                ops += Rgb(item.color, "RG") + "0.5 w " + Number(r.left) + " " + Number(height - r.top) + " m " +
                       Number(r.left + r.width) + " " + Number(height - r.top - r.height) + " l S\n";
                break;
            case PageItem::Text: {
                // Clipped to its cell; set on the cell's lower part, as a spreadsheet prints it. A
                // wrapped text runs down from the cell's top, one line under the other.
                const std::vector<std::string> lines =
                    item.wrap ? WrappedLines(item.text, r.width, item.fontSize) : std::vector<std::string>{item.text};
                const double lineHeight = item.fontSize * 1.2;
                // A single line sits max(2, (h - size)/2 + 1) above the cell's bottom; for a cell
                // 20 high and size 10 that is 6. Wrapped lines start one size plus 1 below the top
                // and step down by 1.2 times the size.
                const double firstBaseline =
                    lines.size() > 1 ? height - r.top - item.fontSize - 1
                                     : height - r.top - r.height + std::max(2.0, (r.height - item.fontSize) / 2 + 1);
                // "re W n" clips to the cell and "Q" ends the clip, so text that would spill
                // beyond the cell is cut off.
                ops += "q " + Number(r.left) + " " + Number(height - r.top - r.height) + " " + Number(r.width) + " " +
                       Number(r.height) + " re W n";
                for (size_t k = 0; k < lines.size(); ++k) {
                    // /F1 and /F2 name the regular and bold fonts that WritePdf lists in each
                    // page's resources.
                    ops += std::string(" BT ") + (item.bold ? "/F2 " : "/F1 ") + Number(item.fontSize) + " Tf " +
                           Rgb(item.color, "rg") + Number(r.left) + " " +
                           Number(firstBaseline - static_cast<double>(k) * lineHeight) + " Td " + PdfString(lines[k]) +
                           " Tj ET";
                }
                ops += " Q\n";
                break;
            }
            case PageItem::Picture:
                // Draws only when WritePdf embedded an image; "cm" scales the image's unit square
                // to the rectangle.
                if (pictureObject > 0) {
                    ops += "q " + Number(r.width) + " 0 0 " + Number(r.height) + " " + Number(r.left) + " " +
                           Number(height - r.top - r.height) + " cm /Im1 Do Q\n";
                }
                break;
        }
    }
    return ops;
}

}  // namespace

std::string SheetCsvText(const ReportSheet& sheet) {
    std::string csv;
    const SheetGrid grid(sheet);
    // Each formatted row gives one line, covering columns 1 through that row's column count.
    for (const auto& [row, format] : sheet.rowFormats()) {
        std::string line;
        bool first = true;
        for (int column = 1; column <= format.columns; ++column) {
            const CellRange* merge = grid.MergeOf(sheet, {row, column});
            // Cells inside another cell's merge are skipped, so a merged range gives a single
            // field.
            if (merge && merge->first != CellRef{row, column}) continue;
            if (!first) line += ',';
            first = false;
            line += CsvField(sheet.Text({row, column}));
        }
        // Lines end with CRLF, including the last one.
        csv += line + "\r\n";
    }
    return csv;
}

bool WriteCsv(const ReportSheet& sheet, const std::string& path, std::string& error) {
    return WriteWholeFile(path, SheetCsvText(sheet), error);
}

bool WritePdf(const ReportSheet& sheet, const std::string& path, std::string& error) {
    const SheetPages pages = LayOutPages(sheet);
    PdfDocument pdf;
    // The catalog and page tree are added empty first and filled by Set at the end, because the
    // tree must list page objects that do not exist yet.
    const int catalog = pdf.Add("");
    const int pageTree = pdf.Add("");
    const int regular = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int bold = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    int picture = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // The image is embedded only when the sheet has a picture that reads as a BMP; otherwise
    // `picture` stays 0 and PageContent skips picture items. The raw RGB rows are stored top
    // first.
    if (sheet.picture() && ReadBmpPixels(sheet.picture()->path, width, height, rgb)) {
        picture =
            pdf.Add(PdfDocument::Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                                            std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                        std::string(rgb.begin(), rgb.end())));
    }
    std::string kids;
    for (size_t i = 0; i < pages.pages.size(); ++i) {
        // The content stream is added before its page so the page can refer to it by number.
        const int content =
            pdf.Add(PdfDocument::Stream("", PageContent(PageItems(sheet, pages, i), pages.paperHeight, picture)));
        std::string resources =
            "/Font << /F1 " + std::to_string(regular) + " 0 R /F2 " + std::to_string(bold) + " 0 R >>";
        if (picture > 0) resources += " /XObject << /Im1 " + std::to_string(picture) + " 0 R >>";
        const int page = pdf.Add("<< /Type /Page /Parent " + std::to_string(pageTree) + " 0 R /MediaBox [0 0 " +
                                 Number(pages.paperWidth) + " " + Number(pages.paperHeight) + "] /Resources << " +
                                 resources + " >> /Contents " + std::to_string(content) + " 0 R >>");
        kids += std::to_string(page) + " 0 R ";
    }
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pageTree) + " 0 R >>");
    pdf.Set(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.pages.size()) + " >>");
    return WriteWholeFile(path, pdf.Text(catalog), error);
}

bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error) {
    // The partial file sits beside the target so the final rename stays on the same file system.
    const std::string partial = path + ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (file) file.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!file || !file.flush()) {
            // The stream state covers both the write and the flush. EIO stands in when errno was
            // left 0; removing the partial file ignores its own failure.
            error = std::generic_category().message(errno != 0 ? errno : EIO);
            std::error_code ec;
            std::filesystem::remove(partial, ec);
            return false;
        }
    }
    return MoveOver(partial, path, error);
}

bool MoveOver(const std::string& partial, const std::string& path, std::string& error) {
    std::error_code ec;
    // std::filesystem::rename replaces an existing file at `path`.
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        error = ec.message();
        // Reuses `ec`; the rename's message is already saved in `error`.
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace odrik
