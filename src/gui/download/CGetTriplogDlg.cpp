/*
 * Builds the download dialog and connects it to a DownloadDialogModel that it creates and owns.
 * The constructor installs the default file askers, a post function that queues worker tasks onto
 * the GUI thread, and a callback that runs after a save. The model reports back through the
 * listener overrides: OnDialogChanged re-reads enabled states, progress and texts, OnRowsChanged
 * refreshes the trip list, and OnIdentify opens CGetTripEndDlg over the model's records. Buttons
 * only forward to the model. Exit, Escape and the close button all go through reject, which
 * refuses while the model is busy.
 */
#include "gui/download/CGetTriplogDlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/TextIds.h"
#include "core/session/ProgramContext.h"
#include "gui/download/CGetTripEndDlg.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"
#include "viewmodels/app/PageDates.h"
#include "viewmodels/pages/MaintenanceTexts.h"

namespace odrik::gui {
namespace {

constexpr int kDownloadText = 245;
constexpr int kDeleteText = 240;
constexpr int kSaveText = 241;
constexpr int kExitText = 247;
constexpr int kClearText = 248;
constexpr int kCancelText = 234;

QPushButton* Button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(text);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CGetTriplogDlg::CGetTriplogDlg(ProgramContext& context, DeviceLink& link, std::function<void()> refreshPageFilters,
                               QWidget* parent)
    : QDialog(parent), context_(context), link_(link), refreshPageFilters_(std::move(refreshPageFilters)) {
    setWindowTitle(MessageText(text::kDownloadTitle));
    // An empty name means the user cancelled the file dialog, and it becomes nullopt. Tests can
    // swap both askers out through the setters.
    askRawFile_ = [this]() -> std::optional<QString> {
        const QString name = QFileDialog::getSaveFileName(this, MessageText(kSaveText), {}, QStringLiteral("*.dat"));
        if (name.isEmpty()) return std::nullopt;
        return name;
    };
    askImportFile_ = [this]() -> std::optional<QString> {
        const QString name =
            QFileDialog::getOpenFileName(this, MessageText(text::kImport), {}, MessageText(text::kTripFileFilter));
        if (name.isEmpty()) return std::nullopt;
        return name;
    };
    // Tasks posted for a dialog that is gone are dropped by Qt.
    vm::PostToInterface post = [this](std::function<void()> task) {
        // A queued invocation runs the task later, from this object's event loop, so worker
        // threads never touch widgets directly.
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
    };
    vm::DownloadDialogListener& listener = *this;
    // The model has to exist before BuildControls, which reads its Table() and ServiceMode().
    model_ = std::make_unique<vm::DownloadDialogModel>(
        DownloadServices{context.database(), context.pids(), context.settings(), context.reporter()},
        context.settings().Debug != 0, std::move(post), listener, [this] {
            // The filters are refreshed after every save. tripsSaved is emitted only when
            // PeriodOfStoredTrips finds a period in the model's records.
            refreshPageFilters_();
            if (const auto period = vm::PeriodOfStoredTrips(model_->Records())) emit tripsSaved(*period);
        });
    // The teller receives the stored trip IDs and judges them against today's date in the program
    // context.
    model_->SetSavedTripsTeller([&context](const std::vector<int32_t>& storedTripIds) {
        return vm::WhatStoredTripsTell(context, storedTripIds, vm::TodayDateF());
    });
    BuildControls();
    // Sets the first enabled states, the progress and the texts, and hides the notice while it is
    // empty.
    OnDialogChanged();
}

CGetTriplogDlg::~CGetTriplogDlg() {
    // The list shows the model's table until it goes, and Qt deletes children only after the
    // members: the list goes first.
    delete tripList_;
}

void CGetTriplogDlg::BuildControls() {
    resize(1010, 500);
    auto* layout = new QVBoxLayout(this);

    // Created in reading order, which is also the keyboard's order.
    auto* actions = new QHBoxLayout;
    downloadButton_ = Button(MessageText(kDownloadText), this);
    deleteButton_ = Button(MessageText(kDeleteText), this);
    saveButton_ = Button(MessageText(kSaveText), this);
    cancelButton_ = Button(MessageText(kCancelText), this);
    cancelButton_->setToolTip(MessageText(text::kCancelRunTip));
    for (QPushButton* button : {downloadButton_, deleteButton_, saveButton_, cancelButton_}) actions->addWidget(button);
    actions->addStretch();
    importButton_ = new QToolButton(this);
    importButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    importButton_->setIconSize(QSize(20, 20));
    importButton_->setObjectName(QStringLiteral("Import"));
    importButton_->setAccessibleName(MessageText(text::kImport));
    importButton_->setToolTip(MessageText(text::kImportTip));
    clearButton_ = Button(MessageText(kClearText), this);
    clearButton_->setToolTip(MessageText(text::kClearDatabaseTip));
    actions->addWidget(importButton_);
    actions->addWidget(clearButton_);
    layout->addLayout(actions);

    tripList_ = new TextTableView(model_->Table(), MessageText(text::kTrips), this);
    tripList_->setObjectName(QStringLiteral("tripList"));
    tripList_->setSelectionMode(QAbstractItemView::SingleSelection);
    tripList_->EnableEditing(model_.get());
    layout->addWidget(tripList_, 1);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notice_->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; border: 1px solid #e0b84a; padding: 6px; }"));
    layout->addWidget(notice_);

    progressBar_ = new QProgressBar(this);
    progressBar_->setAccessibleName(MessageText(text::kProgress));
    progressBar_->setTextVisible(false);
    layout->addWidget(progressBar_);

    auto* footer = new QHBoxLayout;
    progressText_ = new QLabel(this);
    progressText_->setObjectName(QStringLiteral("progressText"));
    statusLine_ = new QLabel(this);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    exitButton_ = Button(MessageText(kExitText), this);
    footer->addWidget(progressText_, 1);
    footer->addWidget(statusLine_);
    footer->addSpacing(12);
    footer->addWidget(exitButton_);
    layout->addLayout(footer);

    // Outside service mode, Import, Clear and the status line stay hidden.
    const bool serviceMode = model_->ServiceMode();
    importButton_->setVisible(serviceMode);
    clearButton_->setVisible(serviceMode);
    statusLine_->setVisible(serviceMode);

    connect(downloadButton_, &QPushButton::clicked, this, &CGetTriplogDlg::DownloadClicked);
    connect(deleteButton_, &QPushButton::clicked, this, &CGetTriplogDlg::DeleteClicked);
    // Save and Clear go straight to the model. Any change in state comes back through
    // OnDialogChanged.
    connect(saveButton_, &QPushButton::clicked, this, [this] { model_->Save(); });
    connect(cancelButton_, &QPushButton::clicked, this, &CGetTriplogDlg::CancelClicked);
    connect(importButton_, &QToolButton::clicked, this, &CGetTriplogDlg::ImportClicked);
    connect(clearButton_, &QPushButton::clicked, this, [this] { model_->Clear(); });
    connect(exitButton_, &QPushButton::clicked, this, &CGetTriplogDlg::reject);
}

void CGetTriplogDlg::DownloadClicked() {
    // The model gets the link and an asker for a raw file path. The asker converts the chosen
    // QString to std::string and passes a cancel on as nullopt.
    model_->Download(link_, [this]() -> std::optional<std::string> {
        const std::optional<QString> chosen = askRawFile_();
        if (!chosen) return std::nullopt;
        return FromQt(*chosen);
    });
}

void CGetTriplogDlg::ImportClicked() {
    // Outside idle the button stays enabled and does nothing.
    if (!model_->ActionsEnabled()) return;
    if (const std::optional<QString> path = askImportFile_()) model_->ImportFile(FromQt(*path));
}

void CGetTriplogDlg::DeleteClicked() { model_->DeleteChecked(); }

void CGetTriplogDlg::CancelClicked() {
    model_->Cancel();
    // OnDialogChanged later sets this button again from CanCancel.
    cancelButton_->setEnabled(false);  // once is enough; the end follows shortly
}

void CGetTriplogDlg::reject() {
    // While the model is busy, Exit, Escape and the close button do nothing. Exit() can still
    // refuse, and then the dialog stays open.
    if (!model_->ActionsEnabled()) return;
    if (model_->Exit()) QDialog::reject();
}

void CGetTriplogDlg::OnDialogChanged() {
    const bool idle = model_->ActionsEnabled();
    // Download, Delete, Save and Exit follow the idle state together. Import is left out and
    // checks for idle itself.
    for (QPushButton* button : {downloadButton_, deleteButton_, saveButton_, exitButton_}) button->setEnabled(idle);
    cancelButton_->setEnabled(model_->CanCancel());
    // A negative range is clamped to 0, and a 0..0 range makes QProgressBar show a busy indicator.
    // The position is held inside the range: a position of 150 with a range of 100 shows 100, and
    // -5 shows 0.
    progressBar_->setRange(0, std::max(model_->ProgressRange(), 0));
    progressBar_->setValue(std::clamp(model_->ProgressPosition(), 0, std::max(model_->ProgressRange(), 0)));
    progressText_->setText(ToQt(model_->ProgressText()));
    statusLine_->setText(ToQt(model_->StatusLine()));
    notice_->setText(ToQt(model_->Notice()));
    // The notice only takes up room while the model has something to say.
    notice_->setVisible(!model_->Notice().empty());
}

void CGetTriplogDlg::OnRowsChanged() { tripList_->Refresh(); }

void CGetTriplogDlg::OnIdentify() {
    IdentificationLists lists{context_.database(), context_.vehicles(), context_.drivers(), context_.vehicleCounter(),
                              refreshPageFilters_};
    auto* identify =
        new CGetTripEndDlg(model_->Records(), std::move(lists), context_.busTypes(), context_.reporter(), this);
    // The identify dialog deletes itself when closed. finished tells the model the identification
    // is over, whether it was accepted or closed with OK.
    identify->setAttribute(Qt::WA_DeleteOnClose);
    connect(identify, &QDialog::finished, this, [this] { model_->FinishIdentification(); });
    if (!identify->model().IsOpen()) {
        // Every trip of the run was stored before and keeps its names: nothing to ask.
        identify->done(QDialog::Accepted);
        return;
    }
    identify->open();
}

}  // namespace odrik::gui
