/*
 * Shows a trip's description centred on an otherwise empty page with a Back button at its top
 * left; ShowTrip only replaces the label's text, and the button's click is relayed as the back
 * signal.
 */
#include "gui/views/TripDetailPlaceholder.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace odrik::gui {

TripDetailPlaceholder::TripDetailPlaceholder(QWidget* parent) : QWidget(parent), description_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* back = new QPushButton(tr("Back to the list"), this);
    back->setObjectName(QStringLiteral("backButton"));
    description_->setObjectName(QStringLiteral("tripDescription"));
    description_->setAlignment(Qt::AlignCenter);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addWidget(description_);
    // A stretch of 1 above and 2 below puts the description a third of the way down rather than at
    // the middle.
    layout->addStretch(2);
    connect(back, &QPushButton::clicked, this, &TripDetailPlaceholder::back);
}

void TripDetailPlaceholder::ShowTrip(const QString& description) { description_->setText(description); }

}  // namespace odrik::gui
