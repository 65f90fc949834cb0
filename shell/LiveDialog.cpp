// Live: the register map of the open configuration on the device, read and written over Modbus
// TCP while the engineer watches.
#include "shell/LiveDialog.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ActiveConfiguration.h"
#include "app/Product.h"
#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "modbus/DeviceAddress.h"
#include "modbus/LiveTexts.h"
#include "platform/ActionGuard.h"
#include "platform/AtomicFile.h"
#include "platform/HostAddress.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/FileFaultText.h"
#include "project/ValuesFile.h"
#include "shell/LiveCheckPage.h"
#include "shell/LiveImagePage.h"
#include "shell/LiveRecorder.h"
#include "shell/LiveTableModel.h"
#include "shell/LiveTrendPage.h"
#include "widgets/Mnemonics.h"
#include "widgets/ScreenPlacement.h"
#include "widgets/TitlePanel.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;
using Column = LiveTableModel::Column;

// The size the window opens with, and the width its title panel is made for; the size grip lets
// the user change it afterwards.
constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 560;
// The smallest and largest poll interval offered, in milliseconds.
constexpr int kShortestInterval = 50;
constexpr int kLongestInterval = 60'000;
// The shortest and longest wait for a reply offered, in milliseconds.
constexpr int kShortestTimeout = 100;
constexpr int kLongestTimeout = 60'000;
// Pace of ShowTime, which brings ages, change marks and the status line up to date. The timer runs
// only from showEvent to hideEvent.
constexpr std::chrono::milliseconds kClockTick{500};

// The least width of each column; a longer header widens its column. The last column, the error,
// takes the room that is left, so that both pages fit the window without scrolling sideways; a
// longer error shows whole in its tool tip. The raw words of a 32-bit value take two words' room
// in a table that has such a row.
int WidthOf(Column column, const QFontMetrics& font, bool wideRows) {
    // Measures a sample text in the table's own font and adds 10 pixels, so the width follows the
    // font size.
    const auto room = [&](const char* sample) { return font.horizontalAdvance(sample) + 10; };
    switch (column) {
        case Column::Number:
            return 40;
        case Column::Mnemonic:
            return 95;
        case Column::Send:
            return 70;
        case Column::Type:
            return std::max(50, room("f32-abcd"));
        case Column::Value:
            return 70;
        case Column::Hex:
            // With a 32-bit row in the table the column has room for two hex words; without one,
            // 55 pixels do.
            return wideRows ? room("0x0000 0x0000") : 55;
        case Column::Bytes:
            return wideRows ? room("255 255 255 255") : 55;
        case Column::Age:
            return 40;
        case Column::Error:
            return 70;
        default:
            return 55;
    }
}

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Texts from the language file or an address typed by the user are shown as they are, never
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in a field or a table must never connect, disconnect or close behind the user's back.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Builds the pages and controls only. The configuration is read by LoadFromFiles at each showing,
// and the device is first spoken to after Connect.
LiveDialog::LiveDialog(const UiTextTable& texts, const ActiveConfiguration& active,
                       platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), texts_(texts), active_(active), prompts_(prompts) {
    setObjectName(QStringLiteral("FLive"));
    setSizeGripEnabled(true);
    // Both models must exist before BuildPage, which compares its model with writeModel_ to choose
    // how the table selects.
    readModel_ = new LiveTableModel(LiveTableModel::Table::Read, texts_, this);
    writeModel_ = new LiveTableModel(LiveTableModel::Table::Write, texts_, this);

    const widgets::TitlePanel title =
        widgets::AddTitlePanel(this, QString::fromLatin1(SoftwareCode), kClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    PC_Live = new QTabWidget(this);
    PC_Live->setObjectName(QStringLiteral("PC_Live"));
    TS_Live_Read = BuildPage("TS_Live_Read", L_Read_Kind, TV_Read, readModel_);
    TS_Live_Write = BuildPage("TS_Live_Write", L_Write_Kind, TV_Write, writeModel_);
    PC_Live->addTab(TS_Live_Read, QString());
    PC_Live->addTab(TS_Live_Write, QString());
    // Made without a parent: addTab hands the page to the tab widget, which then owns it, as it
    // does the other pages.
    TS_Live_Image = new LiveImagePage(texts_);
    PC_Live->addTab(TS_Live_Image, QString());
    TS_Live_Trend = new LiveTrendPage(texts_, prompts_);
    PC_Live->addTab(TS_Live_Trend, QString());
    TS_Live_Check = new LiveCheckPage(texts_, prompts_);
    PC_Live->addTab(TS_Live_Check, QString());

    L_Status = MakeLabel(this, "L_Status");
    // A long error text wraps onto more lines instead of forcing the window wider.
    L_Status->setWordWrap(true);
    L_Status->setContentsMargins(8, 4, 8, 0);
    Btn_Close = MakeButton(this, "Btn_Close");
    // QDialog's reject ends in done, so the button stops polling and recording in the same way as
    // the Escape key.
    platform::ConnectGuarded(Btn_Close, &QPushButton::clicked, this, prompts_,
                             [this] { reject(); });
    auto* closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(8, 6, 8, 6);
    P_Record = new LiveRecorder(texts_, prompts_, this);
    closeRow->addWidget(P_Record, 1);
    closeRow->addSpacing(8);
    closeRow->addWidget(Btn_Close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title.P_Title);
    layout->addWidget(BuildConnectionBar());
    layout->addWidget(PC_Live, 1);
    layout->addWidget(L_Status);
    layout->addLayout(closeRow);
    // Needs both tables with their models set, as it connects to the Write table's selection
    // model.
    ConnectTables();

    clock_.setInterval(kClockTick);
    connect(&clock_, &QTimer::timeout, this, [this] { ShowTime(); });
    resize(kClientWidth, kClientHeight);
    // Last, since it writes into every page, label and button made above.
    ApplyTexts();
}

LiveDialog::~LiveDialog() {
    // The worker may still be waiting for an answer; it is left to end on its own.
    poller_.reset();
}

// Makes the row of address, port, interval, timeout and button. The address fields stay empty
// here; LoadFromFiles fills them from the configuration.
QWidget* LiveDialog::BuildConnectionBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("P_Connection"));
    L_Host = MakeLabel(bar, "L_Host");
    L_Port = MakeLabel(bar, "L_Port");
    L_Interval = MakeLabel(bar, "L_Interval");
    E_Host = new QLineEdit(bar);
    E_Host->setObjectName(QStringLiteral("E_Host"));
    E_Host->setMaxLength(253);
    E_Port = new QLineEdit(bar);
    E_Port->setObjectName(QStringLiteral("E_Port"));
    E_Port->setMaxLength(5);
    E_Port->setFixedWidth(60);
    SE_Interval = new QSpinBox(bar);
    SE_Interval->setObjectName(QStringLiteral("SE_Interval"));
    SE_Interval->setRange(kShortestInterval, kLongestInterval);
    SE_Interval->setSingleStep(50);
    SE_Interval->setValue(static_cast<int>(modbus::kDefaultPollInterval.count()));
    L_Timeout = MakeLabel(bar, "L_Timeout");
    SE_Timeout = new QSpinBox(bar);
    SE_Timeout->setObjectName(QStringLiteral("SE_Timeout"));
    SE_Timeout->setRange(kShortestTimeout, kLongestTimeout);
    SE_Timeout->setSingleStep(100);
    SE_Timeout->setValue(static_cast<int>(timeouts_.response.count()));
    L_Host->setBuddy(E_Host);
    L_Port->setBuddy(E_Port);
    L_Interval->setBuddy(SE_Interval);
    L_Timeout->setBuddy(SE_Timeout);
    Btn_Connect = MakeButton(bar, "Btn_Connect");
    platform::ConnectGuarded(Btn_Connect, &QPushButton::clicked, this, prompts_, [this] {
        // One button serves both ways. What it does is decided at the click from the poller's
        // state, not from its caption.
        if (IsPolling()) {
            Disconnect();
        } else {
            Connect();
        }
    });
    // A new interval reaches a running poller at once. The timeout has no such connection: Connect
    // reads it, and its field is read-only while polling.
    connect(SE_Interval, &QSpinBox::valueChanged, this, [this](int interval) {
        if (poller_) poller_->SetInterval(std::chrono::milliseconds(interval));
    });

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(L_Host);
    layout->addWidget(E_Host, 1);
    layout->addSpacing(8);
    layout->addWidget(L_Port);
    layout->addWidget(E_Port);
    layout->addSpacing(8);
    layout->addWidget(L_Interval);
    layout->addWidget(SE_Interval);
    layout->addSpacing(8);
    layout->addWidget(L_Timeout);
    layout->addWidget(SE_Timeout);
    layout->addSpacing(8);
    layout->addWidget(Btn_Connect);
    return bar;
}

// Gives the page as its result and the label and table through the reference parameters, which are
// the dialog's own members. The page has no parent until addTab takes it.
QWidget* LiveDialog::BuildPage(const char* name, QLabel*& note, QTableView*& view,
                               LiveTableModel* model) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    note = MakeLabel(page, name == std::string("TS_Live_Read") ? "L_Read_Kind" : "L_Write_Kind");
    note->setWordWrap(true);
    note->setContentsMargins(4, 4, 4, 4);
    view = new QTableView(page);
    view->setObjectName(name == std::string("TS_Live_Read") ? "TV_Read" : "TV_Write");
    view->setModel(model);
    view->verticalHeader()->hide();
    // Lowers the smallest row height the style would impose, so the next line's height holds: a
    // font 15 pixels high gives rows of 23.
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setStretchLastSection(true);
    // The Write table selects single cells: its current cell, where typing goes, is the Send cell
    // of the selected row (KeepCurrentInSendColumn) and shows as selected.
    view->setSelectionBehavior(model == writeModel_ ? QAbstractItemView::SelectItems
                                                    : QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts typing in the current cell, which is why the Write table keeps its current
    // cell in the Send column.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->setWordWrap(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(note);
    layout->addWidget(view, 1);
    return page;
}

// Carries requests from the Write table to the poller. A row number means the same in the model,
// in map_.write and in the poller, since all are filled from one map. Without a poller the request
// is dropped here.
void LiveDialog::ConnectTables() {
    connect(writeModel_, &LiveTableModel::SendRequested, this,
            [this](int row, const modbus::WriteWords& words) {
                if (poller_) poller_->WriteOnce(static_cast<std::size_t>(row), words);
            });
    connect(writeModel_, &LiveTableModel::EveryPollChanged, this,
            [this](int row, const std::optional<modbus::WriteWords>& words) {
                if (poller_) poller_->WriteEveryPoll(static_cast<std::size_t>(row), words);
            });
    connect(writeModel_, &LiveTableModel::ValueRefused, this,
            [this](const QString& why) { prompts_.Error(this, why); });
    KeepCurrentInSendColumn();
    for (QTableView* view : {TV_Read, TV_Write}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        platform::ConnectGuarded(view, &QTableView::customContextMenuRequested, this, prompts_,
                                 [this, view](const QPoint& at) { ShowTableMenu(*view, at); });
    }
}

// Keeps typing in the Write table directed at the value to send, whichever cell of a row was
// clicked.
void LiveDialog::KeepCurrentInSendColumn() {
    // Looked up once for both connections, so the columns must keep their places for the life of
    // the dialog.
    const int send = writeModel_->ColumnOf(LiveTableModel::Column::Send);
    const auto toSend = [this, send](const QModelIndex& current) {
        // Clicking the Value cell of row 4 moves the current cell to Send in row 4. That move
        // raises the signal again, but now the column matches and it ends there.
        if (current.isValid() && current.column() != send)
            TV_Write->setCurrentIndex(writeModel_->index(current.row(), send));
    };
    // setModel gives a view a new selection model, so this connection holds only when made after
    // BuildPage has set the model.
    connect(TV_Write->selectionModel(), &QItemSelectionModel::currentChanged, this, toSend);
    // New rows start with the first row's Send cell current.
    connect(writeModel_, &QAbstractItemModel::modelReset, this, [this, send] {
        // A reset clears the current cell without reporting a change, so toSend would not run. An
        // empty table has no cell to choose.
        if (writeModel_->rowCount() > 0) TV_Write->setCurrentIndex(writeModel_->index(0, send));
    });
}

// Builds the menu for the row under the pointer, waits for the choice and acts on it. The position
// is in the viewport's coordinates, as indexAt and mapToGlobal expect.
void LiveDialog::ShowTableMenu(QTableView& view, const QPoint& at) {
    const int row = view.indexAt(at).row();
    // Below the last row indexAt gives an invalid index with row -1, and no menu opens.
    if (row < 0) return;
    const bool write = &view == TV_Write;
    QMenu menu(this);
    QAction* again = nullptr;
    QAction* every = nullptr;
    if (write) {
        // Sending needs both a running poller and a typed value; otherwise the two entries show
        // but cannot be chosen.
        const bool ready = IsPolling() && writeModel_->TypedValue(row).has_value();
        again = menu.addAction(Q(texts_[Text::LiveSendAgain]));
        again->setObjectName(QStringLiteral("A_Send_Again"));
        again->setEnabled(ready);
        every = menu.addAction(Q(texts_[Text::LiveSendEveryPoll]));
        every->setObjectName(QStringLiteral("A_Send_Every_Poll"));
        every->setCheckable(true);
        every->setChecked(writeModel_->SentEveryPoll(row));
        every->setEnabled(ready);
        menu.addSeparator();
    }
    const modbus::MapTable table = write ? modbus::MapTable::Write : modbus::MapTable::Read;
    // The map's keys are actions owned by the local menu, so it is of use only until this method
    // returns.
    const auto types = AddShowAsMenu(menu, map_.Rows(table)[static_cast<std::size_t>(row)]);
    const QAction* chosen = menu.exec(view.viewport()->mapToGlobal(at));
    // Must come before the comparisons: in the Read table `again` and `every` are null, and a menu
    // closed without a choice would equal both.
    if (chosen == nullptr) return;
    if (chosen == again) SendAgain(row);
    // Choosing a checkable entry has already toggled it, so isChecked gives the new state.
    if (chosen == every) SetSendEveryPoll(row, every->isChecked());
    const auto type = types.find(chosen);
    if (type != types.end()) ShowAs(table, row, type->second);
}

// Fills the "show as" submenu and gives the type behind each entry, so that ShowTableMenu can turn
// the chosen action back into a type.
std::map<const QAction*, project::ValueType> LiveDialog::AddShowAsMenu(QMenu& menu,
                                                                       const modbus::LiveRow& row) {
    std::map<const QAction*, project::ValueType> types;
    QMenu* showAs = menu.addMenu(Q(texts_[Text::LiveShowAs]));
    showAs->setObjectName(QStringLiteral("M_Show_As"));
    // A row without a register has nothing to which a type could be attached.
    showAs->setEnabled(row.reg.has_value());
    // The 32-bit types in a submenu each with their four word orders, the bits in one of their
    // own; the rest directly.
    std::map<std::string, QMenu*> groups;
    for (const std::string& text : project::ValueTypeChoices()) {
        // Dereferenced without a test: each text in ValueTypeChoices must be one that
        // ParseValueType accepts.
        const project::ValueType type = *project::ParseValueType(text);
        QMenu* into = showAs;
        if (type.Registers() == 2 || type.kind == project::ValueKind::Bit) {
            // The first three characters name the group, so "f32-abcd" goes into the submenu "f32"
            // with the other word orders of that type.
            const std::string group = text.substr(0, 3);
            // A group seen for the first time starts as a null pointer in the map. The reference
            // lets the submenu made below be stored there for the group's next type.
            QMenu*& sub = groups[group];
            if (sub == nullptr) sub = showAs->addMenu(Q(group));
            into = sub;
        }
        QAction* action = into->addAction(Q(text));
        action->setCheckable(true);
        action->setChecked(row.value.type == type);
        // Register 65535 has no register after it for a 32-bit value.
        action->setEnabled(type.Registers() == 1 || (row.reg && *row.reg < 0xFFFF));
        types.emplace(action, type);
    }
    return types;
}

// Works on a copy of the descriptions and puts it into map_ only once values.xml is written. After
// a fault or a failed save, map, tables and poller keep the former type.
void LiveDialog::ShowAs(modbus::MapTable table, int row, const project::ValueType& type) {
    const std::optional<std::uint16_t> reg = map_.Rows(table).at(static_cast<std::size_t>(row)).reg;
    if (!reg) return;
    project::ValueTable values = map_.values;
    // Refers into the local copy, so it must not be used after that copy is moved into map_.
    project::TableValues& described = table == modbus::MapTable::Read ? values.read : values.write;
    project::ValueDescription description = project::DescriptionOf(described, *reg);
    description.type = type;
    // Hex, bin and bit show the word as it is: a scale or offset would not fit them.
    if (type.ShowsRawBits()) {
        description.scale = 1;
        description.offset = 0;
    }
    // A type that does not go with the rest of the description or with this register is dropped
    // without a message, before anything is written.
    if (project::FaultOf(description, *reg) != project::DescriptionFault::None) return;
    described[*reg] = description;
    // Kept in values.xml at once, so that a type chosen here is there the next time.
    const bool saved = platform::RunGuarded(
        prompts_, this, [&] { project::WriteValues(active_.Folder(), values); });
    // RunGuarded has shown the error by now.
    if (!saved) return;
    // The map comes first, because the models take their new descriptions from its rows.
    map_.SetValues(std::move(values));
    readModel_->SetDescriptions(map_.read);
    writeModel_->SetDescriptions(map_.write);
    // Choosing a 32-bit type for a first row makes the Hex and Bytes columns need room for two
    // words.
    ApplyColumnWidths(table == modbus::MapTable::Read ? *TV_Read : *TV_Write);
    // A running connection learns the new types too, so there is no need to connect again.
    if (poller_) poller_->SetValues(map_.values);
}

void LiveDialog::SendAgain(int row) {
    const auto value = writeModel_->TypedValue(row);
    // Both are tested again: the connection may have ended while the menu was open.
    if (poller_ && value) poller_->WriteOnce(static_cast<std::size_t>(row), *value);
}

void LiveDialog::SetSendEveryPoll(int row, bool every) {
    // The model keeps this choice; Connect asks it for each row when it sets up a new poller.
    writeModel_->SetSentEveryPoll(row, every);
}

// Runs after a change of language and also at each load, because the notes above the two tables
// depend on the map as well as on the language.
void LiveDialog::ApplyTexts() {
    setWindowTitle(Q(texts_[Text::LiveTitle]));
    L_SW_Desc->setText(Q(texts_[Text::LiveDescription]));
    L_Host->setText(Q(texts_[Text::LiveDeviceLabel]));
    L_Port->setText(Q(texts_[Text::LivePortLabel]));
    L_Interval->setText(Q(texts_[Text::LiveIntervalLabel]));
    SE_Interval->setSuffix(QStringLiteral(" ") + Q(texts_[Text::LiveMilliseconds]));
    L_Timeout->setText(Q(texts_[Text::LiveTimeoutLabel]));
    SE_Timeout->setSuffix(SE_Interval->suffix());
    // Tabs are found by their page, so changing their order in the constructor does not mix up the
    // captions.
    PC_Live->setTabText(PC_Live->indexOf(TS_Live_Read), Q(texts_[Text::ModbusReadTab]));
    PC_Live->setTabText(PC_Live->indexOf(TS_Live_Write), Q(texts_[Text::ModbusWriteTab]));
    PC_Live->setTabText(PC_Live->indexOf(TS_Live_Image), Q(texts_[Text::LiveImageTab]));
    TS_Live_Image->ApplyTexts();
    PC_Live->setTabText(PC_Live->indexOf(TS_Live_Trend), Q(texts_[Text::LiveTrendTab]));
    TS_Live_Trend->ApplyTexts();
    PC_Live->setTabText(PC_Live->indexOf(TS_Live_Check), Q(texts_[Text::LoopCheckTitle]));
    TS_Live_Check->ApplyTexts();
    P_Record->ApplyTexts();
    // Tells whether the map reads its rows as input or as holding registers.
    L_Read_Kind->setText(
        Q(texts_[map_.readKind == modbus::RegisterKind::Input ? Text::LiveReadAsInput
                                                              : Text::LiveReadAsHolding]));
    L_Write_Kind->setText(
        Q(texts_[map_.writeReadable ? Text::LiveWriteReadBack : Text::LiveWriteOnly]));
    readModel_->ApplyTexts();
    writeModel_->ApplyTexts();
    // Follows the models' ApplyTexts, since the widths are measured from the new headers.
    ApplyColumnWidths(*TV_Read);
    ApplyColumnWidths(*TV_Write);
    ShowPollingControls();
    ShowStatus();
}

// A header longer in this language than its column widens the column: should the columns then be
// wider than the window, the table scrolls sideways rather than cut a header.
void LiveDialog::ApplyColumnWidths(QTableView& view) {
    // The cast is unchecked: only TV_Read and TV_Write, whose model is a LiveTableModel, may be
    // passed.
    const auto& model = static_cast<const LiveTableModel&>(*view.model());
    // A single 32-bit row is enough to widen the Hex and Bytes columns for the whole table.
    const bool wide = std::any_of(model.Rows().begin(), model.Rows().end(),
                                  [](const modbus::LiveRow& row) { return row.Wide(); });
    for (int c = 0; c < model.columnCount(); ++c) {
        view.setColumnWidth(c, std::max(WidthOf(model.ColumnAt(c), view.fontMetrics(), wide),
                                        view.horizontalHeader()->sectionSizeHint(c)));
    }
}

// Reads the configuration into a local map and takes it over only if everything could be read. On
// failure it gives false, and the connection, the fields and the rows stay as they were.
bool LiveDialog::LoadFromFiles() {
    modbus::LiveMap map;
    // Before the dialog is shown, an error box belongs to the parent window instead of to a window
    // not yet on the screen.
    QWidget* owner = isVisible() ? this : parentWidget();
    const bool read = platform::RunGuarded(prompts_, owner, [&] {
        const project::Configuration config = project::ReadConfiguration(active_.Folder());
        project::ThrowFileFaults(config, texts_);
        const project::ValuesRead values = project::ReadValues(active_.Folder());
        // ReadValues reports a refused file in its result. It is turned into an exception here so
        // that RunGuarded shows it and the load fails.
        if (values.file.Refused())
            throw platform::FileError(project::FileFaultText(values.file, texts_));
        map = modbus::LiveMapOf(config, values);
    });
    if (!read) return false;
    // The poller goes before map_ is replaced, since its row numbers belong to the former map.
    Disconnect();
    // An address typed for this configuration stays until its saved address changes.
    if (active_.Folder() != filledFolder_ || map.host != filledHost_ || map.port != filledPort_) {
        E_Host->setText(Q(map.host));
        E_Port->setText(Q(map.port));
        // What is remembered is the saved address, not the field's content. With port 502 saved
        // and 1502 typed, the next load still finds 502 and leaves 1502; once 503 is saved, the
        // field changes to 503.
        filledFolder_ = active_.Folder();
        filledHost_ = map.host;
        filledPort_ = map.port;
    }
    map_ = std::move(map);
    readModel_->SetRows(map_.read);
    writeModel_->SetRows(map_.write);
    TS_Live_Image->SetMap(map_);
    TS_Live_Check->SetMap(map_, active_.Folder());
    TS_Live_Trend->SetMap(map_);
    P_Record->SetMap(map_, active_.Folder());
    // The last snapshot belongs to the former rows.
    last_.reset();
    // After map_ is set, as the notes and column widths are taken from it.
    ApplyTexts();
    return true;
}

// Loads before showing, so an unreadable configuration gives its message and no window. The flag
// tells showEvent that this showing is already filled.
int LiveDialog::exec() {
    if (!LoadFromFiles()) return QDialog::Rejected;
    filledForShowing_ = true;
    return QDialog::exec();
}

// Starts the clock and fills the window if exec has not done so. The flag is cleared as it is
// read, so each later showing loads afresh. A failed load closes through the event queue, once
// this showing is over.
void LiveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // the window system restoring a minimised window
    widgets::CenterOnScreen(*this);
    clock_.start();
    // A showing that did not come through exec() fills here; if that fails it closes at once.
    if (!std::exchange(filledForShowing_, false) && !LoadFromFiles())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void LiveDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Minimising the window also hides it, but polling and recording go on.
    if (event->spontaneous()) return;
    clock_.stop();
    Disconnect();
    P_Record->Stop();
}

// Ends polling and recording before QDialog hides the window and reports its result. The hideEvent
// that follows calls Disconnect again, which then finds no poller.
void LiveDialog::done(int result) {
    Disconnect();
    P_Record->Stop();
    QDialog::done(result);
}

// Checks both fields, makes a poller for the present map, then hands it the rows to be sent at
// every poll. A refused field leaves the dialog disconnected.
void LiveDialog::Connect() {
    if (IsPolling()) return;
    const std::string hostText = S(E_Host->text().trimmed());
    const std::string portText = S(E_Port->text().trimmed());
    const auto host = platform::CheckedHost(hostText);
    const auto port = modbus::CheckedPort(portText);
    if (!host || !port) {
        // With both fields wrong the host is reported first, and the keyboard goes to the field
        // the message is about.
        const modbus::ModbusError refused =
            !host ? modbus::ModbusError{modbus::Failure::InvalidHost, 0, hostText}
                  : modbus::ModbusError{modbus::Failure::InvalidPort, 0, portText};
        prompts_.Error(this, Q(modbus::ErrorText(refused, texts_)));
        (host ? E_Port : E_Host)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the wait for a reply comes from the window; the other time limits stay as SetTimeouts
    // left them.
    timeouts_.response = std::chrono::milliseconds(SE_Timeout->value());
    // Each connection has its own number, which its snapshots carry. If connection 3 ends,
    // Disconnect raises the number to 4, and a snapshot of 3 still in the queue no longer matches.
    const std::uint64_t connection = ++connection_;
    // The question about split writes may be asked once for each connection.
    splitAsked_ = false;
    endpoint_ = *host + ":" + std::to_string(*port);
    // Without a snapshot ShowStatus says "connecting" until the first poll arrives.
    last_.reset();
    // The worker hands each snapshot to the window's thread; one of an earlier connection that
    // is still on its way there is dropped.
    poller_ = std::make_unique<modbus::LivePoller>(
        map_, *host, *port, timeouts_, std::chrono::milliseconds(SE_Interval->value()),
        [this, connection](std::shared_ptr<const modbus::LiveSnapshot> snapshot) {
            // The poller's callback touches no widget itself; it queues the work for the thread
            // the dialog lives in.
            QMetaObject::invokeMethod(
                this,
                [this, connection, snapshot = std::move(snapshot)] {
                    if (connection == connection_) ShowSnapshot(snapshot);
                },
                Qt::QueuedConnection);
        });
    // Rows marked for every poll keep their mark across a disconnect, but the new poller does not
    // know them yet.
    for (int row = 0; row < writeModel_->rowCount(); ++row) {
        if (writeModel_->SentEveryPoll(row))
            poller_->WriteEveryPoll(static_cast<std::size_t>(row), writeModel_->TypedValue(row));
    }
    ShowPollingControls();
    ShowStatus();
}

// Applies from the next Connect. The field limits the value to its range, and Connect reads it
// back from there: a reply limit of 50 ms becomes 100 ms.
void LiveDialog::SetTimeouts(modbus::Timeouts timeouts) {
    timeouts_ = timeouts;
    SE_Timeout->setValue(static_cast<int>(timeouts.response.count()));
}

// Does nothing without a poller, so every way of closing or loading may call it. The tables keep
// their last values, which go on ageing in ShowTime.
void LiveDialog::Disconnect() {
    if (!poller_) return;
    // Stop returns at once; a request that waits for its answer ends on its own.
    poller_.reset();
    // Makes snapshots already queued for the window out of date, so none is shown after the
    // disconnect.
    ++connection_;
    ShowPollingControls();
    ShowStatus();
}

// Brings the button, the fields and the Write table into line with the poller; it must run
// whenever poller_ is made or dropped.
void LiveDialog::ShowPollingControls() {
    const bool polling = IsPolling();
    widgets::SetCaptionsWithMnemonics(
        {{Btn_Connect, Q(texts_[polling ? Text::LiveDisconnect : Text::LiveConnect])},
         {Btn_Close, Q(texts_[Text::LiveClose])}});
    // The running poller was given the address and timeout when it was made, so editing them now
    // would show values that are not in use.
    E_Host->setReadOnly(polling);
    E_Port->setReadOnly(polling);
    SE_Timeout->setReadOnly(polling);
    writeModel_->SetSending(polling);
}

// Hands one poll's result to every page and to the recorder, all in the window's thread. last_
// keeps it for the status line.
void LiveDialog::ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot) {
    last_ = std::move(snapshot);
    readModel_->ShowReadings(last_->read, last_->ended);
    writeModel_->ShowReadings(last_->write, last_->ended);
    TS_Live_Image->ShowSnapshot(last_);
    TS_Live_Check->ShowSnapshot(last_);
    TS_Live_Trend->ShowSnapshot(last_);
    P_Record->ShowSnapshot(*last_);
    ShowStatus();
    if (!last_->multipleWritesRefused.empty() && !splitAsked_) {
        // Set before the question is queued, so polls that arrive while it is open do not ask
        // again.
        splitAsked_ = true;
        // Asked once the poll is shown, outside the delivery of the snapshot.
        QMetaObject::invokeMethod(
            this, [this, row = last_->multipleWritesRefused.front()] { OfferSplitWrites(row); },
            Qt::QueuedConnection);
    }
    // Sent after the pages, the recorder and the status line have taken the snapshot.
    emit SnapshotShown();
}

// Asks whether 32-bit values may go as two single writes when the device refuses function 16. It
// runs from the event queue, so the connection or the map may have changed since the refusal.
void LiveDialog::OfferSplitWrites(std::size_t row) {
    if (!poller_ || row >= map_.write.size()) return;
    const std::string question =
        FillText(texts_[Text::Function16Refused], {std::to_string(map_.write[row].number)});
    // The poller is tested again because the connection can end while the question is open.
    if (!prompts_.Confirm(this, Q(question)) || !poller_) return;
    poller_->SetSplitWrites(true);
    // The value that was refused goes again, now in two writes.
    if (const auto words = writeModel_->TypedValue(static_cast<int>(row)))
        poller_->WriteOnce(row, *words);
}

void LiveDialog::ShowTime() {
    // One time for both tables, so their ages and marks agree.
    const auto now = modbus::Clock::now();
    // While polling, every poll brings the ages; in between only the change marks fade.
    readModel_->ShowTime(now, !IsPolling());
    writeModel_->ShowTime(now, !IsPolling());
    // While the device is not connected the status text is worked out anew at each tick, as it
    // depends on the present time; once connected, each snapshot renews it.
    if (IsPolling() && last_ && !last_->status.connected) ShowStatus();
}

// Three cases: no poller, a poller without its first snapshot, and a snapshot whose status is put
// into words, be it good or an error.
void LiveDialog::ShowStatus() {
    std::string status;
    if (!IsPolling()) {
        status = texts_[Text::LiveDisconnected];
    } else if (!last_) {
        status = FillText(texts_[Text::LiveConnecting], {endpoint_});
    } else {
        status = modbus::StatusText(last_->status, last_->requestsPerSecond, modbus::Clock::now(),
                                    texts_);
    }
    L_Status->setText(Q(status));
}

}  // namespace tessel
