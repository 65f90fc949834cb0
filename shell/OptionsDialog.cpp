// Software Options: language, Internet and update check, editing preferences.
#include "shell/OptionsDialog.h"

#include <algorithm>
#include <system_error>

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include "platform/ActionGuard.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "widgets/TitlePanel.h"

namespace tessel {
namespace {

using platform::Q;

// The dot is part of the extension, and the match is case-sensitive: a file ending in ".LNG" is
// not listed.
constexpr std::string_view kLanguageExtension = ".lng";
constexpr const char* kDefaultFlag = "DefaultFlag.bmp";
constexpr int kFlagSize = 48;

// Geometry of the window, in pixels.
constexpr int kClientWidth = 480;
constexpr int kClientHeight = 390;
constexpr int kSlotColumnX[2] = {16, 236};
constexpr int kSlotTopY = 36;
// Three rows start at 36, 92 and 148; the last flag ends at 148 + 48 = 196, just above the page
// buttons at 200. A larger pitch or flag would run into them.
constexpr int kSlotPitchY = 56;

// Accepts "German.lng" (10 characters, stem "German") but not a bare ".lng", which would leave an
// empty language name. The stem must be a plain path component because ShowSlot builds the flag's
// file name from it.
bool IsLanguageFileName(const std::string& fileName) {
    if (fileName.size() <= kLanguageExtension.size() || !fileName.ends_with(kLanguageExtension))
        return false;
    return platform::IsPlainPathComponent(
        std::string_view(fileName).substr(0, fileName.size() - kLanguageExtension.size()));
}

// A flag bitmap is a few kilobytes; a larger file is no flag of ours.
constexpr std::size_t kMaxFlagBytes = 1024 * 1024;

// Loads a flag through the bounded reader, so that a pipe in its place is never waited on; a
// file that cannot be read or does not load counts as absent.
bool LoadFlag(QPixmap& flag, const std::filesystem::path& file) {
    try {
        const platform::InputFileStart start = platform::ReadInputFileStart(file, kMaxFlagBytes);
        return !start.cut && flag.loadFromData(reinterpret_cast<const uchar*>(start.bytes.data()),
                                               static_cast<uint>(start.bytes.size()));
    } catch (const platform::InputFileError&) {
        return false;
    }
}

// Plain text is forced because some of these labels show names taken from files; with Qt's
// automatic format, a name that looks like markup would be rendered instead of shown as it is.
QLabel* PlainLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The parent owns the new widget and deletes it, so callers keep the pointer but never free it.
template <typename Widget>
Widget* Named(QWidget* parent, const char* name) {
    auto* w = new Widget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

// Never reports an error: a folder that is missing or can't be opened gives an empty list, and a
// failure halfway keeps the names found so far.
std::vector<std::string> ListLanguageFiles(const std::filesystem::path& languageDir) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(languageDir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Has its own error code so that one entry whose type can't be read is skipped; sharing ec
        // would end the whole listing.
        std::error_code statusError;
        if (!it->is_regular_file(statusError))
            continue;  // follows links: only links to files count
        std::string name = platform::PathToUtf8(it->path().filename());
        if (IsLanguageFileName(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), platform::LessIgnoringCase);
    return names;
}

// Merges the folders' lists and names a file once even if several folders hold it. Names are
// compared exactly, so "German.lng" and "german.lng" both stay.
std::vector<std::string> ListLanguageFiles(const std::vector<std::filesystem::path>& languageDirs) {
    std::vector<std::string> names;
    for (const auto& dir : languageDirs) {
        for (std::string& name : ListLanguageFiles(dir)) {
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    // Each folder's list is already sorted, but joined they are not: {A, C} followed by {B} gives
    // A, C, B.
    std::sort(names.begin(), names.end(), platform::LessIgnoringCase);
    return names;
}

// Builds the controls once and leaves the settings to FillControls, which loads them at each
// showing. ApplyTexts comes last because it writes to controls of the pages and to both bottom
// buttons, which must exist by then.
OptionsDialog::OptionsDialog(const AppState& state, platform::Prompts& prompts,
                             LanguageSwitch switchLanguage, QWidget* parent)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      switchLanguage_(std::move(switchLanguage)) {
    setObjectName(QStringLiteral("FSoftOptions"));
    setFixedSize(kClientWidth, kClientHeight);
    BuildTitlePanel();

    PC_Options = Named<QTabWidget>(this, "PC_Options");
    // The tabs end at kTitlePanelHeight + 8 + 262 and the bottom buttons start at 390 - 44 = 346,
    // so a title panel higher than 76 pixels would make them overlap.
    PC_Options->setGeometry(8, widgets::kTitlePanelHeight + 8, kClientWidth - 16, 262);
    BuildLanguagePage();
    BuildConnectionPage();
    BuildSoftSettingsPage();
    // The software settings are carried through unchanged; the user never reaches their page.
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Soft_Settings), false);
    // toggled also fires when FillControls changes a box by code, not only on a user's click, so
    // the handler must cope with boxes that are only partly filled in.
    for (QCheckBox* box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        platform::ConnectGuarded(box, &QCheckBox::toggled, this, prompts_,
                                 [this] { UpdateCheckBoxStates(); });

    Btn_OK = Named<QPushButton>(this, "Btn_OK");
    Btn_OK->setGeometry(kClientWidth - 200, kClientHeight - 44, 90, 32);
    Btn_OK->setDefault(true);
    platform::ConnectGuarded(Btn_OK, &QPushButton::clicked, this, prompts_,
                             [this] { ApplyAndClose(); });
    Btn_Cancel = Named<QPushButton>(this, "Btn_Cancel");
    Btn_Cancel->setGeometry(kClientWidth - 100, kClientHeight - 44, 90, 32);
    platform::ConnectGuarded(Btn_Cancel, &QPushButton::clicked, this, prompts_,
                             [this] { reject(); });

    ApplyTexts();
}

void OptionsDialog::BuildTitlePanel() {
    const widgets::TitlePanel title = widgets::AddTitlePanel(this, Q(SoftwareCode), kClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
}

void OptionsDialog::BuildLanguagePage() {
    TS_Language = Named<QWidget>(PC_Options, "TS_Language");
    PC_Options->addTab(TS_Language, QString());

    L_Sel_Lang = PlainLabel(TS_Language, "L_Sel_Lang");
    L_Sel_Lang->setGeometry(12, 8, 430, 20);
    for (int i = 0; i < kLanguageSlots; ++i) {
        const int x = kSlotColumnX[i / 3];
        const int y = kSlotTopY + (i % 3) * kSlotPitchY;
        const std::string n = std::to_string(i + 1);
        I_L[i] = PlainLabel(TS_Language, ("I_L" + n).c_str());
        I_L[i]->setGeometry(x, y, kFlagSize, kFlagSize);
        I_L[i]->setScaledContents(true);
        L_L[i] = PlainLabel(TS_Language, ("L_L" + n).c_str());
        L_L[i]->setGeometry(x + kFlagSize + 8, y + 14, 150, 20);
        for (QLabel* control : {I_L[i], L_L[i]}) {
            control->setCursor(Qt::PointingHandCursor);
            control->installEventFilter(this);
            // Reached with Tab, chosen with Space or Return; the frame shows where the focus is.
            control->setStyleSheet(
                QStringLiteral("QLabel { border: 2px solid transparent; } "
                               "QLabel:focus { border: 2px solid palette(highlight); }"));
        }
    }
    L_Page_Lang = PlainLabel(TS_Language, "L_Page_Lang");
    L_Page_Lang->setGeometry(12, 206, 200, 20);
    Btn_Prev = Named<QPushButton>(TS_Language, "Btn_Prev");
    Btn_Prev->setGeometry(250, 200, 90, 28);
    Btn_Next = Named<QPushButton>(TS_Language, "Btn_Next");
    Btn_Next->setGeometry(350, 200, 90, 28);
    for (QPushButton* button : {Btn_Prev, Btn_Next})
        platform::ConnectGuarded(button, &QPushButton::clicked, this, prompts_,
                                 [this, button] { TurnLanguagePage(button); });
}

void OptionsDialog::BuildConnectionPage() {
    TS_Con_Options = Named<QWidget>(PC_Options, "TS_Con_Options");
    PC_Options->addTab(TS_Con_Options, QString());

    CB_En_Con = Named<QCheckBox>(TS_Con_Options, "CB_En_Con");
    CB_En_Con->setGeometry(16, 16, 420, 22);
    CB_Update = Named<QCheckBox>(TS_Con_Options, "CB_Update");
    CB_Update->setGeometry(40, 44, 400, 22);  // indented: it depends on CB_En_Con
    Btn_Check_Update = Named<QPushButton>(TS_Con_Options, "Btn_Check_Update");
    Btn_Check_Update->setGeometry(16, 90, 280, 30);
    platform::ConnectGuarded(Btn_Check_Update, &QPushButton::clicked, this, prompts_,
                             [this] { CheckForUpdateNow(); });
    LL_Check_Update = PlainLabel(TS_Con_Options, "LL_Check_Update");
    LL_Check_Update->setGeometry(16, 128, 420, 40);
    LL_Check_Update->setWordWrap(true);
    // With this on, Qt would open the link itself and not emit linkActivated, so
    // OpenNewVersionPage would never run.
    LL_Check_Update->setOpenExternalLinks(false);
    LL_Check_Update->hide();  // until a check has run
    platform::ConnectGuarded(LL_Check_Update, &QLabel::linkActivated, this, prompts_,
                             [this](const QString& link) { OpenNewVersionPage(link); });
}

// The page is needed although its tab is hidden: its boxes hold the two settings between
// FillControls and ApplyAndClose. Its captions are fixed, so ApplyTexts leaves them alone.
void OptionsDialog::BuildSoftSettingsPage() {
    TS_Soft_Settings = Named<QWidget>(PC_Options, "TS_Soft_Settings");
    PC_Options->addTab(TS_Soft_Settings, QStringLiteral("Software Settings"));
    CB_Soft_Set_Jump_Table = Named<QCheckBox>(TS_Soft_Settings, "CB_Soft_Set_Jump_Table");
    CB_Soft_Set_Jump_Table->setGeometry(16, 16, 420, 22);
    CB_Soft_Set_Jump_Table->setText(
        QStringLiteral("Jump into next field in the tables by pressing the Enter Key"));
    CB_DoubleClick_Auto_Size = Named<QCheckBox>(TS_Soft_Settings, "CB_DoubleClick_Auto_Size");
    CB_DoubleClick_Auto_Size->setGeometry(16, 44, 420, 22);
    CB_DoubleClick_Auto_Size->setText(
        QStringLiteral("Enable Auto Size of Table Columns by Double Click"));
}

void OptionsDialog::ApplyTexts() {
    setWindowTitle(Q(state_.T(Text::OptionsTitle)));
    L_SW_Desc->setText(Q(state_.T(Text::OptionsDescription)));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), Q(state_.T(Text::LanguageTab)));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), Q(state_.T(Text::ConnectionTab)));
    // Sets the caption without the language name. ShowSelectedLanguage has to run afterwards to
    // append it, as FillControls and ChooseLanguage do.
    L_Sel_Lang->setText(Q(state_.T(Text::SelectedLanguage)));
    ShowPageLabel(showPage_);
    Btn_Prev->setText(Q(state_.T(Text::PreviousPage)));
    Btn_Next->setText(Q(state_.T(Text::NextPage)));
    CB_En_Con->setText(Q(state_.T(Text::EnableInternet)));
    CB_Update->setText(Q(state_.T(Text::CheckUpdateAtStart)));
    Btn_Check_Update->setText(Q(state_.T(Text::CheckUpdateNow)));
    Btn_OK->setText(Q(state_.T(Text::OptionsOk)));
    Btn_Cancel->setText(Q(state_.T(Text::OptionsCancel)));
    // The outcome of a check shown now follows the language.
    if (!LL_Check_Update->isHidden()) ShowCheckOutcome();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Refilling then would throw away choices not yet confirmed with OK.
void OptionsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FillControls();
    QDialog::showEvent(event);
}

void OptionsDialog::FillControls() {
    // Must precede FillLanguageList, which already displays this name through ShowLanguagePage.
    languageInUse_ = state_.LanguageName;
    FillLanguageList();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(state_.InternetEnabled);
    CB_Update->setChecked(state_.UpdateCheckEnabled);
    CB_Soft_Set_Jump_Table->setChecked(state_.JumpFieldOnEnter);
    CB_DoubleClick_Auto_Size->setChecked(state_.AutoSizeOnDoubleClick);
    UpdateCheckBoxStates();  // also when no box changed, so the enabled states match the settings
}

void OptionsDialog::FillLanguageList() {
    SL_Languages = ListLanguageFiles(state_.LanguageDirs());
    // Back to the first page, since the new listing may have fewer pages than the one shown
    // before.
    showPage_ = 1;
    ShowLanguagePage(1);
}

// Pages count from 1 and file indexes from 0. If kLanguageSlots is 6, page 2 of 8 files starts at
// index 6 and shows 8 - 6 = 2 slots; the other four are hidden. The clamp keeps the count at 0 for
// a page beyond the list.
void OptionsDialog::ShowLanguagePage(int page) {
    const int fileCount = static_cast<int>(SL_Languages.size());
    ShowSelectedLanguage();
    ShowPageLabel(page);
    Btn_Prev->setVisible(page != 1);
    Btn_Next->setVisible(page != LanguagePageCount(fileCount));

    const int first = (page - 1) * kLanguageSlots;
    const int shown = std::clamp(fileCount - first, 0, kLanguageSlots);
    for (int slot = 1; slot <= kLanguageSlots; ++slot) {
        const bool visible = slot <= shown;
        I_L[slot - 1]->setVisible(visible);
        L_L[slot - 1]->setVisible(visible);
        // Comes after setVisible because ShowSlot may hide the flag again when no picture loads.
        if (visible) ShowSlot(slot, LanguageAt(first + slot - 1));
    }
}

void OptionsDialog::ShowSlot(int slot, const std::string& name) {
    L_L[slot - 1]->setText(Q(name));
    // The language's own flag, else the default flag; a bitmap that does not load counts as absent.
    QPixmap flag;
    const auto dirs = state_.LanguageDirs();
    std::vector<std::filesystem::path> candidates;
    for (const auto& dir : dirs) candidates.push_back(dir / platform::PathFromUtf8(name + ".bmp"));
    for (const auto& dir : dirs) candidates.push_back(dir / kDefaultFlag);
    for (const auto& file : candidates)
        if (LoadFlag(flag, file)) break;
    I_L[slot - 1]->setPixmap(flag);
    I_L[slot - 1]->setVisible(!flag.isNull());
    // One stop per language for Tab: the flag, or the name where there is no flag.
    I_L[slot - 1]->setFocusPolicy(flag.isNull() ? Qt::NoFocus : Qt::TabFocus);
    L_L[slot - 1]->setFocusPolicy(flag.isNull() ? Qt::TabFocus : Qt::NoFocus);
}

void OptionsDialog::ShowPageLabel(int page) {
    const int pages = LanguagePageCount(static_cast<int>(SL_Languages.size()));
    // No blanks are added around the numbers, so any spacing has to come from the texts.
    L_Page_Lang->setText(Q(state_.T(Text::PageLabel)) + QString::number(page) +
                         Q(state_.T(Text::PageOf)) + QString::number(pages));
}

void OptionsDialog::ShowSelectedLanguage() {
    L_Sel_Lang->setText(Q(state_.T(Text::SelectedLanguage) + languageInUse_));
}

// Turns "German.lng" into "German". The cut can't underflow, as only names longer than the
// extension get into SL_Languages; an index outside the list makes at() throw.
std::string OptionsDialog::LanguageAt(int index) const {
    const std::string& file = SL_Languages.at(static_cast<std::size_t>(index));
    return file.substr(0, file.size() - kLanguageExtension.size());
}

// Moves one page and checks the limits itself, so it doesn't rely on the buttons being hidden:
// Next on page 2 of 2 stays on 2, and Prev on page 1 stays on 1.
void OptionsDialog::TurnLanguagePage(QObject* sender) {
    const int pages = LanguagePageCount(static_cast<int>(SL_Languages.size()));
    if (sender == Btn_Next && pages >= showPage_ + 1) ++showPage_;
    if (sender == Btn_Prev && showPage_ >= 2) --showPage_;
    ShowLanguagePage(showPage_);
}

int OptionsDialog::SlotOf(const QObject* control) const {
    for (int i = 0; i < kLanguageSlots; ++i) {
        if (control == I_L[i] || control == L_L[i]) return i + 1;
    }
    return 0;
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    const int slot = SlotOf(watched);
    bool chosen = false;
    if (slot != 0 && event->type() == QEvent::MouseButtonRelease) {
        chosen = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (slot != 0 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        chosen = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (chosen) {
        platform::RunGuarded(prompts_, this, [this, slot] { ChooseLanguage(slot); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsDialog::ChooseLanguage(int slot) {
    // With six slots per page, slot 3 on page 2 is index 1 * 6 + 3 - 1 = 8. The check below turns
    // away slots that have no file behind them.
    const int index = (showPage_ - 1) * kLanguageSlots + slot - 1;
    if (slot < 1 || slot > kLanguageSlots || index >= static_cast<int>(SL_Languages.size())) return;
    const std::string name = LanguageAt(index);
    const std::string question = state_.T(Text::ChangeLanguageFrom) + languageInUse_ +
                                 state_.T(Text::ChangeLanguageTo) + name +
                                 state_.T(Text::ChangeLanguageEnd);
    if (!prompts_.Confirm(this, Q(question))) return;

    // The texts change now; the setting that the settings file keeps only on OK. The language in
    // use is "English" when the file vanished since the listing.
    languageInUse_ = switchLanguage_ ? switchLanguage_(name) : name;
    // Runs after the switch so that the name is appended to the caption in the language now in
    // use.
    ShowSelectedLanguage();
}

// Derives what is enabled from the ticks alone, so it can run at any time and in any order. With
// Internet off and the update box ticked, both the box and the manual check are disabled; ticking
// Internet again brings both back.
void OptionsDialog::UpdateCheckBoxStates() {
    if (CB_En_Con->isChecked()) {
        CB_Update->setEnabled(true);
    } else {
        CB_Update->setEnabled(false);
        Btn_Check_Update->setEnabled(false);
    }
    // A disabled CB_Update keeps its tick; the manual check needs both boxes ticked.
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void OptionsDialog::done(int result) {
    if (result != Accepted && languageInUse_ != state_.LanguageName && switchLanguage_) {
        languageInUse_ = switchLanguage_(state_.LanguageName);
        ShowSelectedLanguage();
    }
    QDialog::done(result);
}

void OptionsDialog::ApplyAndClose() {
    // The values are matched by position. Four of them are booleans in a row, so a changed order
    // would still compile and swap settings. CB_Update is stored by its tick even while disabled,
    // and all is stored before accept() so that it is ready when the dialog closes.
    chosen_ = {languageInUse_, CB_En_Con->isChecked(), CB_Update->isChecked(),
               CB_Soft_Set_Jump_Table->isChecked(), CB_DoubleClick_Auto_Size->isChecked()};
    accept();
}

bool OptionsDialog::CheckForNewerVersion() {
    // The tessel:: prefix is required: without it the name would resolve to this member, which
    // hides the free function.
    return tessel::CheckForNewerVersion(state_, httpGet_);
}

void OptionsDialog::CheckForUpdateNow() {
    // The result is kept so that ApplyTexts can word the outcome anew after a language change
    // without running another check.
    checkFoundNewer_ = CheckForNewerVersion();
    ShowCheckOutcome();
}

void OptionsDialog::ShowCheckOutcome() {
    if (checkFoundNewer_) {
        // The anchor only works as rich text; the format is set on both branches because the label
        // is reused from one check to the next.
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(NewVersionAnchor(state_, Text::OptionsNewVersionLink));
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(Q(state_.T(Text::NoUpdateAvailable)));
    }
    LL_Check_Update->show();
}

void OptionsDialog::OpenNewVersionPage(const QString& link) {
    OpenNewVersionLink(state_, link, openUrl_);
}

}  // namespace tessel
