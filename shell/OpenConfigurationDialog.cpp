// Open configuration: lists the configuration folders and returns the chosen name.
#include "shell/OpenConfigurationDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/ActiveConfiguration.h"
#include "app/Product.h"
#include "localisation/UiTexts.h"
#include "platform/ActionGuard.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/QtText.h"
#include "widgets/TitlePanel.h"

namespace tessel {
namespace {

using platform::Q;

constexpr int kClientWidth = 377;
constexpr int kClientHeight = 351;
constexpr int kItemMargin = 4;  // room the list leaves at each side of an entry

}  // namespace

OpenConfigurationDialog::OpenConfigurationDialog(const UiTextTable& texts,
                                                 const std::filesystem::path& projectsDir,
                                                 const ActiveConfiguration& active,
                                                 platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      projectsDir_(projectsDir),
      active_(active),
      prompts_(prompts) {
    CreateControls();
    ApplyTexts();
}

void OpenConfigurationDialog::CreateControls() {
    setObjectName("FOpenConf");

    const widgets::TitlePanel title = widgets::AddTitlePanel(this, Q(SoftwareCode), kClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    for (QPushButton* button : {Btn_OK, Btn_Cancel}) button->setFixedSize(75, 28);
    // Return opens the selected configuration, in the list as on OK.
    Btn_OK->setDefault(true);

    // The list grows with the window; the buttons stay at its right edge.
    auto* body = new QGridLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->addWidget(Label1, 0, 0);
    body->addWidget(ListBox1, 1, 0, 3, 1);
    body->addWidget(Btn_OK, 1, 1);
    body->addWidget(Btn_Cancel, 2, 1);
    body->setRowStretch(3, 1);
    body->setColumnStretch(0, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(title.P_Title);
    outer->addLayout(body, 1);
    resize(kClientWidth, kClientHeight);

    platform::ConnectGuarded(ListBox1, &QListWidget::currentRowChanged, this, prompts_,
                             [this] { ListBox1Click(); });
    platform::ConnectGuarded(ListBox1, &QListWidget::itemDoubleClicked, this, prompts_,
                             [this] { accept(); });
    platform::ConnectGuarded(Btn_OK, &QPushButton::clicked, this, prompts_, [this] { accept(); });
    platform::ConnectGuarded(Btn_Cancel, &QPushButton::clicked, this, prompts_,
                             [this] { reject(); });
}

void OpenConfigurationDialog::ApplyTexts() {
    setWindowTitle(Q(texts_[Text::OpenTitle]));
    L_SW_Desc->setText(Q(texts_[Text::OpenDescription]));
    Label1->setText(Q(texts_[Text::OpenListLabel]));
    ListBox1->setToolTip(Q(texts_[Text::OpenListHint]));
    Btn_OK->setText(Q(texts_[Text::OpenOk]));
    Btn_OK->setToolTip(Q(texts_[Text::OpenOkHint]));
    Btn_Cancel->setText(Q(texts_[Text::OpenCancel]));
    Btn_Cancel->setToolTip(Q(texts_[Text::OpenCancelHint]));
}

void OpenConfigurationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FillControls();
}

void OpenConfigurationDialog::FillControls() {
    ListConfigurations();
    ListBox1->clear();
    // A name too long for the list ends in an ellipsis there; its tool tip shows it whole.
    const int room = ListBox1->viewport()->width() - 2 * kItemMargin;
    for (const std::string& name : SL) {
        auto* item = new QListWidgetItem(Q(name), ListBox1);
        if (ListBox1->fontMetrics().horizontalAdvance(item->text()) > room)
            item->setToolTip(item->text());
    }

    int row = FindConfiguration(active_.Name());
    if (row < 0 && !SL.empty()) row = 0;
    // An empty list selects nothing and leaves chosenName as it was.
    if (row >= 0) {
        ListBox1->setCurrentRow(row);
        chosenName = SL[static_cast<std::size_t>(row)];
    }
}

void OpenConfigurationDialog::ListConfigurations() {
    SL.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(projectsDir_, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_directory(typeEc)) continue;
        std::string name = platform::PathToUtf8(it->path().filename());
        // A folder made outside the configurator whose name could not have been typed in New
        // (a quote, a backslash) would break the paths and command lines built from it.
        if (!platform::IsPlainPathComponent(name)) continue;
        SL.push_back(std::move(name));
    }
    std::sort(SL.begin(), SL.end(), platform::LessIgnoringCase);
}

int OpenConfigurationDialog::FindConfiguration(const std::string& name) const {
    const std::string wanted = platform::UpperAscii(name);
    for (std::size_t i = 0; i < SL.size(); ++i) {
        if (platform::UpperAscii(SL[i]) == wanted) return static_cast<int>(i);
    }
    return -1;
}

void OpenConfigurationDialog::ListBox1Click() {
    const int row = ListBox1->currentRow();
    // Taken from SL, not from the item's text, so the name is the folder's own bytes.
    if (row >= 0 && static_cast<std::size_t>(row) < SL.size()) {
        chosenName = SL[static_cast<std::size_t>(row)];
    }
}

}  // namespace tessel
