// Set Communication: the dialog that edits ParGen.xml (addresses, Modbus and PROFIBUS settings).
#include "editors/CommSettingsDialog.h"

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

#include "app/ActiveConfiguration.h"
#include "app/Product.h"
#include "editors/StartOver.h"
#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "outputs/ByteMapText.h"
#include "platform/ActionGuard.h"
#include "platform/IntConv.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/Configuration.h"
#include "project/FileFaultText.h"
#include "widgets/EnterMovesFocus.h"
#include "widgets/ScreenPlacement.h"

namespace tessel {

using platform::Q;
using platform::S;

CommSettingsDialog::CommSettingsDialog(const UiTextTable& texts, const ActiveConfiguration& active,
                                       platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), texts_(texts), active_(active), prompts_(prompts) {
    CreateControls();
}

// ---- creation ------------------------------------------------------------------------------

void CommSettingsDialog::CreateControls() {
    setObjectName("FParGen");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    CreateTitlePanel();
    CreateSelectDevice();
    CreateProfibusSlave();
    CreateModbusTcpSlave();
    CreateButtons();
    CreateCollapseButtons();
    SetTabOrder();
    ConnectChangeTracking();
    StackSections();
    ApplyTexts();
}

void CommSettingsDialog::ConnectChangeTracking() {
    auto* enterMoves = new widgets::EnterMovesFocus([this] { return jumpFieldOnEnter_; }, this);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        enterMoves->Watch(edit);
        platform::ConnectGuarded(edit, &QLineEdit::textChanged, this, prompts_,
                                 [this] { MarkChanged(); });
    }
    // The option box of the other generation takes the place of the current one at once.
    platform::ConnectGuarded(CB_Select_Device, &QComboBox::currentIndexChanged, this, prompts_,
                             [this] {
                                 MarkChanged();
                                 StackSections();
                             });
    for (QCheckBox* check :
         {CB_ModTCPs_EN_GAT, CB_ModTCPs_Write_Regs_in_Read, CB_ModTCPs_Read_Input_Reg}) {
        platform::ConnectGuarded(check, &QCheckBox::toggled, this, prompts_,
                                 [this] { MarkChanged(); });
    }
}

void CommSettingsDialog::ApplyTexts() {
    setWindowTitle(Q(texts_[Text::CommTitle]));
    L_SW_Desc->setText(Q(texts_[Text::CommDescription]));

    GB_select_Device->setTitle(Q(texts_[Text::SelectDeviceBox]));
    // Rebuilt with the new texts; the next showing selects the stored generation again.
    CB_Select_Device->clear();
    CB_Select_Device->addItems(
        {Q(texts_[Text::DeviceGeneration0]), Q(texts_[Text::DeviceGeneration1])});
    CB_Select_Device->setCurrentIndex(0);
    CB_Select_Device->setToolTip(Q(texts_[Text::SelectDeviceHint]));

    GB_PROFIBUS_Slave->setTitle(Q(texts_[Text::ProfibusSlaveBox]));
    L_ID_Device->setText(Q(texts_[Text::ProfibusIdLabel]));
    E_ID_DEV_PROFI_Slave->setToolTip(Q(texts_[Text::ProfibusIdHint]));
    L_Baudrate->setText(Q(texts_[Text::BaudrateLabel]));
    CB_Baud_PROFI_Slave->setToolTip(Q(texts_[Text::BaudrateHint]));
    L_Byte_IN->setText(Q(texts_[Text::BytesInLabel]));
    E_B_IN_PROFI_Slave->setToolTip(Q(texts_[Text::BytesInHint]));
    L_Byte_OUT->setText(Q(texts_[Text::BytesOutLabel]));
    E_B_OUT_PROFI_Slave->setToolTip(Q(texts_[Text::BytesOutHint]));

    GB_Modbus_TCP_Slave->setTitle(Q(texts_[Text::ModbusTcpSlaveBox]));
    L_IP_Address->setText(Q(texts_[Text::IpAddressLabel]));
    L_Subnet_Mask->setText(Q(texts_[Text::SubnetMaskLabel]));
    CB_ModTCPs_EN_GAT->setText(Q(texts_[Text::GatewayCheck]));
    CB_ModTCPs_EN_GAT->setToolTip(Q(texts_[Text::GatewayHint]));
    static constexpr Text kIpHints[4] = {Text::IpOctet1Hint, Text::IpOctet2Hint, Text::IpOctet3Hint,
                                         Text::IpOctet4Hint};
    static constexpr Text kMaskHints[4] = {Text::MaskOctet1Hint, Text::MaskOctet2Hint,
                                           Text::MaskOctet3Hint, Text::MaskOctet4Hint};
    static constexpr Text kGatewayHints[4] = {Text::GatewayOctet1Hint, Text::GatewayOctet2Hint,
                                              Text::GatewayOctet3Hint, Text::GatewayOctet4Hint};
    for (std::size_t i = 0; i < 4; ++i) {
        E_IP[i]->setToolTip(Q(texts_[kIpHints[i]]));
        E_SM[i]->setToolTip(Q(texts_[kMaskHints[i]]));
        E_GAT[i]->setToolTip(Q(texts_[kGatewayHints[i]]));
    }
    L_Port->setText(Q(texts_[Text::PortLabel]));
    E_PORT->setToolTip(Q(texts_[Text::PortHint]));
    CB_ModTCPs_Write_Regs_in_Read->setText(Q(texts_[Text::WriteRegsReadableCheck]));
    CB_ModTCPs_Write_Regs_in_Read->setToolTip(Q(texts_[Text::WriteRegsReadableHint]));
    CB_ModTCPs_Read_Input_Reg->setText(Q(texts_[Text::ReadWithInputRegsCheck]));

    for (Section& section : sections_) {
        section.collapse->setToolTip(Q(texts_[Text::CollapseHint]));
        section.expand->setToolTip(Q(texts_[Text::ExpandHint]));
    }
    Btn_OK->setText(Q(texts_[Text::CommOk]));
    Btn_OK->setToolTip(Q(texts_[Text::CommOkHint]));
    Btn_Cancel->setText(Q(texts_[Text::CommCancel]));
    Btn_Cancel->setToolTip(Q(texts_[Text::CommCancelHint]));
}

// ---- showing -------------------------------------------------------------------------------

int CommSettingsDialog::exec() {
    // Read the file before the window appears, so a broken file never opens an empty dialog.
    if (!LoadFromFiles()) {
        setResult(Rejected);
        return Rejected;
    }
    filledForExec_ = true;
    const int result = QDialog::exec();
    filledForExec_ = false;
    return result;
}

void CommSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored by the window system, not a new showing
    widgets::CenterOnScreen(*this);
    if (filledForExec_) {
        filledForExec_ = false;
        return;
    }
    // Shown without exec() (open(), show()): the same filling, and a file that cannot be read
    // closes the window again before the user can type into it.
    if (!LoadFromFiles()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool CommSettingsDialog::LoadFromFiles() {
    const project::Configuration config = project::ReadConfiguration(
        active_.Folder(), project::ConfigurationFiles::CommunicationOnly);
    // A file that cannot be used: the way out is to start from the default values, keeping the
    // old file beside the new one when OK saves.
    setAsideOnSave_ = config.parGenFile.Refused();
    if (setAsideOnSave_ &&
        !prompts_.Confirm(
            isVisible() ? this : parentWidget(),
            Q(StartOverQuestion(config.parGenFile, Text::StartFromDefaultsQuestion, texts_)))) {
        return false;
    }
    asLoaded_ = config.communication;
    FillControls(project::DialogValuesFrom(config.communication));
    // Filling the edits ran their change handlers; only now is the dialog unchanged.
    edited = false;
    StackSections();
    return true;
}

bool CommSettingsDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

void CommSettingsDialog::FormActivate() {
    const QScreen* where = screen();
    const int screenTop = where ? where->geometry().top() : 0;
    if (frameGeometry().top() < screenTop) move(x(), screenTop);
}

// Each edit with the ParGen.xml text it shows.
std::vector<CommSettingsDialog::EditField> CommSettingsDialog::EditFields() const {
    using F = project::ParGenFields;
    return {
        {E_IP[0], &F::TCP_IP_1},
        {E_IP[1], &F::TCP_IP_2},
        {E_IP[2], &F::TCP_IP_3},
        {E_IP[3], &F::TCP_IP_4},
        {E_SM[0], &F::TCP_SM_1},
        {E_SM[1], &F::TCP_SM_2},
        {E_SM[2], &F::TCP_SM_3},
        {E_SM[3], &F::TCP_SM_4},
        {E_GAT[0], &F::TCP_GA_1},
        {E_GAT[1], &F::TCP_GA_2},
        {E_GAT[2], &F::TCP_GA_3},
        {E_GAT[3], &F::TCP_GA_4},
        {E_PORT, &F::TCP_PORT},
        {E_ID_DEV_PROFI_Slave, &F::Profi_ID},
        {E_B_IN_PROFI_Slave, &F::Profi_NB_IN},
        {E_B_OUT_PROFI_Slave, &F::Profi_NB_OUT},
    };
}

void CommSettingsDialog::FillControls(const project::CommSettingsValues& values) {
    CB_Select_Device->setCurrentIndex(values.deviceIndex);
    for (const EditField& e : EditFields()) e.edit->setText(Q(values.texts.*e.field));
    CB_ModTCPs_EN_GAT->setChecked(values.gatewayOn);
    CB_ModTCPs_Write_Regs_in_Read->setChecked(values.writeRegsReadable);
    CB_ModTCPs_Read_Input_Reg->setChecked(values.readWithInputRegs);
    CB_Baud_PROFI_Slave->setCurrentIndex(0);
}

project::CommSettingsValues CommSettingsDialog::ReadControls() const {
    project::CommSettingsValues v;
    for (const EditField& e : EditFields()) v.texts.*e.field = S(e.edit->text());
    v.deviceIndex = CB_Select_Device->currentIndex();
    v.gatewayOn = CB_ModTCPs_EN_GAT->isChecked();
    v.writeRegsReadable = CB_ModTCPs_Write_Regs_in_Read->isChecked();
    v.readWithInputRegs = CB_ModTCPs_Read_Input_Reg->isChecked();
    return v;
}

// ---- editing -------------------------------------------------------------------------------

void CommSettingsDialog::MarkChanged() {
    edited = true;
}

bool CommSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            if (KeyPress(edit, static_cast<QKeyEvent*>(event))) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CommSettingsDialog::KeyPress(QLineEdit* edit, QKeyEvent* key) {
    if (key->text() != QLatin1String(".")) return false;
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

void CommSettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, so changes are not dropped without the question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        platform::RunGuarded(prompts_, this, [this] { CancelEditing(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CommSettingsDialog::Validate() {
    const std::vector<project::FieldFault> faults = project::InvalidFields(ReadControls());
    if (faults.empty()) return true;
    // The first failure in the fixed order is the one reported.
    prompts_.Error(this, Q(texts_[faults.front().message]));
    SelectField(faults.front().field);
    return false;
}

// After a refused OK: the failing field comes into view (its section expanded) with its text
// selected, so the engineer types the correction straight away.
void CommSettingsDialog::SelectField(std::string project::ParGenFields::*field) {
    for (const EditField& e : EditFields()) {
        if (e.field != field) continue;
        for (Section& section : sections_) {
            if (section.box->isAncestorOf(e.edit) && !*section.expanded) ExpandSection(section.box);
        }
        e.edit->setFocus(Qt::OtherFocusReason);
        e.edit->selectAll();
        return;
    }
}

void CommSettingsDialog::SaveAndClose() {
    if (!Validate() || !ConfirmReplacingChangedFile() || !ConfirmRowsLeftOutside()) return;
    const project::ParGenFields fields = project::FieldsToSave(ReadControls());
    // A write failure names the file and the reason; the dialog stays open with every value. The
    // file that could not be used is kept beside the new one.
    const bool saved = SaveKeepingTheOldFile(
        active_.ParGenPath(), setAsideOnSave_,
        [&] { project::WriteParGen(active_.ParGenPath(), fields); }, texts_, prompts_, this);
    if (!saved) return;
    asLoaded_ = project::CommunicationParameters::FromFields(fields);
    accept();
}

// A change that another program made while the dialog was open (tessel-cli, an editor) must not
// vanish unasked.
bool CommSettingsDialog::ConfirmReplacingChangedFile() {
    const project::Configuration now = project::ReadConfiguration(
        active_.Folder(), project::ConfigurationFiles::CommunicationOnly);
    if (!now.parGenFile.Refused() && now.communication == asLoaded_) return true;
    // Still the file that could not be used, which OK keeps beside the new one.
    if (setAsideOnSave_ && now.parGenFile.Refused()) return true;
    return prompts_.Confirm(this, Q(FillText(texts_[Text::ParGenChangedQuestion],
                                             {platform::ShownPath(active_.ParGenPath())})));
}

bool CommSettingsDialog::ConfirmRowsLeftOutside() {
    const project::Configuration map =
        project::ReadConfiguration(active_.Folder(), project::ConfigurationFiles::RegisterMapOnly);
    if (!map.registerMap) return true;  // no map, or one Set Access reports when it opens
    const auto countsOf = [](const project::ParGenFields& texts) {
        return outputs::ByteCounts{platform::ParseInt(texts.Profi_NB_IN).value_or(0),
                                   platform::ParseInt(texts.Profi_NB_OUT).value_or(0)};
    };
    const outputs::ByteCounts after = countsOf(ReadControls().texts);
    const outputs::RowsLeftOutside rows = outputs::RowsLeftOutsideBy(
        map.MapCells(), countsOf(project::DialogValuesFrom(asLoaded_).texts), after);
    if (rows.Empty()) return true;
    const std::string question = outputs::RowsLeftOutsideQuestion(rows, after, texts_);
    if (prompts_.Confirm(this, Q(question))) return true;
    SelectField(rows.read.empty() ? &project::ParGenFields::Profi_NB_OUT
                                  : &project::ParGenFields::Profi_NB_IN);
    return false;
}

void CommSettingsDialog::CancelEditing() {
    if (edited && !prompts_.Confirm(this, Q(texts_[Text::DropChangesQuestion]))) return;
    reject();
}

}  // namespace tessel
