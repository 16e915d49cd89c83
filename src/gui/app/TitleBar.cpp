/*
 * Shows the frameless window's title line: a brand mark, a stretching title label and three window
 * buttons. Button clicks are only forwarded as signals for the owner to act on. SetMaximized swaps
 * the middle button between its maximize and restore glyphs and names. Object names are set so the
 * style sheet can address each part.
 */
#include "gui/app/TitleBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "core/app/TextIds.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

enum class Glyph { Minimize, Maximize, Restore, Close };

// Drawn rather than taken from a font, so that they look the same wherever the program runs.
QIcon GlyphIcon(Glyph glyph) {
    // Each icon holds two 40×40 pixmaps, twice the 20×20 size the buttons show: the soft colour
    // for Normal mode and white for Active.
    QIcon icon;
    for (const QColor& colour : {QColor(0xc9, 0xd6, 0xe6), QColor(Qt::white)}) {
        QPixmap pixmap(40, 40);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 2.5));
        switch (glyph) {
            case Glyph::Minimize: painter.drawLine(QPointF(12, 20.5), QPointF(28, 20.5)); break;
            case Glyph::Maximize: painter.drawRect(QRectF(12.5, 12.5, 15, 15)); break;
            // A front square at lower left, and the visible outline of a second square behind it.
            case Glyph::Restore:
                painter.drawRect(QRectF(11.5, 16.5, 12, 12));
                painter.drawPolyline(QPolygonF({QPointF(16.5, 16), QPointF(16.5, 11.5), QPointF(28.5, 11.5),
                                                QPointF(28.5, 23.5), QPointF(24, 23.5)}));
                break;
            case Glyph::Close:
                painter.drawLine(QPointF(13, 13), QPointF(27, 27));
                painter.drawLine(QPointF(27, 13), QPointF(13, 27));
                break;
        }
        // The painter must end before the pixmap is handed to the icon.
        painter.end();
        // A soft glyph normally, a white one under the pointer (the close button turns red).
        icon.addPixmap(pixmap, colour == Qt::white ? QIcon::Active : QIcon::Normal);
    }
    return icon;
}

}  // namespace

TitleBar::TitleBar(QWidget* parent) : QWidget(parent), title_(new QLabel(this)) {
    setObjectName(QStringLiteral("titleBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    // Left margin only, so the buttons sit flush with the right edge.
    layout->setContentsMargins(16, 0, 0, 0);
    layout->setSpacing(0);
    auto* mark = new QLabel(QStringLiteral("ODRIK"), this);
    mark->setObjectName(QStringLiteral("brandMark"));
    title_->setObjectName(QStringLiteral("titleLine"));
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    layout->addSpacing(12);
    // Stretch 1 lets the title take the free width and pushes the buttons to the right.
    layout->addWidget(title_, 1);
    minimize_ = AddButton(QStringLiteral("minimizeButton"), MessageText(text::kMinimize));
    maximize_ = AddButton(QStringLiteral("maximizeButton"), MessageText(text::kMaximize));
    close_ = AddButton(QStringLiteral("closeButton"), MessageText(text::kClose));
    minimize_->setIcon(GlyphIcon(Glyph::Minimize));
    close_->setIcon(GlyphIcon(Glyph::Close));
    // Gives the maximize button its first glyph and names; it needs maximize_, so it comes after
    // AddButton.
    SetMaximized(false);
    connect(minimize_, &QToolButton::clicked, this, &TitleBar::minimizeClicked);
    connect(maximize_, &QToolButton::clicked, this, &TitleBar::maximizeClicked);
    connect(close_, &QToolButton::clicked, this, &TitleBar::closeClicked);
}

// Buttons are appended in call order: minimize, maximize, close. The tool tip doubles as the
// accessible name. Tab focus only, so a click leaves keyboard focus where it was.
QToolButton* TitleBar::AddButton(const QString& name, const QString& toolTip) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setFocusPolicy(Qt::TabFocus);
    layout()->addWidget(button);
    return button;
}

void TitleBar::SetTitle(const QString& title) { title_->setText(title); }

QString TitleBar::title() const { return title_->text(); }

// A fresh icon is drawn on each call; the tool tip and accessible name change together.
void TitleBar::SetMaximized(bool maximized) {
    maximize_->setIcon(GlyphIcon(maximized ? Glyph::Restore : Glyph::Maximize));
    const QString name = maximized ? MessageText(text::kRestore) : MessageText(text::kMaximize);
    maximize_->setToolTip(name);
    maximize_->setAccessibleName(name);
}

}  // namespace odrik::gui
