// The Trend page of the Live window: the rows the user picks, up to eight, drawn over the last
// ten minutes at the poll rate.
#include "shell/LiveTrendPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "platform/ActionGuard.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ValueTexts.h"
#include "shell/LivePageNote.h"
#include "shell/TrendView.h"

namespace tessel {
namespace {

using modbus::MapTable;
using modbus::TrendRow;
using platform::Q;

// The row list is as wide as its longest entry, within these bounds; a longer one is cut, and its
// tool tip holds it whole.
constexpr int kNarrowestList = 220;
constexpr int kWidestList = 360;

QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

LiveTrendPage::LiveTrendPage(const UiTextTable& texts, platform::Prompts& prompts, QWidget* parent)
    : QWidget(parent), texts_(texts), prompts_(prompts), store_(modbus::TrendValuesOf({})) {
    setObjectName(QStringLiteral("TS_Live_Trend"));
    L_Trend_Note = MakePageNote(this, "L_Trend_Note");
    LB_Trend_Rows = new QListWidget(this);
    LB_Trend_Rows->setObjectName(QStringLiteral("LB_Trend_Rows"));
    LB_Trend_Rows->setFixedWidth(kNarrowestList);
    CB_Trend_Scales = new QCheckBox(this);
    CB_Trend_Scales->setObjectName(QStringLiteral("CB_Trend_Scales"));
    CB_Trend_Scales->setChecked(true);
    PB_Trend = new TrendView(this);
    // The view gets the address of the page's own store. SetMap and ShowSnapshot change that
    // object in place, so the view need not be given it again.
    PB_Trend->SetStore(&store_);
    // Set by hand because the check box was ticked before the connection below existed, so its
    // signal never reached the view.
    PB_Trend->SetSeparateScales(true);
    connect(CB_Trend_Scales, &QCheckBox::toggled, PB_Trend, &TrendView::SetSeparateScales);
    // itemChanged comes for a new text, tool tip or icon as well as for a tick. The page's own
    // changes to the items are therefore made under a QSignalBlocker.
    platform::ConnectGuarded(LB_Trend_Rows, &QListWidget::itemChanged, this, prompts_,
                             [this](QListWidgetItem* item) { OnItemChanged(item); });

    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(4);
    side->addWidget(LB_Trend_Rows, 1);
    side->addWidget(CB_Trend_Scales);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(side);
    body->addWidget(PB_Trend, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(L_Trend_Note);
    layout->addLayout(body, 1);
    // Comes last because it uses the note, the list, the check box and the view, which must all
    // exist by then.
    ApplyTexts();
}

void LiveTrendPage::ApplyTexts() {
    L_Trend_Note->setText(Q(texts_[Text::LiveTrendNote]));
    CB_Trend_Scales->setText(Q(texts_[Text::LiveTrendSeparateScales]));
    PB_Trend->SetEmptyTexts(Q(texts_[Text::LiveTrendNoRows]), Q(texts_[Text::LiveTrendWaiting]));
    PB_Trend->SetNumberFormat(project::NumberFormatOf(texts_));
    const QSignalBlocker quiet(LB_Trend_Rows);
    for (int i = 0; i < LB_Trend_Rows->count(); ++i) {
        // Row names contain the translated table name, so the list entries are built again, and
        // ShowSeries below does the same for the legend.
        const QString name = RowName(static_cast<std::size_t>(i));
        LB_Trend_Rows->item(i)->setText(name);
        LB_Trend_Rows->item(i)->setToolTip(name);
    }
    FitList();
    ShowSeries();
}

void LiveTrendPage::FitList() {
    // Room for the longest entry, the frame on both sides and the scroll bar, counted whether it
    // shows or not. A need of 190 gives 220, 300 stays 300, and 500 is cut to 360.
    const int room = LB_Trend_Rows->sizeHintForColumn(0) + 2 * LB_Trend_Rows->frameWidth() +
                     LB_Trend_Rows->verticalScrollBar()->sizeHint().width();
    LB_Trend_Rows->setFixedWidth(std::clamp(room, kNarrowestList, kWidestList));
}

// "Modbus Read 3 Pump 3 speed"
QString LiveTrendPage::RowName(std::size_t item) const {
    // `item` counts through both tables, while row.index counts from 0 within its own table, hence
    // the + 1 in the name.
    const TrendRow& row = rows_[item];
    const Text table = row.table == MapTable::Read ? Text::ModbusReadTab : Text::ModbusWriteTab;
    return Q(texts_[table]) + QLatin1Char(' ') + QString::number(row.index + 1) + QLatin1Char(' ') +
           mnemonics_[item];
}

// Fills rows_, mnemonics_, units_ and the list in the same order, Read rows before Write rows, so
// one index serves all four. With three Read rows, item 3 is the first Write row. All entries
// start unticked.
void LiveTrendPage::SetMap(const modbus::LiveMap& map) {
    store_.Reset(modbus::TrendValuesOf(map));
    rows_.clear();
    mnemonics_.clear();
    units_.clear();
    for (const auto& [table, section] :
         {std::pair{MapTable::Read, &map.read}, std::pair{MapTable::Write, &map.write}}) {
        for (std::size_t i = 0; i < section->size(); ++i) {
            rows_.push_back({table, i});
            mnemonics_.push_back(Q((*section)[i].mnemonic));
            units_.push_back(Q((*section)[i].value.unit));
        }
    }
    // Without this, setting up the new items would call OnItemChanged for each of them.
    const QSignalBlocker quiet(LB_Trend_Rows);
    LB_Trend_Rows->clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Giving the list as parent appends the item and hands over its ownership, so its place in
        // the list equals i. Sorting the list would break that match.
        auto* item = new QListWidgetItem(RowName(i), LB_Trend_Rows);
        item->setToolTip(item->text());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    FitList();
    ShowSeries();
}

// `snapshot` must not be null. Samples are stored even while the page is hidden, so the curve has
// no gap when it is shown again.
void LiveTrendPage::ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot) {
    store_.Append(*snapshot);
    // Drawn only when it shows: a hidden page costs the samples alone.
    if (PB_Trend->isVisible()) PB_Trend->update();
}

// Ticks or clears a row for both the user and other callers, and returns whether the row is
// trended afterwards; a row that is not on the map gives false.
bool LiveTrendPage::SetTrended(const TrendRow& row, bool trended) {
    const auto at = std::find(rows_.begin(), rows_.end(), row);
    if (at == rows_.end()) return false;
    QListWidgetItem* item = LB_Trend_Rows->item(static_cast<int>(at - rows_.begin()));
    // Has is asked first, so a row already trended is not added twice or refused because the store
    // is full. When Add refuses, the notice names the limit and the tick is taken back below.
    if (trended && !store_.Has(row) && !store_.Add(row)) {
        prompts_.Notice(this, Q(FillText(texts_[Text::LiveTrendFull],
                                         {std::to_string(modbus::kMaxTrendRows)})));
        trended = false;
    } else if (!trended) {
        store_.Remove(row);
    }
    // Setting the tick would otherwise emit itemChanged and lead back into this method through
    // OnItemChanged.
    const QSignalBlocker quiet(LB_Trend_Rows);
    item->setCheckState(trended ? Qt::Checked : Qt::Unchecked);
    ShowSeries();
    return trended;
}

void LiveTrendPage::OnItemChanged(QListWidgetItem* item) {
    const int index = LB_Trend_Rows->row(item);
    if (index < 0) return;
    SetTrended(rows_[static_cast<std::size_t>(index)], item->checkState() == Qt::Checked);
}

// The legend's names and each ticked row's colour, in the store's order.
void LiveTrendPage::ShowSeries() {
    std::vector<QString> names, units;
    const auto& series = store_.Series();
    // setIcon emits itemChanged too, which would lead through SetTrended back to here.
    const QSignalBlocker quiet(LB_Trend_Rows);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The colour goes by the row's place among the series, not in the list: the row of the
        // second series gets TrendColour(1). A row without a series gets an empty icon, which
        // removes an old swatch.
        const auto drawn = std::find_if(series.begin(), series.end(),
                                        [&](const auto& s) { return s.row == rows_[i]; });
        LB_Trend_Rows->item(static_cast<int>(i))
            ->setIcon(drawn == series.end()
                          ? QIcon()
                          : Swatch(TrendColour(static_cast<std::size_t>(drawn - series.begin()))));
    }
    for (const auto& s : series) {
        // The place found is used unchecked, so each series must belong to a row in rows_.
        // SetTrended keeps to this by adding only rows it has found there.
        const auto item = std::find(rows_.begin(), rows_.end(), s.row) - rows_.begin();
        names.push_back(RowName(static_cast<std::size_t>(item)));
        units.push_back(units_[static_cast<std::size_t>(item)]);
    }
    PB_Trend->SetNames(std::move(names), std::move(units));
}

}  // namespace tessel
