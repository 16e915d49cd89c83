/*
 * Paints a report sheet's laid-out pages on a paged device, either the printer behind the print
 * preview or a PDF writer, so the PDF matches the preview. Each page is a list of filled rects,
 * lines, texts and pictures in points, scaled to the device's dots. PaintSheet lays out and paints
 * in one call on the calling thread; PaintPages paints pages laid out already. WriteSheetPdf
 * paints into a ".part" file and moves it over the target only once it is whole.
 */
#include "gui/reports/SheetPainter.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "core/app/TextIds.h"
#include "core/reports/SheetPages.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr double kPointsPerInch = 72;

// `rgb` is 0xRRGGBB: 0x336699 gives red 51, green 102 and blue 153.
QColor ColorOf(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void PaintItem(QPainter& painter, const PageItem& item, double factor) {
    // Each item's rect is in points and is scaled by the same factor on both axes.
    const QRectF rect(item.rect.left * factor, item.rect.top * factor, item.rect.width * factor,
                      item.rect.height * factor);
    switch (item.kind) {
        case PageItem::Fill: painter.fillRect(rect, ColorOf(item.color)); break;
        case PageItem::Line:
            // A line runs corner to corner of its rect: a rect of height zero gives a horizontal
            // line, one of width zero a vertical one. The pen is half a point wide at any
            // resolution.
            painter.setPen(QPen(ColorOf(item.color), 0.5 * factor));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case PageItem::Text: {
            // A sheet's fonts are a spreadsheet's; where one is missing, a face of the same widths
            // stands in, so that texts fit their columns as they do in the workbook and the PDF.
            QFont font;
            font.setFamilies({ToQt(item.fontName), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                              QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
            font.setPointSizeF(item.fontSize);
            font.setBold(item.bold);
            // Saved and restored around each text, so that its clip, font and pen do not carry
            // over to the items after it.
            painter.save();
            painter.setClipRect(rect);
            painter.setFont(font);
            painter.setPen(ColorOf(item.color));
            // Without wrap, a text stays on one line and is cut at its rect's edge by the clip.
            const int wrap = item.wrap ? Qt::TextWordWrap : 0;
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | wrap, ToQt(item.text));
            painter.restore();
            break;
        }
        case PageItem::Picture: {
            // For a picture, the item's text is the image's file; an image that cannot be loaded
            // draws nothing and the page goes on.
            const QImage picture(ToQt(item.text));
            if (!picture.isNull()) painter.drawImage(rect, picture);
            break;
        }
    }
}

}  // namespace

bool PaintSheet(QPagedPaintDevice& device, const ReportSheet& sheet) {
    // The layout runs here with no progress and no Cancel; when it gives nothing, nothing is
    // painted and the answer is false.
    const std::optional<LaidOutPages> laidOut = LayOutAllPages(sheet);
    return laidOut && PaintPages(device, sheet, *laidOut);
}

bool PaintPages(QPagedPaintDevice& device, const ReportSheet& sheet, const LaidOutPages& laidOut) {
    // Any paper other than A4 is printed as Letter.
    const QPageSize paper(sheet.page.paper == PaperSize::A4 ? QPageSize::A4 : QPageSize::Letter);
    const auto orientation =
        sheet.page.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    device.setPageLayout(QPageLayout(paper, orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // The device counts in its own dots from the paper's corner; the pages count in points.
    const double factor = device.logicalDpiX() / kPointsPerInch;
    for (size_t i = 0; i < laidOut.items.size(); ++i) {
        // A new page comes between pages, never before the first, so no blank first page is added.
        if (i > 0) device.newPage();
        for (const PageItem& item : laidOut.items[i]) PaintItem(painter, item, factor);
    }
    return painter.end();
}

bool WriteSheetPdf(const ReportSheet& sheet, const QString& path, QString& error) {
    // Written beside the target and moved over it once whole.
    const QString partial = path + QStringLiteral(".part");
    bool painted = false;
    {
        // The inner scope destroys the writer, finishing the PDF, before the file is checked and
        // moved.
        QPdfWriter writer(partial);
        writer.setTitle(ToQt(sheet.title));
        writer.setCreator(QStringLiteral("ODRIK"));
        painted = PaintSheet(writer, sheet);
    }
    // A failed painting, or a writer that left no file, leaves neither the ".part" file nor a
    // changed target behind.
    if (!painted || !QFile::exists(partial)) {
        QFile::remove(partial);
        error = MessageText(text::kTheFileCannotBeCreated);
        return false;
    }
    // Removed first because QFile::rename does not replace an existing file.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        error = MessageText(text::kTheFileCannotBeReplaced);
        return false;
    }
    return true;
}

}  // namespace odrik::gui
