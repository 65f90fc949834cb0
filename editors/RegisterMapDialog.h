// Set Access: the dialog that edits sdo.xml, the Read and Write register tables.
#pragma once
// Set Access: the register access map of the open configuration (sdo.xml) in two tables,
// Modbus Read and Modbus Write, bounded by the byte counts of ParGen.xml, with the Byte Map page
// and its one-line summary, CSV import and export, clipboard keys and undo.
#include <optional>

#include <QDialog>
#include <QString>

#include "project/Configuration.h"
#include "project/SdoFile.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace tessel {
class ActiveConfiguration;
class ByteMapPage;
class RegisterTableEditing;
class ValuePanel;
class SaveFolders;
struct UiTextTable;
namespace platform {
class Prompts;
}
namespace widgets {
class PassingNote;
}

class RegisterMapDialog : public QDialog {
    Q_OBJECT
  public:
    // Edits sdo.xml of the configuration `active` has open when the dialog is shown.
    // CSV exports open their save dialog where `saveTo` says.
    RegisterMapDialog(const UiTextTable& texts, const ActiveConfiguration& active,
                      SaveFolders& saveTo, platform::Prompts& prompts, QWidget* parent = nullptr);
    // An editor still open when the dialog goes commits its text on the way out; by then this
    // is no longer a RegisterMapDialog, so the tables stop reaching it first.
    ~RegisterMapDialog() override;

    // Captions, page titles and column headers from UiTexts.
    void ApplyTexts();
    // Return in a table moves to the next cell on the right when set, else down one row.
    void SetJumpFieldOnEnter(bool on);

    // Rebuilds both bounds and both tables from ParGen.xml and sdo.xml. Both files are read in
    // full before anything is shown. A ParGen.xml that cannot be used gives the default bounds
    // (244) and a line over the tables saying so. An sdo.xml that cannot be used (unreadable, not
    // well-formed, a section missing) is named with the offer to start with empty tables: Yes
    // empties them (the next save keeps the old file beside the new one, project/
    // UnreadableFile.h), No keeps what the dialog held and gives false. Any other failure shows
    // its reason and gives false.
    bool LoadFromFiles();

    // The modal showing: fills the tables first and opens only when that succeeded; otherwise
    // returns Rejected without opening. Accepted only after a successful save.
    int exec() override;

    // Validates the used rows, Modbus Read table first, then their value descriptions; the first
    // fault is shown and ends it.
    bool Validate();

    // Validates and saves sdo.xml, then values.xml (the descriptions of the registers the rows
    // name; no file where there never was one and nothing is described), then closes with
    // Accepted. A file that cannot be written is
    // reported and the dialog stays open with the user's tables. When sdo.xml changed since the
    // tables were filled from it (another program wrote it), the user is asked first: No keeps
    // the file and the dialog open.
    void SaveAndClose();
    // Cancel and Escape: closes with Rejected; when the tables changed since the showing began,
    // only after the user confirms dropping the changes.
    void CancelEditing();
    // True after a change in the tables that OK has not saved yet.
    bool HasUnsavedChanges() const;
    // Delete Row / Insert Row on the row of the current cell of the page in front.
    void DeleteCurrentRow();
    void InsertRowAtCurrent();
    // Import...: a CSV file fills both tables (checked as OK checks them; a fault names its CSV
    // line and changes nothing); nothing is saved until OK. The file dialog opens where the last
    // CSV file was exported to or imported from (the Documents folder the first time).
    void ImportCsv();
    // Export...: after the checks of OK, writes what the tables hold as a CSV file, with commas
    // or semicolons as the file dialog's type says.
    void ExportCsv();

    int Byte_IN = 244;   // inclusive bound of the PROFIBUS addresses of the Modbus Read table
    int Byte_OUT = 244;  // inclusive bound of the PROFIBUS addresses of the Modbus Write table

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QTabWidget* PC_Access = nullptr;
    QWidget* TS_Mod_Read = nullptr;
    QWidget* TS_Mod_Write = nullptr;
    QTableWidget* ASG_Read = nullptr;
    QTableWidget* ASG_Write = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_DelRow = nullptr;
    QPushButton* Btn_InsRow = nullptr;
    QPushButton* Btn_Import = nullptr;
    QPushButton* Btn_Export = nullptr;
    ByteMapPage* TS_Byte_Map = nullptr;
    // The value description (type, scale, offset, unit, note) of the current row of the table in
    // front, which the table keeps in hidden columns after the mnemonic; hidden on the Byte Map.
    ValuePanel* P_Value = nullptr;
    QLabel* L_Map_Summary = nullptr;
    QLabel* L_Files_Note = nullptr;  // over the tables: a project file that cannot be used
    widgets::PassingNote* exportNote_ = nullptr;  // the file an export wrote, over the summary
    // Clipboard keys, undo and redo of both tables; its grids are what the tables hold.
    RegisterTableEditing* Editing = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* BuildTitlePanel();
    QWidget* BuildButtonPanel();
    QTableWidget* BuildTable(QWidget* page, const char* name);
    QTableWidget* TableInFront() const;
    void FocusFirstCell();
    void ShowSurplusNotice();
    // The panel follows the current row; its edits are undoable changes of the row's cells.
    void ConnectValuePanel();
    void ShowValuePanel();
    // Brings `page` to the front with the cell of data row `row` current and in view.
    void ShowCell(QTableWidget& table, QWidget& page, int row, int column);
    // sdo.xml no longer holds what the tables were filled from, or cannot be read now.
    bool FileChangedSinceLoading() const;
    bool TakeUnreadableFiles(project::Configuration& config, QWidget* owner);
    // The Byte Map page and the summary line for what the tables hold now.
    void ShowByteMap();
    void ShowMapSummary();

    const UiTextTable& texts_;
    const ActiveConfiguration& active_;
    SaveFolders& saveTo_;
    platform::Prompts& prompts_;
    // exec() has already filled the tables for the showing that is starting.
    bool filledForShowing_ = false;
    // Separator of the last imported or exported CSV file, proposed for the next export.
    char csvSeparator_ = ',';
    // Rows of sdo.xml that the tables cannot hold, told to the user once the window is shown.
    QString surplusNotice_;
    // The tables started empty over an sdo.xml that cannot be used: the next save keeps that
    // file beside the new one.
    bool setAsideOnSave_ = false;
    // The register map sdo.xml held when the tables were filled (none: there was no file).
    std::optional<project::RegisterMapSections> mapAsLoaded_;
};

}  // namespace tessel
