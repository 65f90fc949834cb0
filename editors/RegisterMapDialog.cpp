// Set Access: the dialog that edits sdo.xml, the Read and Write register tables.
#include "editors/RegisterMapDialog.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ActiveConfiguration.h"
#include "app/Product.h"
#include "app/SaveFolders.h"
#include "editors/ByteMapPage.h"
#include "editors/RegisterTable.h"
#include "editors/RegisterTableEditing.h"
#include "editors/StartOver.h"
#include "editors/TableRows.h"
#include "editors/ValuePanel.h"
#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "outputs/ConfigChecker.h"
#include "platform/ActionGuard.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/Configuration.h"
#include "project/FileFaultText.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterMapModel.h"
#include "project/RegisterMapTransfer.h"
#include "project/RegisterValuesModel.h"
#include "project/SdoFile.h"
#include "project/UnreadableFile.h"
#include "project/ValueTexts.h"
#include "project/ValuesFile.h"
#include "widgets/ByteGrid.h"
#include "widgets/Mnemonics.h"
#include "widgets/PassingNote.h"
#include "widgets/ScreenPlacement.h"
#include "widgets/TitlePanel.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;

constexpr int kClientWidth = 727;
constexpr int kClientHeight = 337;
constexpr int kColumnWidths[] = {40, 120, 140, 140, 255};
// The row numbers, the four columns of sdo.xml and, hidden, the row's value description, which
// the panel under the tables shows for the current row.
constexpr int kShownColumns = 1 + project::kAccessColumns;
constexpr int kColumns = 1 + project::kGridColumns;

// Return presses the focused button; in a table it moves the current cell instead.
QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Column 0: the row numbers, fixed, never edited, looking like the header.
void FillRowNumbers(QTableWidget& table) {
    const QBrush fixed = table.palette().button();
    for (int r = 0; r < table.rowCount(); ++r) {
        auto* item = new QTableWidgetItem(QString::number(r + 1));
        // Enabled alone, without the selectable and editable flags, keeps the number out of
        // selections and closed to typing.
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(fixed);
        table.setItem(r, 0, item);
    }
}

}  // namespace

RegisterMapDialog::RegisterMapDialog(const UiTextTable& texts, const ActiveConfiguration& active,
                                     SaveFolders& saveTo, platform::Prompts& prompts,
                                     QWidget* parent)
    : QDialog(parent), texts_(texts), active_(active), saveTo_(saveTo), prompts_(prompts) {
    setObjectName(QStringLiteral("FSetAccess"));
    setSizeGripEnabled(true);

    PC_Access = new QTabWidget(this);
    PC_Access->setObjectName(QStringLiteral("PC_Access"));
    TS_Mod_Read = new QWidget;
    TS_Mod_Read->setObjectName(QStringLiteral("TS_Mod_Read"));
    TS_Mod_Write = new QWidget;
    TS_Mod_Write->setObjectName(QStringLiteral("TS_Mod_Write"));
    ASG_Read = BuildTable(TS_Mod_Read, "ASG_Read");
    ASG_Write = BuildTable(TS_Mod_Write, "ASG_Write");
    PC_Access->addTab(TS_Mod_Read, QString());
    PC_Access->addTab(TS_Mod_Write, QString());
    TS_Byte_Map = new ByteMapPage(texts_);
    PC_Access->addTab(TS_Byte_Map, QString());
    L_Map_Summary = new QLabel(this);
    L_Map_Summary->setObjectName(QStringLiteral("L_Map_Summary"));
    L_Map_Summary->setTextFormat(Qt::PlainText);
    L_Map_Summary->setContentsMargins(8, 2, 8, 0);
    L_Map_Summary->setMinimumHeight(L_Map_Summary->fontMetrics().height() + 2);
    exportNote_ = new widgets::PassingNote(*L_Map_Summary, [this] { ShowMapSummary(); });
    // The first showing opens on Modbus Write; later showings keep the user's page.
    PC_Access->setCurrentWidget(TS_Mod_Write);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTitlePanel());
    // Why the tables start as they do when a project file cannot be used; hidden otherwise.
    L_Files_Note = new QLabel(this);
    L_Files_Note->setObjectName(QStringLiteral("L_Files_Note"));
    L_Files_Note->setTextFormat(Qt::PlainText);
    L_Files_Note->setWordWrap(true);
    L_Files_Note->setContentsMargins(8, 4, 8, 4);
    L_Files_Note->setAutoFillBackground(true);
    QPalette notePalette = L_Files_Note->palette();
    notePalette.setColor(QPalette::Window, widgets::OutsideExchangeColour());
    notePalette.setColor(QPalette::WindowText, Qt::black);
    L_Files_Note->setPalette(notePalette);
    L_Files_Note->hide();
    layout->addWidget(L_Files_Note);
    layout->addWidget(PC_Access, 1);
    P_Value = new ValuePanel(texts_, this);
    layout->addWidget(P_Value);
    layout->addWidget(L_Map_Summary);
    layout->addWidget(BuildButtonPanel());

    Editing = new RegisterTableEditing(*ASG_Read, *ASG_Write, *this, prompts_, texts_);
    connect(Editing, &RegisterTableEditing::Changed, this, &RegisterMapDialog::ShowByteMap);
    ConnectValuePanel();
    // Ctrl+Return confirms from anywhere, a cell being typed into included.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* confirm = new QShortcut(keys, this);
        connect(confirm, &QShortcut::activated, this, [this] {
            Btn_OK->setFocus(Qt::ShortcutFocusReason);  // ends an edit, keeping its text
            Btn_OK->click();
        });
    }
    resize(kClientWidth, kClientHeight);
    ApplyTexts();
}

RegisterMapDialog::~RegisterMapDialog() {
    // Child widgets are deleted by the QWidget base destructor, after this class's own members are
    // gone. A Changed signal sent at that point would run ShowByteMap on a dialog that is only
    // partly there.
    disconnect(Editing, nullptr, this, nullptr);
}

// Keeps the two labels of the panel; the description gets its text in ApplyTexts.
QWidget* RegisterMapDialog::BuildTitlePanel() {
    const widgets::TitlePanel title =
        widgets::AddTitlePanel(this, QString::fromLatin1(SoftwareCode), kClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    return title.P_Title;
}

QWidget* RegisterMapDialog::BuildButtonPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Buttons"));
    // Qt's Tab key follows the order of creation, so creating the buttons in the order of the
    // layout below makes the focus move from left to right.
    Btn_OK = MakeButton(panel, "Btn_OK");
    Btn_Cancel = MakeButton(panel, "Btn_Cancel");
    Btn_DelRow = MakeButton(panel, "Btn_DelRow");
    Btn_InsRow = MakeButton(panel, "Btn_InsRow");
    Btn_Import = MakeButton(panel, "Btn_Import");
    Btn_Export = MakeButton(panel, "Btn_Export");
    // The actions capture just the dialog and look up its members when clicked, so the panel can
    // be built before Editing exists.
    const std::pair<QPushButton*, std::function<void()>> actions[] = {
        {Btn_OK, [this] { SaveAndClose(); }},
        {Btn_Cancel, [this] { CancelEditing(); }},
        {Btn_DelRow, [this] { DeleteCurrentRow(); }},
        {Btn_InsRow, [this] { InsertRowAtCurrent(); }},
        {Btn_Import, [this] { ImportCsv(); }},
        {Btn_Export, [this] { ExportCsv(); }},
    };
    for (const auto& [button, action] : actions)
        platform::ConnectGuarded(button, &QPushButton::clicked, this, prompts_, action);

    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    for (QPushButton* button :
         {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_Import, Btn_Export}) {
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return panel;
}

QTableWidget* RegisterMapDialog::BuildTable(QWidget* page, const char* name) {
    // The row numbers stay in view while the wide columns scroll sideways.
    auto* table = new RegisterTable(project::kAccessRows, kColumns, page);
    table->setObjectName(QString::fromLatin1(name));
    table->verticalHeader()->hide();
    // Rows as dense as in a classic grid, so that more of the 244 rows are in view.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The mnemonics take the width that a wider window gives.
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    table->setWordWrap(false);

    FillRowNumbers(*table);
    GridToTable(project::EmptyGrid(project::kAccessRows, project::kGridColumns), *table);
    for (int c = kShownColumns; c < kColumns; ++c) table->setColumnHidden(c, true);
    table->setCurrentCell(0, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    return table;
}

void RegisterMapDialog::ApplyTexts() {
    setWindowTitle(Q(texts_[Text::AccessTitle]));
    L_SW_Desc->setText(Q(texts_[Text::AccessDescription]));
    widgets::SetCaptionsWithMnemonics({{Btn_OK, Q(texts_[Text::AccessOk])},
                                       {Btn_Cancel, Q(texts_[Text::AccessCancel])},
                                       {Btn_DelRow, Q(texts_[Text::DeleteRow])},
                                       {Btn_InsRow, Q(texts_[Text::InsertRow])},
                                       {Btn_Import, Q(texts_[Text::ImportButton])},
                                       {Btn_Export, Q(texts_[Text::ExportButton])}});
    PC_Access->setTabText(PC_Access->indexOf(TS_Mod_Read), Q(texts_[Text::ModbusReadTab]));
    PC_Access->setTabText(PC_Access->indexOf(TS_Mod_Write), Q(texts_[Text::ModbusWriteTab]));
    PC_Access->setTabText(PC_Access->indexOf(TS_Byte_Map), Q(texts_[Text::ByteMapTab]));
    TS_Byte_Map->ApplyTexts();
    P_Value->ApplyTexts();
    ShowByteMap();
    // The two tables share their layout but each has its own header texts.
    static constexpr Text kReadHeaders[kColumns] = {Text::ReadColumnNumber,
                                                    Text::ReadColumnRegister, Text::ReadColumnHigh,
                                                    Text::ReadColumnLow, Text::ReadColumnMnemonic};
    static constexpr Text kWriteHeaders[kColumns] = {
        Text::WriteColumnNumber, Text::WriteColumnRegister, Text::WriteColumnHigh,
        Text::WriteColumnLow, Text::WriteColumnMnemonic};
    for (const auto& [table, names] :
         {std::pair{ASG_Read, kReadHeaders}, std::pair{ASG_Write, kWriteHeaders}}) {
        QStringList headers;
        for (int c = 0; c < kShownColumns; ++c) headers << Q(texts_[names[c]]);
        table->setHorizontalHeaderLabels(headers);
        // A header longer in this language than its column widens the column; the table
        // scrolls sideways, so there is room.
        for (int c = 0; c < kShownColumns; ++c) {
            table->setColumnWidth(
                c, std::max(kColumnWidths[c], table->horizontalHeader()->sectionSizeHint(c)));
        }
    }
}

// Project files that cannot be used have a way out: a ParGen.xml gives the default bounds, with
// a line saying so; an sdo.xml gives empty tables when the user says so, and the next save keeps
// the old file beside the new one. False when the user declines.
bool RegisterMapDialog::TakeUnreadableFiles(project::Configuration& config, QWidget* owner) {
    const bool mapRefused = config.sdoFile.Refused();
    if (mapRefused) {
        const std::string question =
            StartOverQuestion(config.sdoFile, Text::StartWithEmptyTablesQuestion, texts_);
        if (!prompts_.Confirm(owner, Q(question))) return false;
    }
    QStringList notes, reasons;
    if (config.parGenFile.Refused()) {
        notes << Q(FillText(texts_[Text::AccessDefaultBoundsNote], {config.parGenFile.Name()}));
        reasons << Q(project::FileFaultText(config.parGenFile, texts_));
        config =
            project::AsMissing(std::move(config), project::ConfigurationFiles::CommunicationOnly);
    }
    if (mapRefused) {
        notes << Q(FillText(texts_[Text::AccessEmptyTablesNote], {config.sdoFile.Name()}));
        reasons << Q(project::FileFaultText(config.sdoFile, texts_));
        config =
            project::AsMissing(std::move(config), project::ConfigurationFiles::RegisterMapOnly);
    }
    setAsideOnSave_ = mapRefused;
    L_Files_Note->setText(notes.join(QLatin1Char('\n')));
    L_Files_Note->setToolTip(reasons.join(QStringLiteral("\n\n")));
    L_Files_Note->setVisible(!notes.isEmpty());
    return true;
}

bool RegisterMapDialog::LoadFromFiles() {
    project::AccessData data;
    QWidget* owner = isVisible() ? this : parentWidget();
    project::Configuration config = project::ReadConfiguration(active_.Folder());
    if (!TakeUnreadableFiles(config, owner)) return false;
    // Both files are read into `data` first, so a failure leaves no half-filled table.
    std::optional<project::RegisterMapSections> map;
    const bool read = platform::RunGuarded(prompts_, owner, [&] {
        project::ThrowFileFaults(config, texts_);
        const project::ValuesRead values = project::ReadValues(active_.Folder());
        if (values.file.Refused())
            throw platform::FileError(project::FileFaultText(values.file, texts_));
        data = project::AccessDataFrom(config, values, project::NumberFormatOf(texts_));
        map = std::move(config.registerMap);
    });
    if (!read) return false;
    mapAsLoaded_ = std::move(map);
    Byte_IN = data.byteIn;
    Byte_OUT = data.byteOut;
    Editing->Load(data.read, data.write);
    // Rows past the table's end are not shown and the next OK drops them: say so once the
    // window is up.
    QStringList surplus;
    for (const auto& [page, rows] : {std::pair{Text::ModbusReadTab, data.readRowsInFile},
                                     std::pair{Text::ModbusWriteTab, data.writeRowsInFile}}) {
        const std::string notice = project::SurplusRowsNotice(texts_, texts_[page], rows);
        if (!notice.empty()) surplus.append(Q(notice));
    }
    surplusNotice_ = surplus.join(QStringLiteral("\n\n"));
    return true;
}

int RegisterMapDialog::exec() {
    if (!LoadFromFiles()) return QDialog::Rejected;
    // Tells showEvent, which runs inside QDialog::exec(), that the tables are filled, so the files
    // are not read a second time.
    filledForShowing_ = true;
    return QDialog::exec();
}

void RegisterMapDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // the window system restoring a minimised window
    widgets::CenterOnScreen(*this);
    // A showing that did not come through exec() fills here; if that fails it closes at once.
    if (!std::exchange(filledForShowing_, false) && !LoadFromFiles()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    FocusFirstCell();
    if (!surplusNotice_.isEmpty())
        QMetaObject::invokeMethod(this, &RegisterMapDialog::ShowSurplusNotice,
                                  Qt::QueuedConnection);
}

// Typing goes into the first cell of the table in front, and Return moves on there instead of
// pressing a button; the Byte Map in front takes the focus on its page tabs.
void RegisterMapDialog::FocusFirstCell() {
    QTableWidget* table = TableInFront();
    if (!table) {
        PC_Access->setFocus(Qt::OtherFocusReason);
        return;
    }
    table->setCurrentCell(0, 1);
    table->scrollToTop();
    table->setFocus(Qt::OtherFocusReason);
}

void RegisterMapDialog::ShowSurplusNotice() {
    if (surplusNotice_.isEmpty()) return;
    // The text is taken out before the box opens, so a second queued call finds it empty and
    // returns.
    prompts_.Notice(this, std::exchange(surplusNotice_, QString()));
}

void RegisterMapDialog::SetJumpFieldOnEnter(bool on) {
    for (QTableWidget* table : {ASG_Read, ASG_Write})
        static_cast<RegisterTable*>(table)->SetReturnMovesRight(on);
}

bool RegisterMapDialog::HasUnsavedChanges() const {
    return Editing->Edited();
}

void RegisterMapDialog::CancelEditing() {
    // Unchanged tables skip the question, since Confirm is reached only when Editing reports
    // edits.
    if (Editing->Edited() && !prompts_.Confirm(this, Q(texts_[Text::DropChangesQuestion]))) return;
    reject();
}

void RegisterMapDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button: work in the tables is not dropped without the question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // This call does not come through a button's guarded connection, so it brings its own
        // guard.
        platform::RunGuarded(prompts_, this, [this] { CancelEditing(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RegisterMapDialog::Validate() {
    const struct {
        QTableWidget* table;
        QWidget* page;
        project::AccessTable kind;
        int bound;
    } checks[] = {{ASG_Read, TS_Mod_Read, project::AccessTable::Read, Byte_IN},
                  {ASG_Write, TS_Mod_Write, project::AccessTable::Write, Byte_OUT}};
    for (const auto& check : checks) {
        const auto fault = project::FirstFault(GridFromTable(*check.table), check.bound);
        if (fault) {
            prompts_.Error(this, Q(project::FaultMessage(texts_, check.kind, *fault, check.bound)));
            // The failing cell comes into view, selected, ready for the correction.
            ShowCell(*check.table, *check.page, fault->row, fault->column);
            check.table->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // The value descriptions after the four columns, again Modbus Read first.
    for (const auto& check : checks) {
        const auto fault =
            project::FirstValueFault(GridFromTable(*check.table), project::NumberFormatOf(texts_));
        if (fault) {
            prompts_.Error(this, Q(project::ValueFaultMessage(texts_, check.kind, *fault)));
            ShowCell(*check.table, *check.page, fault->row, 1);
            P_Value->FocusOn(fault->fault);
            return false;
        }
    }
    return true;
}

void RegisterMapDialog::ShowCell(QTableWidget& table, QWidget& page, int row, int column) {
    PC_Access->setCurrentWidget(&page);
    table.setCurrentCell(row - 1, column);
    table.scrollTo(table.currentIndex());
}

void RegisterMapDialog::ConnectValuePanel() {
    for (QTableWidget* table : {ASG_Read, ASG_Write}) {
        connect(table, &QTableWidget::currentCellChanged, this, [this] { ShowValuePanel(); });
    }
    connect(PC_Access, &QTabWidget::currentChanged, this, [this] { ShowValuePanel(); });
    connect(Editing, &RegisterTableEditing::Changed, this, [this] { ShowValuePanel(); });
    connect(P_Value, &ValuePanel::Edited, this, [this](const project::DescriptionCells& cells) {
        QTableWidget* table = TableInFront();
        const int row = table ? table->currentRow() : -1;
        if (row < 0) return;
        const bool read = table == ASG_Read;
        platform::RunGuarded(prompts_, this, [&] {
            Editing->Change([&](project::TextGrid& readGrid, project::TextGrid& writeGrid) {
                project::SetValueCells((read ? readGrid : writeGrid)[static_cast<std::size_t>(row)],
                                       cells);
            });
        });
    });
}

void RegisterMapDialog::ShowValuePanel() {
    QTableWidget* table = TableInFront();
    P_Value->setVisible(table != nullptr);
    if (!table) return;
    const int row = std::max(table->currentRow(), 0);
    const project::TextGrid& grid = table == ASG_Read ? Editing->Read() : Editing->Write();
    P_Value->Show(project::ValueCellsOf(grid[static_cast<std::size_t>(row)]), true);
}

bool RegisterMapDialog::FileChangedSinceLoading() const {
    const project::Configuration now =
        project::ReadConfiguration(active_.Folder(), project::ConfigurationFiles::RegisterMapOnly);
    // Still the file that could not be used, which the save keeps beside the new one.
    if (setAsideOnSave_ && now.sdoFile.Refused()) return false;
    return now.sdoFile.Refused() || now.registerMap != mapAsLoaded_;
}

void RegisterMapDialog::SaveAndClose() {
    if (!Validate()) return;
    // A map import from the command line while the dialog was open must not vanish unasked.
    if (FileChangedSinceLoading() &&
        !prompts_.Confirm(this, Q(FillText(texts_[Text::SdoChangedQuestion],
                                           {platform::ShownPath(active_.SdoPath())})))) {
        return;
    }
    const project::TextGrid read = GridFromTable(*ASG_Read), write = GridFromTable(*ASG_Write);
    const project::SdoMap map = project::MapFromGrids(read, write);
    // The file that could not be used is kept beside the new one.
    const bool saved = SaveKeepingTheOldFile(
        active_.SdoPath(), setAsideOnSave_, [&] { project::WriteSdo(active_.SdoPath(), map); },
        texts_, prompts_, this);
    if (!saved) return;
    mapAsLoaded_ = project::RegisterMapSections::FromCells(map);
    // The descriptions of the rows saved, by register; those of registers no row names go.
    const bool valuesSaved = platform::RunGuarded(prompts_, this, [&] {
        project::WriteValues(active_.Folder(), project::ValuesFromGrids(
                                                   read, write, project::NumberFormatOf(texts_)));
    });
    if (!valuesSaved) return;
    accept();
}

// Callers must expect null, which they turn into row 0 and so into doing nothing.
QTableWidget* RegisterMapDialog::TableInFront() const {
    if (PC_Access->currentWidget() == TS_Mod_Read) return ASG_Read;
    if (PC_Access->currentWidget() == TS_Mod_Write) return ASG_Write;
    return nullptr;  // the Byte Map
}

void RegisterMapDialog::DeleteCurrentRow() {
    QTableWidget* table = TableInFront();
    // currentRow() is -1 without a current cell, so that case gives 0 just as a missing table
    // does. Otherwise the result is the number shown in column 0: index 4 gives row 5, which is
    // also the number in the question.
    const int row = table ? table->currentRow() + 1 : 0;
    if (row < 1) return;
    if (!prompts_.Confirm(this, Q(texts_[Text::DeleteRowQuestion]) + QString::number(row))) return;
    // The row is deleted inside Track, not directly, because Editing keeps the undo steps for both
    // tables.
    Editing->Track([&] { DeleteTableRow(row, *table); });
}

// Works on the current row as DeleteCurrentRow does, but asks nothing first.
void RegisterMapDialog::InsertRowAtCurrent() {
    QTableWidget* table = TableInFront();
    const int row = table ? table->currentRow() + 1 : 0;
    if (row < 1) return;
    Editing->Track([&] { InsertTableRow(row, *table); });
}

void RegisterMapDialog::ImportCsv() {
    // Where the last CSV file went or came from: the configuration's own folder is hidden in the
    // user's data folder once installed.
    const QString chosen =
        prompts_.OpenFileName(this, Q(platform::PathToUtf8(saveTo_.For(SavedFile::Csv))),
                              Q(texts_[Text::CsvFilesFilter]));
    if (chosen.isEmpty()) return;
    const std::filesystem::path csv = platform::PathFromUtf8(S(chosen));
    saveTo_.Remember(SavedFile::Csv, csv);
    const project::MapImport imported =
        project::ImportMapCsv(project::ReadMapCsvFile(csv), {Byte_IN, Byte_OUT}, texts_);
    if (!imported.map) {
        prompts_.Error(this, Q(imported.fault));
        return;
    }
    // A file without rows would empty both tables: only when the user says so.
    if (imported.Empty() && !prompts_.Confirm(this, Q(texts_[Text::CsvNoRowsQuestion]))) return;
    csvSeparator_ = imported.separator;
    const project::NumberFormat format = project::NumberFormatOf(texts_);
    // A file without the value columns leaves each register the description it has.
    const project::ValueTable values =
        imported.values ? *imported.values
                        : project::ValuesFromGrids(Editing->Read(), Editing->Write(), format);
    Editing->Change([&](project::TextGrid& read, project::TextGrid& write) {
        read = project::GridFromRows(imported.map->in);
        write = project::GridFromRows(imported.map->out);
        project::FillValueCells(read, values.read, format);
        project::FillValueCells(write, values.write, format);
    });
    const std::string leftOut = project::UnusedRowsWarning(imported, texts_);
    if (!leftOut.empty()) prompts_.Notice(this, Q(leftOut));
}

void RegisterMapDialog::ExportCsv() {
    if (!Validate()) return;
    int type = csvSeparator_ == ';' ? 1 : 0;
    const QString chosen = prompts_.SaveFileNameOfType(
        this, Q(platform::PathToUtf8(saveTo_.For(SavedFile::Csv))),
        {Q(texts_[Text::CsvCommaFilter]), Q(texts_[Text::CsvSemicolonFilter])}, type);
    const auto file = platform::FileToWrite(
        prompts_, this, chosen,
        [](const std::string& name) { return platform::WithExtension(name, ".csv"); },
        Q(texts_[Text::OverwriteFileQuestion]));
    if (!file) return;
    saveTo_.Remember(SavedFile::Csv, *file);
    csvSeparator_ = type == 1 ? ';' : ',';
    const project::SdoMap map = project::MapFromGrids(Editing->Read(), Editing->Write());
    const project::ValueTable values = project::ValuesFromGrids(Editing->Read(), Editing->Write(),
                                                                project::NumberFormatOf(texts_));
    platform::WriteFileAtomic(*file, project::MapToCsv(map, {csvSeparator_, true}, values));
    exportNote_->Show(Q(texts_[Text::FileSaved]).arg(Q(platform::ShownPath(*file))));
}

void RegisterMapDialog::ShowByteMap() {
    // The page must be shown first: the summary is worked out from the map it holds, and would
    // otherwise describe the tables before the change.
    TS_Byte_Map->Show(Editing->Read(), Editing->Write(), Byte_IN, Byte_OUT);
    ShowMapSummary();
}

// What the check of the configuration finds in these tables, counted the same way.
void RegisterMapDialog::ShowMapSummary() {
    const project::SdoMap map = project::MapFromGrids(Editing->Read(), Editing->Write());
    L_Map_Summary->setText(
        Q(outputs::MapSummary(outputs::CheckRegisterMap(map, Byte_IN, Byte_OUT, texts_), texts_)));
}

}  // namespace tessel
