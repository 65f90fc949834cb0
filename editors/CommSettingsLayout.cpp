// Controls of the communication settings dialog and their placement: the sections, the
// collapse and expand buttons, and the layout that stacks the sections.
#include "editors/CommSettingsDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/ActiveConfiguration.h"
#include "app/Product.h"
#include "localisation/UiTexts.h"
#include "platform/ActionGuard.h"
#include "platform/QtText.h"
#include "widgets/TitlePanel.h"

namespace tessel {
namespace {

using platform::Q;

// Window and sections.
constexpr int kClientWidth = 312;
constexpr int kSectionLeft = 8;
// With 8 on the left this leaves 312 - 8 - 296 = 8 on the right, so the sections sit centred in
// the client width.
constexpr int kSectionWidth = 296;
constexpr int kFirstSectionTop = widgets::kTitlePanelHeight + 8;
constexpr int kSectionGap = 6;
constexpr int kButtonsBelowSections = 13;
// 54 = 13 above the buttons + 28 button height + 13 below them. Change the three values together
// to keep the margins even.
constexpr int kClientBelowSections = 54;
constexpr int kCollapsedHeight = 26;  // the title strip
constexpr int kSelectDeviceHeight = 58;
constexpr int kProfibusSlaveHeight = 159;
constexpr int kModbusTcpSlaveHeight = 325;  // replaced by the layout right away
constexpr int kModbusBottomMargin = 15;     // below the section's last control
// The button ends at 10 + 11 = 21, inside the 26 high title strip, so it can still be clicked when
// the section is collapsed.
constexpr int kCornerButtonLeft = 280, kCornerButtonTop = 10, kCornerButtonSize = 11;

// Controls inside the sections.
constexpr int kFieldLeft = 10;
constexpr int kValueLeft = 150;
constexpr int kEditHeight = 22;
constexpr int kCheckHeight = 17;
// The 8 pixels between one octet's right edge and the next octet hold the dot label.
constexpr int kOctetWidth = 40, kOctetPitch = 48;
constexpr int kIpRowTop = 40, kMaskRowTop = 88, kGatewayCheckTop = 118, kGatewayRowTop = 138;
constexpr int kPortTop = 188;
constexpr int kWriteRegsTop = 225;
constexpr int kInputRegsBelowPort = 34;

constexpr int kButtonWidth = 75, kButtonHeight = 28;

// First pixel row below the widget, in its parent's coordinates. Compare it only between widgets
// of the same parent.
int BottomOf(const QWidget* w) {
    return w->y() + w->height();
}

// The text stays empty until ApplyTexts sets it. The default width ends at 10 + 130 = 140, just
// short of the value column at 150.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width = 130) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(left, top, width, 16);
    return label;
}

// The edit must exist before ConnectChangeTracking runs, which finds the edits through the
// dialog's children; one made later would not mark the dialog as changed.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, kEditHeight);
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, int top) {
    auto* check = new QCheckBox(parent);
    check->setObjectName(name);
    check->setGeometry(kFieldLeft, top, kSectionWidth - 2 * kFieldLeft, kCheckHeight);
    return check;
}

// Four octet edits named <prefix>1..4 in a row, separated by "." labels.
std::array<QLineEdit*, 4> MakeOctetRow(QWidget* parent, const char* prefix, int top) {
    std::array<QLineEdit*, 4> row{};
    for (int i = 0; i < 4; ++i) {
        // For i = 2 the octet starts at 10 + 2 * 48 = 106 and ends at 146; its dot fills 146 to
        // 154, where the fourth octet begins.
        const int left = kFieldLeft + i * kOctetPitch;
        row[static_cast<std::size_t>(i)] =
            MakeEdit(parent, QString("%1%2").arg(prefix).arg(i + 1), left, top, kOctetWidth);
        if (i < 3) {
            auto* dot = new QLabel(".", parent);
            dot->setObjectName(QString("L_Dot_%1%2").arg(prefix).arg(i + 1));
            dot->setGeometry(left + kOctetWidth, top, kOctetPitch - kOctetWidth, kEditHeight);
            dot->setAlignment(Qt::AlignCenter);
        }
    }
    return row;
}

}  // namespace
// ---- creation of the controls ------------------------------------------------------------

void CommSettingsDialog::CreateTitlePanel() {
    const widgets::TitlePanel title = widgets::AddTitlePanel(this, Q(SoftwareCode), kClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
}

// The combo box has no entries until ApplyTexts adds them, so its current index is -1 during the
// first layout.
void CommSettingsDialog::CreateSelectDevice() {
    GB_select_Device = new QGroupBox(this);
    GB_select_Device->setObjectName("GB_select_Device");
    CB_Select_Device = new QComboBox(GB_select_Device);  // entries only, no free text
    CB_Select_Device->setObjectName("CB_Select_Device");
    CB_Select_Device->setGeometry(kFieldLeft, 24, kSectionWidth - 2 * kFieldLeft, kEditHeight);
    // The two corner buttons stay null here; CreateButtons fills them in. The flag is held by
    // pointer, so the section and the public member always agree.
    sections_[0] = {.box = GB_select_Device,
                    .expanded = &GB_Select_Device_Visible,
                    .expandedHeight = kSelectDeviceHeight};
}

void CommSettingsDialog::CreateProfibusSlave() {
    GB_PROFIBUS_Slave = new QGroupBox(this);
    GB_PROFIBUS_Slave->setObjectName("GB_PROFIBUS_Slave");
    QWidget* box = GB_PROFIBUS_Slave;
    // Labels start 3 lower than their edits so that the centres match: 27 + 16 / 2 = 35 and 24 +
    // 22 / 2 = 35.
    L_ID_Device = MakeLabel(box, "L_ID_Device", kFieldLeft, 27);
    E_ID_DEV_PROFI_Slave = MakeEdit(box, "E_ID_DEV_PROFI_Slave", kValueLeft, 24, 70);
    L_Baudrate = MakeLabel(box, "L_Baudrate", kFieldLeft, 59);
    CB_Baud_PROFI_Slave = new QComboBox(box);
    CB_Baud_PROFI_Slave->setObjectName("CB_Baud_PROFI_Slave");
    CB_Baud_PROFI_Slave->setGeometry(kValueLeft, 56, 136, kEditHeight);
    // The gateway finds the PROFIBUS baud rate by itself; the list only says so.
    CB_Baud_PROFI_Slave->addItem("Auto Baudrate");
    // FillControls selects entry 0 again and ReadControls does not read this box, so it has no
    // part in what is saved.
    CB_Baud_PROFI_Slave->setEnabled(false);
    L_Byte_IN = MakeLabel(box, "L_Byte_IN", kFieldLeft, 91);
    E_B_IN_PROFI_Slave = MakeEdit(box, "E_B_IN_PROFI_Slave", kValueLeft, 88, 70);
    L_Byte_OUT = MakeLabel(box, "L_Byte_OUT", kFieldLeft, 123);
    E_B_OUT_PROFI_Slave = MakeEdit(box, "E_B_OUT_PROFI_Slave", kValueLeft, 120, 70);
    sections_[1] = {.box = GB_PROFIBUS_Slave,
                    .expanded = &GB_PROFIBUS_Slave_Visible,
                    .expandedHeight = kProfibusSlaveHeight};
}

void CommSettingsDialog::CreateModbusTcpSlave() {
    GB_Modbus_TCP_Slave = new QGroupBox(this);
    GB_Modbus_TCP_Slave->setObjectName("GB_Modbus_TCP_Slave");
    QWidget* box = GB_Modbus_TCP_Slave;
    const int wide = kSectionWidth - 2 * kFieldLeft;
    // A caption starts 18 above its row: 16 for the label and 2 of space.
    L_IP_Address = MakeLabel(box, "L_IP_Address", kFieldLeft, kIpRowTop - 18, wide);
    E_IP = MakeOctetRow(box, "E_IP", kIpRowTop);
    L_Subnet_Mask = MakeLabel(box, "L_Subnet_Mask", kFieldLeft, kMaskRowTop - 18, wide);
    E_SM = MakeOctetRow(box, "E_SM", kMaskRowTop);
    CB_ModTCPs_EN_GAT = MakeCheck(box, "CB_ModTCPs_EN_GAT", kGatewayCheckTop);
    // The gateway octets stay editable whatever the check box shows.
    E_GAT = MakeOctetRow(box, "E_GAT", kGatewayRowTop);
    L_Port = MakeLabel(box, "L_Port", kFieldLeft, kPortTop - 18, wide);
    E_PORT = MakeEdit(box, "E_PORT", kFieldLeft, kPortTop, 60);
    // The two option boxes overlap (tops 225 and 222). PlaceGenerationOptions shows at most one of
    // them.
    CB_ModTCPs_Write_Regs_in_Read = MakeCheck(box, "CB_ModTCPs_Write_Regs_in_Read", kWriteRegsTop);
    CB_ModTCPs_Read_Input_Reg =
        MakeCheck(box, "CB_ModTCPs_Read_Input_Reg", kPortTop + kInputRegsBelowPort);
    sections_[2] = {.box = GB_Modbus_TCP_Slave,
                    .expanded = &GB_Modbus_TCP_Slave_Visible,
                    .expandedHeight = kModbusTcpSlaveHeight};

    // KeyPress takes the next array element as the next octet, so this order is the path of the
    // dot key: from the fourth address octet to the first mask octet, and from the fourth mask
    // octet to the first gateway octet.
    std::copy(E_IP.begin(), E_IP.end(), octetChain_.begin());
    std::copy(E_SM.begin(), E_SM.end(), octetChain_.begin() + 4);
    std::copy(E_GAT.begin(), E_GAT.end(), octetChain_.begin() + 8);
    // Without the filter the dot would reach the edit and be typed. The port edit is not in the
    // chain and handles its keys as usual.
    for (QLineEdit* octet : octetChain_) octet->installEventFilter(this);
}

// Also creates the corner buttons of the sections, so the three section boxes must already be in
// sections_. The top of 0 given to OK and Cancel is provisional; StackSections moves them.
void CommSettingsDialog::CreateButtons() {
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName("Btn_OK");
    // OK spans 8 + 296 - 150 - 9 = 145 to 220. Cancel starts 9 further on at 229 and ends at 304,
    // flush with the sections' right edge.
    Btn_OK->setGeometry(kSectionLeft + kSectionWidth - 2 * kButtonWidth - 9, 0, kButtonWidth,
                        kButtonHeight);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setGeometry(kSectionLeft + kSectionWidth - kButtonWidth, 0, kButtonWidth,
                            kButtonHeight);
    // Return in a field presses OK (unless the setting moves it to the next field); on a focused
    // button it presses that button.
    Btn_OK->setDefault(true);
    platform::ConnectGuarded(Btn_OK, &QPushButton::clicked, this, prompts_,
                             [this] { SaveAndClose(); });
    platform::ConnectGuarded(Btn_Cancel, &QPushButton::clicked, this, prompts_,
                             [this] { CancelEditing(); });

    // Same order as the indices of sections_; the names go into the object names of the corner
    // buttons.
    const char* const sectionNames[] = {"Select_Device", "PROFIBUS_Slave", "Modbus_TCP_Slave"};
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        Section& section = sections_[i];
        QGroupBox* box = section.box;
        const QString name = sectionNames[i];
        section.collapse = new QToolButton(box);
        section.collapse->setObjectName("Btn_Collapse_" + name);
        section.collapse->setArrowType(Qt::UpArrow);
        section.expand = new QToolButton(box);
        section.expand->setObjectName("Btn_Expande_" + name);
        section.expand->setArrowType(Qt::DownArrow);
        for (QToolButton* corner : {section.collapse, section.expand}) {
            // Both buttons share one spot; ShowExpanded keeps just one of them visible.
            corner->setGeometry(kCornerButtonLeft, kCornerButtonTop, kCornerButtonSize,
                                kCornerButtonSize);
            // Keeps Tab from stopping on the corner buttons and leaves the focus where it was when
            // one is clicked.
            corner->setFocusPolicy(Qt::NoFocus);
        }
        platform::ConnectGuarded(section.collapse, &QToolButton::clicked, this, prompts_,
                                 [this, box] { CollapseSection(box); });
        platform::ConnectGuarded(section.expand, &QToolButton::clicked, this, prompts_,
                                 [this, box] { ExpandSection(box); });
    }
}

// Puts every section into its expanded state. It must follow CreateButtons, because ShowExpanded
// uses both corner buttons of a section.
void CommSettingsDialog::CreateCollapseButtons() {
    for (Section& section : sections_) ShowExpanded(section, true);
}

void CommSettingsDialog::SetTabOrder() {
    std::vector<QWidget*> chain = {CB_Select_Device, E_ID_DEV_PROFI_Slave, CB_Baud_PROFI_Slave,
                                   E_B_IN_PROFI_Slave, E_B_OUT_PROFI_Slave};
    chain.insert(chain.end(), E_IP.begin(), E_IP.end());
    chain.insert(chain.end(), E_SM.begin(), E_SM.end());
    chain.push_back(CB_ModTCPs_EN_GAT);
    chain.insert(chain.end(), E_GAT.begin(), E_GAT.end());
    chain.insert(chain.end(), {E_PORT, CB_ModTCPs_Write_Regs_in_Read, CB_ModTCPs_Read_Input_Reg,
                               Btn_OK, Btn_Cancel});
    // Each call links one neighbouring pair, so the pairs have to be set from first to last to
    // form a single chain.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// ---- sections and layout -------------------------------------------------------------------

CommSettingsDialog::Section* CommSettingsDialog::SectionOf(QGroupBox* box) {
    for (Section& section : sections_) {
        if (section.box == box) return &section;
    }
    // For a box that is not a section the callers do nothing.
    return nullptr;
}

// Changes this one section only; the boxes below and the window height follow when the caller runs
// StackSections. Expanding the Modbus section here shows both generation options, and that same
// call hides the wrong one again.
void CommSettingsDialog::ShowExpanded(Section& section, bool expanded) {
    section.box->resize(kSectionWidth, expanded ? section.expandedHeight : kCollapsedHeight);
    // A collapsed section's controls are hidden, not only cut off by the strip, so that Tab and
    // the dot key pass them by. Their values stay, and OK still checks and saves them.
    for (QWidget* control : section.box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The corner buttons are left out because one of them has to stay visible in either state.
        if (control != section.collapse && control != section.expand) control->setVisible(expanded);
    }
    section.collapse->setVisible(expanded);
    section.expand->setVisible(!expanded);
    *section.expanded = expanded;
}

void CommSettingsDialog::CollapseSection(QGroupBox* box) {
    if (Section* section = SectionOf(box)) {
        // The state is changed before stacking, since the layout reads the new height and flag.
        // Collapsing the PROFIBUS section, for example, takes it from 159 to 26 and pulls
        // everything below up by 133.
        ShowExpanded(*section, false);
        StackSections();
    }
}

void CommSettingsDialog::ExpandSection(QGroupBox* box) {
    if (Section* section = SectionOf(box)) {
        // SelectField relies on this to make a hidden edit visible before giving it the focus.
        ShowExpanded(*section, true);
        StackSections();
    }
}

// Works from top to bottom, each box placed from the bottom of the one above. With all sections
// open, generation 0 and a first top of T, the boxes start at T, T + 64 and T + 229, the last ends
// at T + 486, the buttons start at T + 499 and the window is T + 540 high.
void CommSettingsDialog::StackSections() {
    GB_select_Device->move(kSectionLeft, kFirstSectionTop);
    GB_select_Device->show();
    // Sets the height of the open Modbus box, so it has to come before that box's bottom edge is
    // read below.
    PlaceGenerationOptions();
    GB_PROFIBUS_Slave->move(kSectionLeft, BottomOf(GB_select_Device) + kSectionGap);
    GB_PROFIBUS_Slave->show();
    GB_Modbus_TCP_Slave->move(kSectionLeft, BottomOf(GB_PROFIBUS_Slave) + kSectionGap);
    GB_Modbus_TCP_Slave->show();
    const int sectionsBottom = BottomOf(GB_Modbus_TCP_Slave);
    Btn_OK->move(Btn_OK->x(), sectionsBottom + kButtonsBelowSections);
    Btn_Cancel->move(Btn_Cancel->x(), sectionsBottom + kButtonsBelowSections);
    // The size is fixed for the user, so the height has to be set again after each change of the
    // sections.
    setFixedSize(kClientWidth, sectionsBottom + kClientBelowSections);
}

void CommSettingsDialog::PlaceGenerationOptions() {
    // Generation 0 offers "registers in write readable", generation 1 "read with input
    // register" a little higher; the hidden box keeps its state and is still saved.
    const bool generation0 = CB_Select_Device->currentIndex() == 0;
    // Uses the flag and not isVisible(), which is false for every control while the dialog itself
    // is not yet shown.
    const bool expanded = GB_Modbus_TCP_Slave_Visible;
    CB_ModTCPs_Write_Regs_in_Read->setVisible(expanded && generation0);
    CB_ModTCPs_Read_Input_Reg->setVisible(expanded && !generation0);
    if (!generation0) {
        CB_ModTCPs_Read_Input_Reg->move(CB_ModTCPs_Read_Input_Reg->x(),
                                        E_PORT->y() + kInputRegsBelowPort);
    }
    // The visible option is the lowest control and sets the box height: 225 + 17 + 15 = 257 for
    // generation 0, 222 + 17 + 15 = 254 otherwise.
    const QWidget* last = generation0 ? CB_ModTCPs_Write_Regs_in_Read : CB_ModTCPs_Read_Input_Reg;
    // A collapsed box must keep its strip height; resizing it here would open an empty frame.
    if (GB_Modbus_TCP_Slave_Visible) {
        GB_Modbus_TCP_Slave->resize(kSectionWidth, BottomOf(last) + kModbusBottomMargin);
    }
}

}  // namespace tessel
