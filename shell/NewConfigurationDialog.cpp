// New configuration: asks for a name and creates its folder.
#include "shell/NewConfigurationDialog.h"

#include <filesystem>
#include <system_error>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app/Product.h"
#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "outputs/RecoveredConfiguration.h"
#include "platform/ActionGuard.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "widgets/TitlePanel.h"

namespace tessel {
namespace {

using platform::Q;

constexpr int kClientWidth = 331;
constexpr int kClientHeight = 162;

// What became of an attempt to create the configuration folder.
enum class CreateResult { Created, AlreadyExists, Refused };

CreateResult CreateConfigurationFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return CreateResult::AlreadyExists;
    // One level only: a missing PROJECTS folder makes this fail like a refused name.
    const bool created = std::filesystem::create_directory(folder, ec);
    if (ec) return CreateResult::Refused;
    // Not created and no error: another program made the folder in the meantime.
    return created ? CreateResult::Created : CreateResult::AlreadyExists;
}

}  // namespace

NewConfigurationDialog::NewConfigurationDialog(const UiTextTable& texts,
                                               const std::filesystem::path& projectsDir,
                                               platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), texts_(texts), projectsDir_(projectsDir), prompts_(prompts) {
    CreateControls();
    ApplyTexts();
}

void NewConfigurationDialog::CreateControls() {
    setObjectName("FNew_Project");
    setFixedSize(kClientWidth, kClientHeight);

    const widgets::TitlePanel title = widgets::AddTitlePanel(this, Q(SoftwareCode), kClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 68, 299, 16);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName("E_New_Proj");
    E_New_Proj->setGeometry(16, 86, 299, 22);

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setGeometry(155, 122, 75, 28);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setGeometry(240, 122, 75, 28);
    // Enter is handled by the name field alone; a default button would run OK a second time.
    for (QPushButton* button : {Btn_OK, Btn_Cancel}) button->setAutoDefault(false);

    // E_New_ProjKeyPress: Enter in the name field is the OK button.
    platform::ConnectGuarded(E_New_Proj, &QLineEdit::returnPressed, this, prompts_,
                             [this] { CreateAndClose(); });
    platform::ConnectGuarded(Btn_OK, &QPushButton::clicked, this, prompts_,
                             [this] { CreateAndClose(); });
    platform::ConnectGuarded(Btn_Cancel, &QPushButton::clicked, this, prompts_,
                             [this] { reject(); });
}

void NewConfigurationDialog::ApplyTexts() {
    const bool read = !adopting_.empty();
    setWindowTitle(Q(texts_[read ? Text::ReadConfigurationTitle : Text::NewTitle]));
    L_SW_Desc->setText(Q(texts_[read ? Text::ReadConfigurationDescription : Text::NewDescription]));
    Label1->setText(Q(texts_[read ? Text::ReadConfigurationNameLabel : Text::NewNameLabel]));
    E_New_Proj->setToolTip(Q(texts_[Text::NewNameHint]));
    Btn_OK->setText(Q(texts_[Text::NewOk]));
    Btn_OK->setToolTip(Q(texts_[Text::NewOkHint]));
    Btn_Cancel->setText(Q(texts_[Text::NewCancel]));
    Btn_Cancel->setToolTip(Q(texts_[Text::NewCancelHint]));
}

void NewConfigurationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FillControls();
}

void NewConfigurationDialog::FillControls() {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void NewConfigurationDialog::CreateAndClose() {
    // The name is used exactly as typed: not trimmed, so trailing blanks stay part of it.
    const std::string name = platform::S(E_New_Proj->text());
    if (name.empty()) {
        prompts_.Error(this, Q(texts_[Text::NameMissing]));
        return;
    }
    // A name must stay one folder directly under PROJECTS ("../x" and "a/b" would leave it) and
    // must not carry characters that would later break the updater's command line.
    if (!platform::IsPlainPathComponent(name)) {
        prompts_.Error(this, Q(texts_[Text::NameNotValid]));
        return;
    }
    const std::filesystem::path folder = projectsDir_ / platform::PathFromUtf8(name);
    switch (CreateConfigurationFolder(folder)) {
        case CreateResult::AlreadyExists:
            prompts_.Error(this, Q(texts_[Text::NameAlreadyExists]));
            return;
        case CreateResult::Refused:
            prompts_.Error(this, Q(RefusalText()));
            return;
        case CreateResult::Created:
            break;
    }
    // bin receives bank.bin; a failure here surfaces when the image is written there.
    std::error_code ec;
    std::filesystem::create_directories(folder / "bin", ec);
    if (!adopting_.empty()) {
        try {
            outputs::MoveConfiguration(adopting_, folder);
        } catch (const platform::FileError&) {
            std::filesystem::remove_all(folder, ec);
            throw;
        }
    }
    created_ = name;
    accept();
}

// A folder that takes no files refuses every name: that is said with the system's reason. Else
// the file system refused this name.
std::string NewConfigurationDialog::RefusalText() const {
    const std::string why = platform::FolderWriteProblem(projectsDir_);
    if (why.empty()) return texts_[Text::NameNotValid];
    return FillText(texts_[Text::ConfigurationsFolderNotWritable],
                    {platform::ShownPath(projectsDir_), why});
}

void NewConfigurationDialog::AdoptNext(const std::filesystem::path& folder) {
    adopting_ = folder;
    ApplyTexts();
}

// A configuration read from a device exists nowhere else: dropping it is asked first.
void NewConfigurationDialog::reject() {
    if (!adopting_.empty() && askBeforeDropping_ &&
        !prompts_.Confirm(this, Q(texts_[Text::DropReadConfigurationQuestion])))
        return;
    QDialog::reject();
}

void NewConfigurationDialog::done(int result) {
    QDialog::done(result);
    if (adopting_.empty()) return;
    adopting_.clear();
    ApplyTexts();
}

}  // namespace tessel
