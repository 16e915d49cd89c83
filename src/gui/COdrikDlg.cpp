/*
 * Builds the program's main window: a bold title line, a toolbar whose checkable items pick one of
 * the stacked pages while the others emit signals or open help, and the page area below. The
 * constructor wires the serial link, placing a tracing wrapper around the port when Debug is not
 * 0. StartPresenceMonitor must be called afterwards for the title to follow the device. The
 * destructor stops the monitor before the port and link members are destroyed. Each Page value
 * serves as both the toolbar button id and the stack index.
 */
#include "gui/COdrikDlg.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app/Messages.h"
#include "core/device/SerialPortList.h"
#include "viewmodels/app/ConnectionTitle.h"

namespace odrik::gui {

namespace {

QString Text(int messageId) { return QString::fromStdString(Msg(messageId)); }

// Builds a page showing only its centred name; the widget has no parent until the stack takes it.
QWidget* PlaceholderPage(const QString& name) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(name);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

}  // namespace

// Members are built in declared order (port_, trace_, deviceLink_), so trace_ already exists when
// deviceLink_ picks it or the bare port. The port-list callback keeps its own copy of the config
// path.
COdrikDlg::COdrikDlg(ProgramContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      trace_(context.settings().Debug != 0
                 ? std::make_unique<TracingLink>(port_, NewTracePath(context.home().TmpDir()))
                 : nullptr),
      deviceLink_(trace_ ? static_cast<SerialLink&>(*trace_) : port_, [configPath = context.home().ConfigPath()] { return ListDevicePorts(configPath); }) {
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(1100, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The title line shows in the window itself as well, so it reads the same on every desktop.
    titleLine_ = new QLabel(this);
    titleLine_->setObjectName(QStringLiteral("titleLine"));
    QFont titleFont = titleLine_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleLine_->setFont(titleFont);
    layout->addWidget(titleLine_);
    // Fills toolbarItems_, which the loop below puts into the row, so it must come first.
    BuildToolbar();
    auto* toolbar = new QHBoxLayout;
    for (auto* item : toolbarItems_) toolbar->addWidget(item);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    // BuildPages ends in ShowPage, which reads pageButtons_, so the toolbar has to exist already.
    BuildPages();
    layout->addWidget(pages_, 1);
    // The title starts in the disconnected state until the monitor reports.
    UpdateTitle();
}

COdrikDlg::~COdrikDlg() {
    if (presenceMonitor_) presenceMonitor_->Stop();
}

void COdrikDlg::StartPresenceMonitor() {
    // The monitor reports on its own thread; the title changes on the interface thread.
    presenceMonitor_ = std::make_unique<PresenceMonitor>(deviceLink_, [this](bool connected) {
        QMetaObject::invokeMethod(this, [this, connected] { SetConnected(connected); }, Qt::QueuedConnection);
    });
    presenceMonitor_->Start();
}

void COdrikDlg::BuildToolbar() {
    pageButtons_ = new QButtonGroup(this);
    pageButtons_->setExclusive(true);
    auto addItem = [this](const QString& text) {
        auto* item = new QToolButton(this);
        item->setText(text);
        item->setObjectName(text);
        item->setMinimumWidth(96);
        item->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolbarItems_.append(item);
        return item;
    };
    auto addPageItem = [&](const QString& text, Page page) {
        auto* item = addItem(text);
        item->setCheckable(true);
        // The page doubles as the button id, which lets ShowPage find the button from the page
        // alone.
        pageButtons_->addButton(item, page);
        connect(item, &QToolButton::clicked, this, [this, page] { ShowPage(page); });
    };
    addPageItem(tr("Home"), HomePage);
    addPageItem(tr("Trip Log"), TripLogPage);
    addPageItem(tr("Diagnostic"), DiagnosticPage);
    // Setup, download and Help are not in the group and not checkable, so clicking them leaves the
    // current page's item checked.
    connect(addItem(tr("Setup")), &QToolButton::clicked, this, &COdrikDlg::setupRequested);
    addPageItem(tr("Fuel Entry"), FuelEntryPage);
    connect(addItem(Text(245)), &QToolButton::clicked, this, &COdrikDlg::downloadRequested);
    connect(addItem(tr("Help")), &QToolButton::clicked, this, &COdrikDlg::OpenHelp);
}

void COdrikDlg::BuildPages() {
    pages_ = new QStackedWidget(this);
    // Inserting at the enum value keeps each stack index equal to its Page, which ShowPage relies
    // on.
    pages_->insertWidget(HomePage, PlaceholderPage(tr("Home")));
    pages_->insertWidget(TripLogPage, PlaceholderPage(tr("Trip Log")));
    pages_->insertWidget(DiagnosticPage, PlaceholderPage(tr("Diagnostic")));
    pages_->insertWidget(ActivityLogPage, PlaceholderPage(tr("Activity Log")));
    pages_->insertWidget(FuelEntryPage, PlaceholderPage(tr("Fuel Entry")));
    ShowPage(HomePage);
}

void COdrikDlg::ShowPage(Page page) {
    currentPage_ = page;
    pages_->setCurrentIndex(page);
    // ActivityLogPage has no toolbar item, so button() returns null and the previous page's item
    // stays checked.
    if (auto* button = pageButtons_->button(page)) button->setChecked(true);
}

void COdrikDlg::OpenHelp() {
    // A missing document makes the system's open action fail; nothing else happens.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(context_.home().HelpPath(context_.settings().helpFile))));
}

void COdrikDlg::SetConnected(bool connected) {
    connected_ = connected;
    UpdateTitle();
}

QString COdrikDlg::titleLine() const { return titleLine_->text(); }

void COdrikDlg::UpdateTitle() {
    // The title is built from the company setting and the last reported connection state.
    const QString title = QString::fromStdString(ConnectionTitle(context_.settings().company, connected_));
    setWindowTitle(title);
    titleLine_->setText(title);
}

}  // namespace odrik::gui
