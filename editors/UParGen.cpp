/*
 * Builds and runs a fixed-size dialog that edits the settings of a ParGen file in three
 * collapsible sections. The controls are created once by the constructor; a showing goes through
 * FormShow, which reads the file, fills the controls and only then clears Is_Change. Edits set
 * that flag, and Cancel and Escape ask before dropping changes. OK validates what ReadControls
 * gathers and closes the dialog once the file is written. Changing the generation or the state of
 * a section ends in Move_GroupBoxs, which stacks the sections again and sizes the window.
 */
#include "editors/UParGen.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

#include "platform/ActionGuard.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "shell/AppState.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;

// Window and sections.
constexpr int kClientWidth = 312;
// The same margin remains on the right: 8 + 296 + 8 gives the 312 of kClientWidth.
constexpr int kSectionLeft = 8;
constexpr int kSectionWidth = 296;
constexpr int kFirstSectionTop = 70;
constexpr int kSectionGap = 6;
constexpr int kButtonsBelowSections = 13;
// Leaves as much room below the buttons as above them: 13 above, 28 for the buttons and 13 below
// make 54.
constexpr int kClientBelowSections = 54;
constexpr int kCollapsedHeight = 26;  // the title strip
constexpr int kSelectDeviceHeight = 58;
constexpr int kProfibusSlaveHeight = 159;
constexpr int kModbusTcpSlaveHeight = 325;  // replaced by the layout right away
constexpr int kModbusBottomMargin = 15;     // below the section's last control
// Measured inside the section: 280 + 11 = 291, so the button ends 5 pixels before the right edge
// of the 296 wide box.
constexpr int kCornerButtonLeft = 280, kCornerButtonTop = 10, kCornerButtonSize = 11;

// Controls inside the sections.
constexpr int kFieldLeft = 10;
constexpr int kValueLeft = 150;
constexpr int kEditHeight = 22;
constexpr int kCheckHeight = 17;
// The difference of 8 pixels between width and pitch is the room for the dot.
constexpr int kOctetWidth = 40, kOctetPitch = 48;
constexpr int kIpRowTop = 40, kMaskRowTop = 88, kGatewayCheckTop = 118, kGatewayRowTop = 138;
constexpr int kPortTop = 188;
constexpr int kWriteRegsTop = 225;
// Counted from the top of the port edit, not from its lower edge: 188 + 34 = 222, three pixels
// above kWriteRegsTop.
constexpr int kInputRegsBelowPort = 34;

constexpr int kButtonWidth = 75, kButtonHeight = 28;

// The first pixel row below the widget, in its parent's coordinates. QRect::bottom() would give
// one less.
int BottomOf(const QWidget* w) {
    return w->y() + w->height();
}

// Made without text; Set_Lang fills it in.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width = 130) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(left, top, width, 16);
    return label;
}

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
    // The names count from 1 and the array from 0: "E_IP" gives E_IP1 to E_IP4 at left 10, 58, 106
    // and 154. The three dots fill the gaps between them.
    std::array<QLineEdit*, 4> row{};
    for (int i = 0; i < 4; ++i) {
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

// The state and the prompts are kept as references and must outlive the dialog.
TFParGen::TFParGen(AppState& state, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts) {
    FormCreate();
}

// ---- creation ------------------------------------------------------------------------------

void TFParGen::FormCreate() {
    setObjectName("FParGen");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // The order matters. CreateButtons needs the boxes that the three section methods put into
    // sections_, and Collapse_Expand_Creation needs the corner buttons made by CreateButtons.
    // Change tracking and the layout use controls from all of these steps.
    CreateTitlePanel();
    CreateSelectDevice();
    CreateProfibusSlave();
    CreateModbusTcpSlave();
    CreateButtons();
    Collapse_Expand_Creation();
    SetTabOrder();
    ConnectChangeTracking();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::CreateTitlePanel() {
    auto* title = new QWidget(this);
    title->setObjectName("P_Title");
    // Ends 8 pixels above the first section.
    title->setGeometry(0, 0, kClientWidth, kFirstSectionTop - 8);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Base);
    L_SW_Code = new QLabel(Q(SoftwareCode), title);
    L_SW_Code->setObjectName("L_SW_Code");
    L_SW_Code->setGeometry(10, 6, 290, 26);
    QFont codeFont = L_SW_Code->font();
    codeFont.setBold(true);
    codeFont.setPointSize(14);
    L_SW_Code->setFont(codeFont);
    L_SW_Desc = new QLabel(title);
    L_SW_Desc->setObjectName("L_SW_Desc");
    L_SW_Desc->setGeometry(10, 36, 290, 18);
}

void TFParGen::CreateSelectDevice() {
    GB_select_Device = new QGroupBox(this);
    GB_select_Device->setObjectName("GB_select_Device");
    CB_Select_Device = new QComboBox(GB_select_Device);  // entries only, no free text
    CB_Select_Device->setObjectName("CB_Select_Device");
    CB_Select_Device->setGeometry(kFieldLeft, 24, kSectionWidth - 2 * kFieldLeft, kEditHeight);
    // The two null pointers are the corner buttons, which CreateButtons fills in. The flag is held
    // by address, so ShowExpanded keeps the named member up to date. The list is a strip control
    // because its top at 24 reaches into the 26 pixels that stay visible when collapsed.
    sections_[0] = {GB_select_Device,
                    nullptr,
                    nullptr,
                    &GB_Select_Device_Visible,
                    kSelectDeviceHeight,
                    {CB_Select_Device, nullptr}};
}

void TFParGen::CreateProfibusSlave() {
    GB_PROFIBUS_Slave = new QGroupBox(this);
    GB_PROFIBUS_Slave->setObjectName("GB_PROFIBUS_Slave");
    QWidget* box = GB_PROFIBUS_Slave;
    L_ID_Device = MakeLabel(box, "L_ID_Device", kFieldLeft, 27);
    E_ID_DEV_PROFI_Slave = MakeEdit(box, "E_ID_DEV_PROFI_Slave", kValueLeft, 24, 70);
    L_Baudrate = MakeLabel(box, "L_Baudrate", kFieldLeft, 59);
    CB_Baud_PROFI_Slave = new QComboBox(box);
    CB_Baud_PROFI_Slave->setObjectName("CB_Baud_PROFI_Slave");
    CB_Baud_PROFI_Slave->setGeometry(kValueLeft, 56, 136, kEditHeight);
    // The gateway finds the PROFIBUS baud rate by itself; the list only says so.
    CB_Baud_PROFI_Slave->addItem("Auto Baudrate");
    CB_Baud_PROFI_Slave->setEnabled(false);
    L_Byte_IN = MakeLabel(box, "L_Byte_IN", kFieldLeft, 91);
    E_B_IN_PROFI_Slave = MakeEdit(box, "E_B_IN_PROFI_Slave", kValueLeft, 88, 70);
    L_Byte_OUT = MakeLabel(box, "L_Byte_OUT", kFieldLeft, 123);
    E_B_OUT_PROFI_Slave = MakeEdit(box, "E_B_OUT_PROFI_Slave", kValueLeft, 120, 70);
    // The edit starts at 24, inside the collapsed strip of 26 pixels, so it is hidden on
    // collapsing together with its label.
    sections_[1] = {GB_PROFIBUS_Slave,
                    nullptr,
                    nullptr,
                    &GB_PROFIBUS_Slave_Visible,
                    kProfibusSlaveHeight,
                    {L_ID_Device, E_ID_DEV_PROFI_Slave}};
}

void TFParGen::CreateModbusTcpSlave() {
    GB_Modbus_TCP_Slave = new QGroupBox(this);
    GB_Modbus_TCP_Slave->setObjectName("GB_Modbus_TCP_Slave");
    QWidget* box = GB_Modbus_TCP_Slave;
    const int wide = kSectionWidth - 2 * kFieldLeft;
    L_IP_Address = MakeLabel(box, "L_IP_Address", kFieldLeft, kIpRowTop - 18, wide);
    E_IP = MakeOctetRow(box, "E_IP", kIpRowTop);
    L_Subnet_Mask = MakeLabel(box, "L_Subnet_Mask", kFieldLeft, kMaskRowTop - 18, wide);
    E_SM = MakeOctetRow(box, "E_SM", kMaskRowTop);
    CB_ModTCPs_EN_GAT = MakeCheck(box, "CB_ModTCPs_EN_GAT", kGatewayCheckTop);
    // The gateway octets stay editable whatever the check box shows.
    E_GAT = MakeOctetRow(box, "E_GAT", kGatewayRowTop);
    L_Port = MakeLabel(box, "L_Port", kFieldLeft, kPortTop - 18, wide);
    E_PORT = MakeEdit(box, "E_PORT", kFieldLeft, kPortTop, 60);
    CB_ModTCPs_Write_Regs_in_Read = MakeCheck(box, "CB_ModTCPs_Write_Regs_in_Read", kWriteRegsTop);
    // Lies almost on top of the check box before it, at 222 against 225. RePosition_Objects_810
    // shows one of the two at a time.
    CB_ModTCPs_Read_Input_Reg =
        MakeCheck(box, "CB_ModTCPs_Read_Input_Reg", kPortTop + kInputRegsBelowPort);
    // The address label starts at 40 - 18 = 22 and would show in the collapsed strip. The octets
    // begin at 40 and are cut off by the box.
    sections_[2] = {GB_Modbus_TCP_Slave,
                    nullptr,
                    nullptr,
                    &GB_Modbus_TCP_Slave_Visible,
                    kModbusTcpSlaveHeight,
                    {L_IP_Address, nullptr}};

    // The order decides where a typed dot leads: positions 0 to 3 are the address, 4 to 7 the mask
    // and 8 to 11 the gateway. After the last octet of the address comes the first of the mask.
    std::copy(E_IP.begin(), E_IP.end(), octetChain_.begin());
    std::copy(E_SM.begin(), E_SM.end(), octetChain_.begin() + 4);
    std::copy(E_GAT.begin(), E_GAT.end(), octetChain_.begin() + 8);
    // Lets KeyPress see a dot before the edit would insert it.
    for (QLineEdit* octet : octetChain_) octet->installEventFilter(this);
}

void TFParGen::CreateButtons() {
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName("Btn_OK");
    // OK starts at 8 + 296 - 150 - 9 = 145 and ends at 220; Cancel starts at 229, nine pixels on.
    // The top of 0 holds until Move_GroupBoxs places both.
    Btn_OK->setGeometry(kSectionLeft + kSectionWidth - 2 * kButtonWidth - 9, 0, kButtonWidth,
                        kButtonHeight);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setGeometry(kSectionLeft + kSectionWidth - kButtonWidth, 0, kButtonWidth,
                            kButtonHeight);
    // Enter in a field saves nothing by itself: only the OK button does.
    for (QPushButton* button : {Btn_OK, Btn_Cancel}) button->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    // Must stay in the order of sections_, as the loop pairs the two by index.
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
            // Both buttons of a section lie on the same spot; ShowExpanded shows one and hides the
            // other.
            corner->setGeometry(kCornerButtonLeft, kCornerButtonTop, kCornerButtonSize,
                                kCornerButtonSize);
            // Keeps the corner buttons out of the way of Tab and leaves the focus in the field
            // when they are clicked.
            corner->setFocusPolicy(Qt::NoFocus);
        }
        connect(section.collapse, &QToolButton::clicked, this,
                [this, box] { Btn_GB_Collapse(box); });
        connect(section.expand, &QToolButton::clicked, this, [this, box] { Btn_GB_Expande(box); });
    }
}

void TFParGen::Collapse_Expand_Creation() {
    // Besides the size, this sets the flags of the sections and hides the expand buttons, so the
    // first layout starts from a settled state.
    for (Section& section : sections_) ShowExpanded(section, true);
}

void TFParGen::SetTabOrder() {
    // Follows the sections from top to bottom. Hidden and disabled controls, such as the baud rate
    // list, can stay in the chain because Qt passes over them when Tab is pressed.
    std::vector<QWidget*> chain = {CB_Select_Device, E_ID_DEV_PROFI_Slave, CB_Baud_PROFI_Slave,
                                   E_B_IN_PROFI_Slave, E_B_OUT_PROFI_Slave};
    chain.insert(chain.end(), E_IP.begin(), E_IP.end());
    chain.insert(chain.end(), E_SM.begin(), E_SM.end());
    chain.push_back(CB_ModTCPs_EN_GAT);
    chain.insert(chain.end(), E_GAT.begin(), E_GAT.end());
    chain.insert(chain.end(), {E_PORT, CB_ModTCPs_Write_Regs_in_Read, CB_ModTCPs_Read_Input_Reg,
                               Btn_OK, Btn_Cancel});
    // Each call puts the second widget behind the first, so the pairs have to be linked from front
    // to back.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TFParGen::ConnectChangeTracking() {
    // Finds the line edits that exist at this moment; one created later would not mark the dialog
    // as changed. The signal also comes when code sets a text, which is why FormShow clears
    // Is_Change after filling.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    }
    // The option box of the other generation takes the place of the current one at once.
    connect(CB_Select_Device, &QComboBox::currentIndexChanged, this, [this] {
        On_Change();
        Move_GroupBoxs();
    });
    for (QCheckBox* check :
         {CB_ModTCPs_EN_GAT, CB_ModTCPs_Write_Regs_in_Read, CB_ModTCPs_Read_Input_Reg}) {
        connect(check, &QCheckBox::toggled, this, &TFParGen::On_Click);
    }
}

void TFParGen::Set_Lang() {
    setWindowTitle(Q(state_.T(90)));
    L_SW_Desc->setText(Q(state_.T(91)));

    GB_select_Device->setTitle(Q(state_.T(94)));
    // Rebuilt with the new texts; the next showing selects the stored generation again.
    CB_Select_Device->clear();
    // The first entry added to an empty list becomes current, which runs the handler from
    // ConnectChangeTracking. During creation this replaces the layout made with no entry selected,
    // which is that of generation 1, by that of generation 0. It also sets Is_Change, which the
    // next FormShow clears.
    CB_Select_Device->addItems({Q(state_.T(95)), Q(state_.T(96))});
    CB_Select_Device->setCurrentIndex(0);
    CB_Select_Device->setToolTip(Q(state_.T(194)));

    GB_PROFIBUS_Slave->setTitle(Q(state_.T(97)));
    L_ID_Device->setText(Q(state_.T(98)));
    E_ID_DEV_PROFI_Slave->setToolTip(Q(state_.T(195)));
    L_Baudrate->setText(Q(state_.T(99)));
    CB_Baud_PROFI_Slave->setToolTip(Q(state_.T(196)));
    L_Byte_IN->setText(Q(state_.T(100)));
    E_B_IN_PROFI_Slave->setToolTip(Q(state_.T(197)));
    L_Byte_OUT->setText(Q(state_.T(101)));
    E_B_OUT_PROFI_Slave->setToolTip(Q(state_.T(198)));

    GB_Modbus_TCP_Slave->setTitle(Q(state_.T(102)));
    L_IP_Address->setText(Q(state_.T(103)));
    L_Subnet_Mask->setText(Q(state_.T(104)));
    CB_ModTCPs_EN_GAT->setText(Q(state_.T(105)));
    CB_ModTCPs_EN_GAT->setToolTip(Q(state_.T(207)));
    for (std::size_t i = 0; i < 4; ++i) {
        const int n = static_cast<int>(i);
        // The numbers run on with the octets: 199 to 202 for the address, 203 to 206 for the mask
        // and 208 to 211 for the gateway. Number 207, skipped between them, is the tooltip of the
        // gateway check box.
        E_IP[i]->setToolTip(Q(state_.T(199 + n)));
        E_SM[i]->setToolTip(Q(state_.T(203 + n)));
        E_GAT[i]->setToolTip(Q(state_.T(208 + n)));
    }
    L_Port->setText(Q(state_.T(106)));
    E_PORT->setToolTip(Q(state_.T(212)));
    CB_ModTCPs_Write_Regs_in_Read->setText(Q(state_.T(107)));
    CB_ModTCPs_Write_Regs_in_Read->setToolTip(Q(state_.T(213)));
    CB_ModTCPs_Read_Input_Reg->setText(Q(state_.T(367)));

    for (Section& section : sections_) {
        section.collapse->setToolTip(Q(state_.T(108)));
        section.expand->setToolTip(Q(state_.T(109)));
    }
    Btn_OK->setText(Q(state_.T(92)));
    Btn_OK->setToolTip(Q(state_.T(233)));
    Btn_Cancel->setText(Q(state_.T(93)));
    Btn_Cancel->setToolTip(Q(state_.T(234)));
}

// ---- showing -------------------------------------------------------------------------------

int TFParGen::exec() {
    // Read the file before the window appears, so a broken file never opens an empty dialog.
    if (!FormShow()) {
        setResult(Rejected);
        return Rejected;
    }
    // Tells showEvent that the controls are already filled, so the file is not read a second time.
    filledForExec_ = true;
    const int result = QDialog::exec();
    // showEvent normally has cleared this already. Were it left set, a later show() would skip the
    // filling.
    filledForExec_ = false;
    return result;
}

void TFParGen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored by the window system, not a new showing
    if (filledForExec_) {
        filledForExec_ = false;
        return;
    }
    // Shown without exec() (open(), show()): the same filling, and a file that cannot be read
    // closes the window again before the user can type into it.
    if (!FormShow()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Fills the dialog from the file and returns false, after telling the user, when opening it
// throws. In that case the controls keep what they held.
bool TFParGen::FormShow() {
    std::optional<project::ParGenReader> file;
    try {
        file = project::ParGenReader::Open(state_.ParGenPath);
    } catch (const std::exception& e) {
        // Under exec() the dialog is not on screen yet, so the message belongs to the parent
        // window then.
        prompts_.Error(isVisible() ? this : parentWidget(), QString::fromUtf8(e.what()));
        return false;
    }
    FillControls(editors::DialogValuesFrom(file));
    // Filling the edits ran their change handlers; only now is the dialog unchanged.
    Is_Change = false;
    // Needed even though the list's handler does the layout too: that handler stays silent when
    // the stored generation is the one already selected.
    Move_GroupBoxs();
    return true;
}

bool TFParGen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

// Brings a window whose frame starts above the screen down to the screen's top edge, so that its
// title bar can be reached. Both frameGeometry() and move() count the frame, so no correction for
// the title bar is needed. The horizontal position is kept.
void TFParGen::FormActivate() {
    const QScreen* where = screen();
    const int screenTop = where ? where->geometry().top() : 0;
    if (frameGeometry().top() < screenTop) move(x(), screenTop);
}

void TFParGen::FillControls(const editors::ParGenDialogValues& values) {
    const project::ParGenFields& t = values.texts;
    CB_Select_Device->setCurrentIndex(values.deviceIndex);
    // Pairs each edit with its field. ReadControls lists the same pairs the other way round, so a
    // new field has to be added in both places.
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {E_IP[0], &t.TCP_IP_1},
        {E_IP[1], &t.TCP_IP_2},
        {E_IP[2], &t.TCP_IP_3},
        {E_IP[3], &t.TCP_IP_4},
        {E_SM[0], &t.TCP_SM_1},
        {E_SM[1], &t.TCP_SM_2},
        {E_SM[2], &t.TCP_SM_3},
        {E_SM[3], &t.TCP_SM_4},
        {E_GAT[0], &t.TCP_GA_1},
        {E_GAT[1], &t.TCP_GA_2},
        {E_GAT[2], &t.TCP_GA_3},
        {E_GAT[3], &t.TCP_GA_4},
        {E_PORT, &t.TCP_PORT},
        {E_ID_DEV_PROFI_Slave, &t.Profi_ID},
        {E_B_IN_PROFI_Slave, &t.Profi_NB_IN},
        {E_B_OUT_PROFI_Slave, &t.Profi_NB_OUT},
    };
    for (const auto& [edit, text] : texts) edit->setText(Q(*text));
    CB_ModTCPs_EN_GAT->setChecked(values.gatewayOn);
    CB_ModTCPs_Write_Regs_in_Read->setChecked(values.writeRegsReadable);
    CB_ModTCPs_Read_Input_Reg->setChecked(values.readWithInputRegs);
    // The list has this one entry, and ReadControls does not read it back.
    CB_Baud_PROFI_Slave->setCurrentIndex(0);
}

// Collects the texts just as they stand, without trimming or checking; that is left to
// FirstInvalidField. Controls that are hidden or in a collapsed section are read like the others.
editors::ParGenDialogValues TFParGen::ReadControls() const {
    editors::ParGenDialogValues v;
    project::ParGenFields& t = v.texts;
    t.TCP_IP_1 = S(E_IP[0]->text());
    t.TCP_IP_2 = S(E_IP[1]->text());
    t.TCP_IP_3 = S(E_IP[2]->text());
    t.TCP_IP_4 = S(E_IP[3]->text());
    t.TCP_SM_1 = S(E_SM[0]->text());
    t.TCP_SM_2 = S(E_SM[1]->text());
    t.TCP_SM_3 = S(E_SM[2]->text());
    t.TCP_SM_4 = S(E_SM[3]->text());
    t.TCP_GA_1 = S(E_GAT[0]->text());
    t.TCP_GA_2 = S(E_GAT[1]->text());
    t.TCP_GA_3 = S(E_GAT[2]->text());
    t.TCP_GA_4 = S(E_GAT[3]->text());
    t.TCP_PORT = S(E_PORT->text());
    t.Profi_ID = S(E_ID_DEV_PROFI_Slave->text());
    t.Profi_NB_IN = S(E_B_IN_PROFI_Slave->text());
    t.Profi_NB_OUT = S(E_B_OUT_PROFI_Slave->text());
    v.deviceIndex = CB_Select_Device->currentIndex();
    v.gatewayOn = CB_ModTCPs_EN_GAT->isChecked();
    v.writeRegsReadable = CB_ModTCPs_Write_Regs_in_Read->isChecked();
    v.readWithInputRegs = CB_ModTCPs_Read_Input_Reg->isChecked();
    return v;
}

// ---- editing -------------------------------------------------------------------------------

void TFParGen::On_Change() {
    // Nothing is compared with the stored values, so typing the old value back still counts as a
    // change.
    Is_Change = true;
}

void TFParGen::On_Click() {
    Is_Change = true;
}

// Sees keys meant for the octets. Only a dot handled by KeyPress is stopped here; other events go
// on to the edit.
bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            if (KeyPress(edit, static_cast<QKeyEvent*>(event))) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFParGen::KeyPress(QLineEdit* edit, QKeyEvent* key) {
    // Tests the character and not the key, so a dot counts wherever the keyboard layout has it.
    if (key->text() != QLatin1String(".")) return false;
    // The place in the chain gives the next field: a dot in the fourth octet of the address,
    // position 3, leads to position 4, the first octet of the mask.
    const auto at = std::find(octetChain_.begin(), octetChain_.end(), edit);
    if (at == octetChain_.end()) return false;
    // The dot is never typed; it moves on to the next octet (the last octet just drops it).
    if (at + 1 != octetChain_.end()) {
        QLineEdit* next = *(at + 1);
        // Entering by tab selects the old text, so the next number typed replaces it.
        if (next->isVisible() && next->isEnabled()) next->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void TFParGen::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, so changes are not dropped without the question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog itself would call reject() for Escape and never reach the question.
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// FirstInvalidField gives the number of the message text for the first field that fails, or
// nothing when all pass. A refusal leaves the dialog open with its values.
bool TFParGen::Controllo_Dati() {
    if (const auto failed = editors::FirstInvalidField(ReadControls())) {
        prompts_.Error(this, Q(state_.T(*failed)));
        return false;
    }
    return true;
}

void TFParGen::Btn_OKClick() {
    if (!Controllo_Dati()) return;
    // Read again after the check; nothing changes the controls in between, so these are the values
    // that passed.
    const project::ParGenFields fields = editors::FieldsToSave(ReadControls());
    // A write failure names the file and the reason; the dialog stays open with every value.
    const bool saved = platform::RunGuarded(
        prompts_, this, [&] { project::WriteParGen(state_.ParGenPath, fields); });
    // RunGuarded reports whether the write went through, and the dialog closes as accepted only
    // then.
    if (saved) accept();
}

void TFParGen::Btn_CancelClick() {
    // Without changes the question is skipped. Declining it returns to the dialog with the typed
    // values in place.
    if (Is_Change && !prompts_.Confirm(this, Q(state_.T(126)))) return;
    reject();
}

// ---- sections and layout -------------------------------------------------------------------

TFParGen::Section* TFParGen::SectionOf(QGroupBox* box) {
    // The returned pointer leads into sections_ itself, so ShowExpanded changes the stored entry.
    // An unknown box gives null, and the callers then do nothing.
    for (Section& section : sections_) {
        if (section.box == box) return &section;
    }
    return nullptr;
}

// Sets the height of one section and its flag but moves nothing else, so callers at run time
// follow it with Move_GroupBoxs. The box cuts off what lies below its new height.
void TFParGen::ShowExpanded(Section& section, bool expanded) {
    section.box->resize(kSectionWidth, expanded ? section.expandedHeight : kCollapsedHeight);
    // The controls that would show through the title strip go with the rest of the content.
    for (QWidget* control : section.stripControls) {
        // Sections with a single strip control leave the second place null.
        if (control) control->setVisible(expanded);
    }
    section.collapse->setVisible(expanded);
    section.expand->setVisible(!expanded);
    *section.expanded = expanded;
}

void TFParGen::Btn_GB_Collapse(QGroupBox* box) {
    if (Section* section = SectionOf(box)) {
        ShowExpanded(*section, false);
        Move_GroupBoxs();
    }
}

void TFParGen::Btn_GB_Expande(QGroupBox* box) {
    if (Section* section = SectionOf(box)) {
        // Sets the flag first, so that the layout call after it gives the Modbus section its real
        // height in place of the provisional one.
        ShowExpanded(*section, true);
        Move_GroupBoxs();
    }
}

// Places each section below the one before, so the order of the calls is the order on screen. With
// all open and generation 0 selected, the device box ends at 128, PROFIBUS runs from 134 to 293
// and Modbus from 299 to 556. The buttons then start at 569 and the window is 610 high.
void TFParGen::Move_GroupBoxs() {
    GB_select_Device->move(kSectionLeft, kFirstSectionTop);
    GB_select_Device->show();
    // Can change the height of the Modbus section, so it must run before that section's lower edge
    // is measured.
    RePosition_Objects_810();
    GB_PROFIBUS_Slave->move(kSectionLeft, BottomOf(GB_select_Device) + kSectionGap);
    GB_PROFIBUS_Slave->show();
    GB_Modbus_TCP_Slave->move(kSectionLeft, BottomOf(GB_PROFIBUS_Slave) + kSectionGap);
    GB_Modbus_TCP_Slave->show();
    const int sectionsBottom = BottomOf(GB_Modbus_TCP_Slave);
    Btn_OK->move(Btn_OK->x(), sectionsBottom + kButtonsBelowSections);
    Btn_Cancel->move(Btn_Cancel->x(), sectionsBottom + kButtonsBelowSections);
    // Fixes the smallest and the largest size together, so it has to be called again whenever the
    // height changes.
    setFixedSize(kClientWidth, sectionsBottom + kClientBelowSections);
}

void TFParGen::RePosition_Objects_810() {
    // Generation 0 offers "registers in write readable", generation 1 "read with input
    // register" a little higher; the hidden box keeps its state and is still saved.
    const bool generation0 = CB_Select_Device->currentIndex() == 0;
    // Without a selected entry the index is -1, which counts as generation 1 here.
    CB_ModTCPs_Write_Regs_in_Read->setVisible(generation0);
    CB_ModTCPs_Read_Input_Reg->setVisible(!generation0);
    if (!generation0) {
        CB_ModTCPs_Read_Input_Reg->move(CB_ModTCPs_Read_Input_Reg->x(),
                                        E_PORT->y() + kInputRegsBelowPort);
    }
    const QWidget* last = generation0 ? CB_ModTCPs_Write_Regs_in_Read : CB_ModTCPs_Read_Input_Reg;
    // A collapsed section keeps its strip; expanding it comes back here through Move_GroupBoxs and
    // sets the height then.
    if (GB_Modbus_TCP_Slave_Visible) {
        // Generation 0 gives 225 + 17 + 15 = 257 pixels, generation 1 gives 222 + 17 + 15 = 254.
        GB_Modbus_TCP_Slave->resize(kSectionWidth, BottomOf(last) + kModbusBottomMargin);
    }
}

}  // namespace tessel
