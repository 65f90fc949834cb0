// Set Communication: the dialog that edits ParGen.xml (addresses, Modbus and PROFIBUS settings).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "project/CommSettingsModel.h"
#include "project/Configuration.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tessel {
class ActiveConfiguration;
struct UiTextTable;
namespace platform {
class Prompts;
}

// The communication settings of the open configuration (ParGen.xml): device generation,
// PROFIBUS slave and Modbus TCP slave. The sections stack vertically and each can be collapsed to
// its title strip; the collapsed state lasts for the whole run.
//
// exec() fills the fields from the file first; when the file cannot be used (not well-formed
// XML, unreadable) it names the reason and offers to start from the default values; without that
// it returns Rejected without opening the window.
class CommSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    // Edits ParGen.xml of the configuration `active` has open when the dialog is shown.
    CommSettingsDialog(const UiTextTable& texts, const ActiveConfiguration& active,
                       platform::Prompts& prompts, QWidget* parent = nullptr);

    int exec() override;

    void ApplyTexts();
    // Return in a field moves to the next field when set; otherwise it presses OK.
    void SetJumpFieldOnEnter(bool on) { jumpFieldOnEnter_ = on; }
    // Fills every field from ParGen.xml, or the defaults when there is none, then clears
    // edited and lays the window out. A file that is there but cannot be used is named with the
    // offer to start from the default values: Yes fills the defaults (OK then keeps the old file
    // beside the new one, project/UnreadableFile.h), No fills nothing and returns false: the
    // dialog must not open.
    bool LoadFromFiles();
    // Keeps the title bar reachable: a window placed above the screen's top edge moves down to it.
    void FormActivate();

    // Range checks in a fixed order; the first failure is shown and gives false.
    bool Validate();
    // Validates, writes ParGen.xml and closes with Accepted. A file that cannot be written shows
    // the reason and leaves the dialog open with the values as they are. Before writing, two
    // questions whose No keeps the file and the dialog: when ParGen.xml changed since it was read
    // (another program wrote it), and when lowered byte counts leave rows of sdo.xml outside the
    // data the master exchanges (No returns to the byte count).
    void SaveAndClose();
    // Closes with Rejected; after a change only when the user confirms dropping it.
    void CancelEditing();
    // True after a change that OK has not saved yet.
    bool HasUnsavedChanges() const { return edited; }

    // Collapse or expand the section that owns the pressed button.
    void CollapseSection(QGroupBox* section);
    void ExpandSection(QGroupBox* section);

    // Layout of sections, buttons and the window's height.
    void StackSections();
    void PlaceGenerationOptions();

    bool edited = false;  // a field was typed in or a choice changed since filling
    bool GB_Select_Device_Visible = true;
    bool GB_PROFIBUS_Slave_Visible = true;
    bool GB_Modbus_TCP_Slave_Visible = true;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // One collapsible section: the box, its two corner buttons and the controls that would
    // otherwise show through its title strip.
    struct Section {
        QGroupBox* box = nullptr;
        QToolButton* collapse = nullptr;
        QToolButton* expand = nullptr;
        bool* expanded = nullptr;
        int expandedHeight = 0;
    };
    // An edit and the ParGen.xml text it shows.
    struct EditField {
        QLineEdit* edit;
        std::string project::ParGenFields::*field;
    };

    void CreateControls();
    void CreateTitlePanel();
    void CreateSelectDevice();
    void CreateProfibusSlave();
    void CreateModbusTcpSlave();
    void CreateButtons();
    void CreateCollapseButtons();
    void SetTabOrder();
    void ConnectChangeTracking();

    Section* SectionOf(QGroupBox* box);
    void ShowExpanded(Section& section, bool expanded);

    // Octet edit chain: the dot key jumps to the next octet instead of being typed.
    bool KeyPress(QLineEdit* edit, QKeyEvent* key);
    // Any edit of a field, a box or a tick: leaving then asks before the edits are lost.
    void MarkChanged();

    // The questions before saving; true to go on.
    bool ConfirmReplacingChangedFile();
    bool ConfirmRowsLeftOutside();

    std::vector<EditField> EditFields() const;
    project::CommSettingsValues ReadControls() const;
    void SelectField(std::string project::ParGenFields::*field);
    void FillControls(const project::CommSettingsValues& values);

    const UiTextTable& texts_;
    const ActiveConfiguration& active_;
    platform::Prompts& prompts_;
    bool filledForExec_ = false;
    // What ParGen.xml held when the fields were filled from it (none: there was no file).
    std::optional<project::CommunicationParameters> asLoaded_;
    // The fields started from the defaults over a ParGen.xml that cannot be used: the next save
    // keeps that file beside the new one.
    bool setAsideOnSave_ = false;
    bool jumpFieldOnEnter_ = false;

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;

    QGroupBox* GB_select_Device = nullptr;
    QComboBox* CB_Select_Device = nullptr;

    QGroupBox* GB_PROFIBUS_Slave = nullptr;
    QLabel* L_ID_Device = nullptr;
    QLineEdit* E_ID_DEV_PROFI_Slave = nullptr;
    QLabel* L_Baudrate = nullptr;
    QComboBox* CB_Baud_PROFI_Slave = nullptr;
    QLabel* L_Byte_IN = nullptr;
    QLineEdit* E_B_IN_PROFI_Slave = nullptr;
    QLabel* L_Byte_OUT = nullptr;
    QLineEdit* E_B_OUT_PROFI_Slave = nullptr;

    QGroupBox* GB_Modbus_TCP_Slave = nullptr;
    QLabel* L_IP_Address = nullptr;
    QLabel* L_Subnet_Mask = nullptr;
    QLabel* L_Port = nullptr;
    std::array<QLineEdit*, 4> E_IP{};
    std::array<QLineEdit*, 4> E_SM{};
    std::array<QLineEdit*, 4> E_GAT{};
    QCheckBox* CB_ModTCPs_EN_GAT = nullptr;
    QLineEdit* E_PORT = nullptr;
    QCheckBox* CB_ModTCPs_Write_Regs_in_Read = nullptr;
    QCheckBox* CB_ModTCPs_Read_Input_Reg = nullptr;

    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    std::array<Section, 3> sections_{};
    std::array<QLineEdit*, 12> octetChain_{};  // E_IP1..4, E_SM1..4, E_GAT1..4
};

}  // namespace tessel
