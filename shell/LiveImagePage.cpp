// The PROFIBUS page of the Live window: the bytes the master exchanges, as the polled registers
// fill them through the map's high and low bytes.
#include "shell/LiveImagePage.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "localisation/UiTexts.h"
#include "platform/QtText.h"
#include "shell/LivePageNote.h"
#include "shell/ProfibusImageModel.h"
#include "widgets/ByteGrid.h"

namespace tessel {
namespace {

using Column = ProfibusImageModel::Column;

// The least width of each column; the Modbus Write rows take the room that is left.
int WidthOf(int column) {
    switch (column) {
        case Column::Byte:
            return 50;
        case Column::InputValue:
        case Column::OutputValue:
            return 110;
        default:
            return 300;
    }
}

}  // namespace

LiveImagePage::LiveImagePage(const UiTextTable& texts, QWidget* parent)
    : QWidget(parent), texts_(texts) {
    setObjectName(QStringLiteral("TS_Live_Image"));
    model_ = new ProfibusImageModel(texts_, this);
    L_Image_Note = MakePageNote(this, "L_Image_Note");
    TV_Image = new QTableView(this);
    TV_Image->setObjectName(QStringLiteral("TV_Image"));
    TV_Image->setModel(model_);
    widgets::SetUpReadOnlyGrid(*TV_Image);
    TV_Image->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(L_Image_Note);
    layout->addWidget(TV_Image, 1);
    ApplyTexts();
}

void LiveImagePage::ApplyTexts() {
    L_Image_Note->setText(platform::Q(texts_[Text::LiveImageNote]));
    model_->ApplyTexts();
    ApplyColumnWidths();
}

// A header longer in this language than its column widens the column.
void LiveImagePage::ApplyColumnWidths() {
    for (int c = 0; c < Column::ColumnCount; ++c) {
        TV_Image->setColumnWidth(
            c, std::max(WidthOf(c), TV_Image->horizontalHeader()->sectionSizeHint(c)));
    }
}

void LiveImagePage::SetMap(const modbus::LiveMap& map) {
    model_->SetMap(map);
}

void LiveImagePage::ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot) {
    model_->ShowSnapshot(std::move(snapshot));
}

}  // namespace tessel
