#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QTextDocument;

namespace odrik::manual {

// Reads the Markdown manual; pictures are found relative to its folder. Nothing when it cannot be
// read, with `error` saying why.
std::unique_ptr<QTextDocument> LoadManual(const QString& markdownPath, QString& error);

// The pictures the manual names that cannot be loaded.
QStringList MissingPictures(QTextDocument& document);

// Lays the manual out on A4 pages with page numbers, pictures no wider than the text, and writes
// the PDF. False with `error` when the file cannot be written.
bool WritePdf(QTextDocument& document, const QString& pdfPath, QString& error);

}  // namespace odrik::manual
