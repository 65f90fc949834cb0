// The Loop Check page of the Live window: a check box per row, "seen at the PLC", ticked once the
// row's value has arrived where the PLC expects it; each tick is kept in loopcheck.xml.
#include "shell/LiveCheckPage.h"

#include <algorithm>
#include <chrono>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "platform/ActionGuard.h"
#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "platform/TimeText.h"
#include "platform/XmlRules.h"
#include "shell/LivePageNote.h"
#include "shell/LoopCheckModel.h"
#include "widgets/ByteGrid.h"

namespace tessel {
namespace {

using Column = LoopCheckModel::Column;
using platform::Q;
using platform::S;

// Most characters the name field takes: setMaxLength cuts longer input, so CheckerName has no
// length to test.
constexpr int kLongestName = 100;

// The least width of each column; the name of whoever checked takes the room that is left.
int WidthOf(int column) {
    switch (column) {
        case Column::Number:
            return 40;
        case Column::Mnemonic:
            return 160;
        case Column::CheckedAt:
            return 130;
        case Column::Table:
        case Column::Seen:
        case Column::ValueChecked:
            return 100;
        default:
            return 70;
    }
}

// Messages name a row's table by the same texts as the captions of the Live window's Read and
// Write tabs.
Text TableName(project::CheckedTable table) {
    return table == project::CheckedTable::Write ? Text::ModbusWriteTab : Text::ModbusReadTab;
}

}  // namespace

// Puts the page together without rows: SetMap brings them together with the checks kept in the
// configuration's folder, and ShowSnapshot brings the values.
LiveCheckPage::LiveCheckPage(const UiTextTable& texts, platform::Prompts& prompts, QWidget* parent)
    : QWidget(parent), texts_(texts), prompts_(prompts) {
    setObjectName(QStringLiteral("TS_Live_Check"));
    model_ = new LoopCheckModel(texts_, this);
    L_Checked_By = new QLabel(this);
    L_Checked_By->setObjectName(QStringLiteral("L_Checked_By"));
    L_Checked_By->setTextFormat(Qt::PlainText);
    E_Checked_By = new QLineEdit(this);
    E_Checked_By->setObjectName(QStringLiteral("E_Checked_By"));
    E_Checked_By->setMaxLength(kLongestName);
    L_Checked_By->setBuddy(E_Checked_By);
    L_Check_Note = MakePageNote(this, "L_Check_Note");
    TV_Check = new QTableView(this);
    TV_Check->setObjectName(QStringLiteral("TV_Check"));
    TV_Check->setModel(model_);
    widgets::SetUpReadOnlyGrid(*TV_Check);
    TV_Check->setSelectionBehavior(QAbstractItemView::SelectRows);
    TV_Check->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a box is only a request. SetSeen has the file written first and gives the model
    // its new checks after that, so a tick on the screen is one that was saved.
    platform::ConnectGuarded(model_, &LoopCheckModel::TickRequested, this, prompts_,
                             [this](int row, bool tick) { SetSeen(row, tick); });

    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(4, 4, 4, 0);
    nameRow->setSpacing(6);
    nameRow->addWidget(L_Checked_By);
    nameRow->addWidget(E_Checked_By);
    nameRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(nameRow);
    layout->addWidget(L_Check_Note);
    layout->addWidget(TV_Check, 1);
    E_Checked_By->setFixedWidth(260);
    // Comes last because it writes into the labels, the model and the table made above.
    ApplyTexts();
}

// The model takes its new header texts before the widths are set, since the widths are measured
// from those headers.
void LiveCheckPage::ApplyTexts() {
    L_Checked_By->setText(Q(texts_[Text::LoopCheckedBy]));
    model_->ApplyTexts();
    ShowNote();
    ApplyColumnWidths();
}

// An empty refusal_ gives the usual note; otherwise the reason loopcheck.xml could not be read
// stands there in red.
void LiveCheckPage::ShowNote() {
    L_Check_Note->setText(refusal_.empty()
                              ? Q(texts_[Text::LiveCheckNote])
                              : Q(FillText(texts_[Text::LiveCheckRefused], {refusal_})));
    L_Check_Note->setStyleSheet(refusal_.empty() ? QString()
                                                 : QStringLiteral("color: rgb(170, 0, 0);"));
}

// A header longer in this language than its column widens the column.
void LiveCheckPage::ApplyColumnWidths() {
    for (int c = 0; c < Column::ColumnCount; ++c) {
        TV_Check->setColumnWidth(
            c, std::max(WidthOf(c), TV_Check->horizontalHeader()->sectionSizeHint(c)));
    }
}

// Replaces rows, checks and refusal together. A refused file passes false as SetChecks' second
// argument, and the refusal_ kept here makes SetSeen ignore requests, so that file is never
// written over.
void LiveCheckPage::SetMap(const modbus::LiveMap& map, const std::filesystem::path& folder) {
    folder_ = folder;
    model_->SetRows(map);
    project::LoopCheckRecord record = project::ReadLoopCheck(folder);
    refusal_ = record.refusal;
    model_->SetChecks(std::move(record.checks), !record.Refused());
    ShowNote();
}

void LiveCheckPage::ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot) {
    model_->ShowSnapshot(std::move(snapshot));
}

void LiveCheckPage::SetSeen(int row, bool seen) {
    // Rows outside the table and all requests under a refused file end here without a message; the
    // note already gives the reason.
    if (row < 0 || row >= model_->rowCount() || !refusal_.empty()) return;
    // A request for the state the row already has changes nothing: ticking a ticked row keeps the
    // value, time and name of the first check.
    if (seen == (model_->CheckOf(row) != nullptr)) return;
    if (seen) {
        Tick(row);
    } else {
        Clear(row);
    }
}

// Gives the trimmed name, or shows why there is none and puts the keyboard in the field. Three
// spaces trim to nothing and ask for a name; a name with a control character such as U+0001 is
// refused, as XML could not hold it.
std::optional<std::string> LiveCheckPage::CheckerName() {
    const std::string name = S(E_Checked_By->text().trimmed());
    const Text problem = name.empty() ? Text::LiveCheckNeedsName : Text::LiveCheckBadName;
    if (name.empty() || platform::FirstCharXmlCannotHold(name) != std::string::npos) {
        prompts_.Error(this, Q(texts_[problem]));
        E_Checked_By->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return name;
}

// The value is looked up before the name, so a row without a value is refused without asking who
// checks. Nothing is stored until both are there.
void LiveCheckPage::Tick(int row) {
    const modbus::LiveRow& mapRow = model_->MapRow(row);
    const project::CheckedTable table = model_->TableOf(row);
    const auto value = model_->ValueNow(row);
    if (!value) {
        prompts_.Error(this,
                       Q(FillText(texts_[Text::LiveCheckNoValue],
                                  {texts_[TableName(table)], std::to_string(mapRow.number)})));
        return;
    }
    const auto name = CheckerName();
    if (!name) return;
    // Filled by position: the order here must follow the order of LoopCheck's members. Address,
    // words, mnemonic and unit are kept beside the row's number, so the record tells what was
    // checked.
    project::LoopCheck check{
        table,       mapRow.number,     mapRow.address,
        mapRow.high, mapRow.low,        mapRow.mnemonic,
        *value,      mapRow.value.unit, platform::UtcText(std::chrono::system_clock::now(), false),
        *name};
    try {
        // The file is written while the argument is worked out. If that throws, SetChecks does not
        // run and the box stays unticked.
        model_->SetChecks(project::AddLoopCheck(folder_, check), true);
    } catch (const platform::FileError& e) {
        prompts_.Error(this, Q(FillText(texts_[Text::LiveCheckNotSaved], {e.what()})));
    }
}

// Needs a ticked row, which SetSeen ensures; CheckOf would give null otherwise. The check is
// copied because the question and the removal both need it, and SetChecks then replaces the
// model's checks.
void LiveCheckPage::Clear(int row) {
    const project::LoopCheck check = *model_->CheckOf(row);
    // The time is taken from the model's display text, so the question shows it just as the table
    // does.
    const QString question =
        Q(FillText(texts_[Text::LiveCheckClearQuestion],
                   {texts_[TableName(check.table)], std::to_string(model_->MapRow(row).number),
                    project::ValueWithUnit(check),
                    model_->data(model_->index(row, Column::CheckedAt), Qt::DisplayRole)
                        .toString()
                        .toStdString(),
                    check.checkedBy}));
    // Declining leaves both the file and the tick as they were.
    if (!prompts_.Confirm(this, question)) return;
    try {
        model_->SetChecks(project::RemoveLoopCheck(folder_, check), true);
    } catch (const platform::FileError& e) {
        prompts_.Error(this, Q(FillText(texts_[Text::LiveCheckNotSaved], {e.what()})));
    }
}

}  // namespace tessel
