#include "ManualDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVariant>

namespace odrik::manual {

namespace {

// QTextDocument::print lays the text out with 2 cm margins of its own, in the screen's logical
// pixels: the pages get no further margin, and a picture is at most A4 less 4 cm wide.
double TextWidth() { return (210.0 - 2 * 20.0) / 25.4 * QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }

QImage Picture(QTextDocument& document, const QString& name) {
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>()) return resource.value<QImage>();
    return {};
}

// Calls `visit(cursorOverFragment, imageFormat)` for every picture of the document.
template <typename Visit>
void ForEachPicture(QTextDocument& document, Visit visit) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            visit(cursor, fragment.charFormat().toImageFormat());
        }
    }
}

}  // namespace

std::unique_ptr<QTextDocument> LoadManual(const QString& markdownPath, QString& error) {
    QFile file(markdownPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the manual %1: %2").arg(markdownPath, file.errorString());
        return nullptr;
    }
    auto document = std::make_unique<QTextDocument>();
    document->setBaseUrl(QUrl::fromLocalFile(QFileInfo(markdownPath).absolutePath() + QLatin1Char('/')));
    document->setMarkdown(QString::fromUtf8(file.readAll()));
    return document;
}

QStringList MissingPictures(QTextDocument& document) {
    QStringList missing;
    ForEachPicture(document, [&](QTextCursor&, const QTextImageFormat& format) {
        if (Picture(document, format.name()).isNull()) missing << format.name();
    });
    return missing;
}

bool WritePdf(QTextDocument& document, const QString& pdfPath, QString& error) {
    ForEachPicture(document, [&](QTextCursor& cursor, QTextImageFormat format) {
        const QImage picture = Picture(document, format.name());
        if (picture.isNull()) return;
        // Printing lays out a copy of the document, which keeps added resources but not the base
        // folder that relative picture names are found in.
        document.addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
        const double textWidth = TextWidth();
        if (picture.width() <= textWidth) return;
        format.setWidth(textWidth);
        format.setHeight(picture.height() * textWidth / picture.width());
        cursor.setCharFormat(format);
    });
    QPdfWriter writer(pdfPath);
    if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                          QPageLayout::Millimeter))) {
        error = QStringLiteral("Cannot lay out the pages of %1").arg(pdfPath);
        return false;
    }
    writer.setTitle(document.firstBlock().text());  // the manual opens with its title
    writer.setCreator(QStringLiteral("odrik-manual-build"));
    document.print(&writer);
    if (!QFileInfo(pdfPath).isFile() || QFileInfo(pdfPath).size() == 0) {
        error = QStringLiteral("Cannot write the manual %1").arg(pdfPath);
        return false;
    }
    return true;
}

}  // namespace odrik::manual
