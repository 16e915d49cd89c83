#include "gui/pages/ScorecardPage.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "gui/pages/ScorecardChart.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {
namespace {

constexpr int kMsgScorecard = 2700;
constexpr int kMsgBy = 2701;
constexpr int kGradeColumn = 12;

// The grade's cell in the colour of its letter, from green (A) to red (G); the letter stays, so the
// grade never rests on the colour alone.
class GradeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString grade = index.data(Qt::DisplayRole).toString();
        static const QColor kColours[] = {{0x2e, 0x7d, 0x32}, {0x68, 0x9f, 0x38}, {0xaf, 0xb4, 0x2b},
                                          {0xf9, 0xa8, 0x25}, {0xef, 0x6c, 0x00}, {0xe6, 0x4a, 0x19},
                                          {0xc6, 0x28, 0x28}};
        if (grade.size() != 1 || grade[0] < QLatin1Char('A') || grade[0] > QLatin1Char('G')) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QColor colour = kColours[grade[0].unicode() - 'A'];
        painter->save();
        // A badge of its own width in the middle of the cell, however wide the column grows.
        constexpr int kBadgeWidth = 44;
        QRect badge = option.rect.adjusted(2, 3, -2, -3);
        if (badge.width() > kBadgeWidth)
            badge = QRect(badge.center().x() - kBadgeWidth / 2, badge.y(), kBadgeWidth, badge.height());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(badge, 4, 4);
        // Dark letters on the light yellows, white on the rest.
        const bool light = grade == QLatin1String("C") || grade == QLatin1String("D");
        painter->setPen(light ? Qt::black : Qt::white);
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->drawText(badge, Qt::AlignCenter, grade);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.highlight(), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }
};

}  // namespace

ScorecardPage::ScorecardPage(vm::ScorecardModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      listPage_(new ListPage(model, MessageText(kMsgScorecard), this)),
      lines_(new QLabel(this)),
      chart_(new ScorecardChart(this)) {
    QStringList choices;
    for (const std::string& choice : vm::ScorecardModel::ByChoices()) choices.append(ToQt(choice));
    by_ = listPage_->filterBar()->AddChoice(MessageText(kMsgBy), choices);
    by_->setObjectName(QStringLiteral("scorecardBy"));
    by_->setCurrentIndex(model.by() == ScorecardBy::Driver ? 0 : 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(listPage_, 3);
    lines_->setObjectName(QStringLiteral("scorecardLines"));
    lines_->setWordWrap(true);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lines_);
    layout->addWidget(chart_, 2);
    listPage_->list()->setItemDelegateForColumn(kGradeColumn, new GradeDelegate(listPage_->list()));
    connect(listPage_, &ListPage::searched, this, &ScorecardPage::ShowRows);
    // Another grouping is another list: search again at once, with the filters as they stand.
    connect(by_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.SetBy(index == 1 ? ScorecardBy::Vehicle : ScorecardBy::Driver);
        listPage_->filterBar()->StoreIntoModel();
        listPage_->Search();
    });
    connect(listPage_->list()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ScorecardPage::ShowTrend);
    ShowRows();
}

void ScorecardPage::ShowRows() {
    listPage_->ShowRows();
    lines_->setText(ToQt(model_.WeightsText() + "\n" + model_.ThresholdsText()).trimmed());
    lines_->setAccessibleName(lines_->text());
    // The best row's months until the user picks another; one trend query, not one per signal.
    if (!model_.rows().empty()) {
        const QSignalBlocker quiet(listPage_->list()->selectionModel());
        listPage_->list()->SelectTableRow(0);
    }
    ShowTrend();
}

void ScorecardPage::ShowTrend() {
    const std::vector<size_t> selected = listPage_->list()->SelectedRows();
    chart_->Show(selected.empty() ? std::nullopt : model_.Trend(selected.front()));
}

}  // namespace odrik::gui
