/*
 * Gives the whole application its look in one call. It registers the built-in style resource,
 * selects Fusion, and sets a palette. It then loads the style sheet from that resource, so the
 * resource must be registered first.
 */
#include "gui/app/ProgramStyle.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyleFactory>

// The style sheet is built into this static library; nothing else would pull its resource in.
static void InitStyleResource() { Q_INIT_RESOURCE(style); }

namespace odrik::gui {

void ApplyProgramStyle() {
    InitStyleResource();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf9));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf9, 0xfc));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7d, 0xd1));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Button, QColor(0xf4, 0xf6, 0xf9));
    QApplication::setPalette(palette);
    QFile sheet(QStringLiteral(":/odrik/odrik.qss"));
    // If the sheet fails to open, only the style and palette apply, and nothing reports it.
    if (sheet.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

}  // namespace odrik::gui
