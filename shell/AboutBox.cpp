// The About box: product, version, web address and a picture of the device.
#include "shell/AboutBox.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "app/Product.h"
#include "platform/ActionGuard.h"
#include "platform/OpenUrl.h"
#include "platform/QtText.h"

namespace tessel {
namespace {

constexpr int kBoxWidth = 436;
constexpr int kBoxHeight = 148;  // without the lines on the folders

// The product picture: a drawing of the gateway, made here rather than shipped.
QPixmap ProductPicture() {
    QPixmap pix(96, 120);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(70, 90, 110));
    p.setPen(QPen(QColor(30, 40, 50), 2));
    p.drawRoundedRect(QRectF(12, 4, 72, 112), 6, 6);
    p.setBrush(QColor(220, 220, 210));
    p.drawRect(QRectF(22, 14, 52, 22));  // label plate
    p.setBrush(QColor(40, 160, 60));
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(28 + i * 12, 48), 3, 3);  // LEDs
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(30, 64, 36, 16));  // PROFIBUS socket
    p.drawRect(QRectF(34, 88, 28, 20));  // RJ45 socket
    p.setPen(QColor(30, 40, 50));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(22, 14, 52, 22), Qt::AlignCenter, QStringLiteral("GX4810"));
    return pix;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    return l;
}

}  // namespace

AboutBox::AboutBox(const platform::MakerSettings& maker, platform::Prompts& prompts,
                   QWidget* parent)
    : QDialog(parent), maker_(maker), prompts_(prompts) {
    setObjectName("AboutBox");
    setWindowTitle(QStringLiteral("About..."));
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(ProductPicture());
    Image2->setGeometry(12, 14, 96, 120);
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->installEventFilter(this);
    Label1 = AddLabel(this, "Label1", QStringLiteral("Software Tessel "), 124, 12);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = AddLabel(this, "Label2", QString(), 124, 32);
    Label6 = AddLabel(this, "Label6", QStringLiteral("Software Code : "), 124, 56);
    Label3 = AddLabel(this, "Label3", QStringLiteral("Version :"), 124, 74);
    Label8 = AddLabel(this, "Label8", QStringLiteral("Document Code :"), 124, 92);
    Label9 = AddLabel(this, "Label9", QString(), 240, 56);
    Label10 = AddLabel(this, "Label10", QString(), 240, 74);
    Label12 = AddLabel(this, "Label12", QString(), 240, 92);
    Label4 = AddLabel(this, "Label4", platform::Q(maker_.webHost), 124, 118);
    QFont link = Label4->font();
    link.setUnderline(true);
    Label4->setFont(link);
    Label4->setStyleSheet(QStringLiteral("color: blue"));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("Btn_OK");
    ok->setGeometry(350, 112, 75, 25);
    platform::ConnectGuarded(ok, &QPushButton::clicked, this, prompts_, [this] { accept(); });
    L_Folders = AddLabel(this, "L_Folders", QString(), 12, kBoxHeight);
    L_Folders->setStyleSheet(QStringLiteral("color: grey"));
    L_Folders->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFixedSize(kBoxWidth, kBoxHeight);
}

void AboutBox::FillControls() {
    Label2->setText(QString::fromUtf8(DeviceDescription));
    Label9->setText(QStringLiteral("CX4810"));
    Label10->setText(QString::fromUtf8(ProgramVersion));
    Label12->setText(QStringLiteral("DX4810"));
    for (auto* l : {Label2, Label9, Label10, Label12}) l->adjustSize();
    L_Folders->adjustSize();
    setFixedSize(std::max(kBoxWidth, L_Folders->width() + 24),
                 kBoxHeight + L_Folders->height() + 8);
}

void AboutBox::Label4Click() {
    platform::OpenUrl(platform::HomePageUrl(platform::Q(maker_.webHost)));
}

void AboutBox::showEvent(QShowEvent* event) {
    FillControls();
    QDialog::showEvent(event);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Label4 || watched == Image2) && event->type() == QEvent::MouseButtonRelease) {
        platform::RunGuarded(prompts_, this, [this] { Label4Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::ShowFolders(const AppFolders& folders) {
    L_Folders->setText(QString::fromStdString(DescribeFolders(folders)).trimmed());
}

}  // namespace tessel
