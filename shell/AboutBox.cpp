// The About box: product, version, web address and a picture of the device.
#include "shell/AboutBox.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "app/Product.h"
#include "localisation/UiTexts.h"
#include "platform/ActionGuard.h"
#include "platform/OpenUrl.h"
#include "platform/QtText.h"

namespace tessel {
namespace {

// Builds the About box once and refills it whenever its texts change. The constructor places the
// labels, then ApplyTexts sets the translated texts and passes on to FillControls for the fixed
// ones, which ends in LayOut to measure them all and size the box. ShowFolders stores the folders
// and takes the same path again. Clicks on the picture or the address reach Label4Click through
// the event filter. The texts, maker settings and prompts are held by reference and must outlive
// the box.
constexpr int kBoxWidth = 436;
constexpr int kBoxHeight = 148;  // without the lines on the folders
constexpr int kCaptionLeft = 124;
constexpr int kValueLeft = 240;  // unless a caption needs more room

// The product picture: a drawing of the gateway, made here rather than shipped.
QPixmap ProductPicture() {
    QPixmap pix(96, 120);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(70, 90, 110));
    p.setPen(QPen(QColor(30, 40, 50), 2));
    p.drawRoundedRect(QRectF(12, 4, 72, 112), 6, 6);
    p.setBrush(QColor(220, 220, 210));
    p.drawRect(QRectF(22, 14, 52, 22));  // label plate
    p.setBrush(QColor(40, 160, 60));
    // The centres lie at x = 28, 40 and 52.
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

// Gives only a position; LayOut sets the size once the text is known.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    return l;
}

}  // namespace

AboutBox::AboutBox(const UiTextTable& texts, const platform::MakerSettings& maker,
                   platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), texts_(texts), maker_(maker), prompts_(prompts) {
    setObjectName("AboutBox");
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(ProductPicture());
    Image2->setGeometry(12, 14, 96, 120);
    Image2->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched instead.
    Image2->installEventFilter(this);
    Label1 = AddLabel(this, "Label1", QString(), kCaptionLeft, 12);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = AddLabel(this, "Label2", QString(), kCaptionLeft, 32);
    Label6 = AddLabel(this, "Label6", QString(), kCaptionLeft, 56);
    Label3 = AddLabel(this, "Label3", QString(), kCaptionLeft, 74);
    Label8 = AddLabel(this, "Label8", QString(), kCaptionLeft, 92);
    Label9 = AddLabel(this, "Label9", QString(), kValueLeft, 56);
    Label10 = AddLabel(this, "Label10", QString(), kValueLeft, 74);
    Label12 = AddLabel(this, "Label12", QString(), kValueLeft, 92);
    // Set once here, as the address does not depend on the language.
    Label4 = AddLabel(this, "Label4", platform::Q(maker_.webHost), kCaptionLeft, 118);
    QFont link = Label4->font();
    link.setUnderline(true);
    Label4->setFont(link);
    Label4->setStyleSheet(QStringLiteral("color: blue"));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->resize(75, 25);
    Btn_OK->setDefault(true);
    platform::ConnectGuarded(Btn_OK, &QPushButton::clicked, this, prompts_, [this] { accept(); });
    // Starts empty just below the box's basic height, out of sight until LayOut makes room for its
    // text.
    L_Folders = AddLabel(this, "L_Folders", QString(), 12, kBoxHeight);
    L_Folders->setStyleSheet(QStringLiteral("color: grey"));
    L_Folders->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Comes last because it reaches every label and the button through LayOut.
    ApplyTexts();
}

void AboutBox::ApplyTexts() {
    const auto t = [this](Text text) { return platform::Q(texts_[text]); };
    setWindowTitle(t(Text::AboutTitle));
    Label1->setText(t(Text::AboutProduct));
    Label6->setText(t(Text::AboutSoftwareCode));
    Label3->setText(t(Text::AboutVersion));
    Label8->setText(t(Text::AboutDocumentCode));
    Btn_OK->setText(t(Text::AboutOk));
    // Until ShowFolders has been called folders_ holds nothing to describe. Trimming removes a
    // trailing line break, which would add an empty line to the height.
    if (foldersShown_)
        L_Folders->setText(QString::fromStdString(DescribeFolders(folders_, texts_)).trimmed());
    FillControls();
}

void AboutBox::FillControls() {
    Label2->setText(QString::fromUtf8(DeviceDescription));
    Label9->setText(QStringLiteral("CX4810"));
    Label10->setText(QString::fromUtf8(ProgramVersion));
    Label12->setText(QStringLiteral("DX4810"));
    LayOut();
}

void AboutBox::LayOut() {
    for (QLabel* l : findChildren<QLabel*>()) {
        // The picture keeps its fixed 96 by 120 pixels; the others take the size of their text.
        if (l != Image2) l->adjustSize();
    }
    int valueLeft = kValueLeft;
    // A caption wider than 110 pixels pushes the whole value column: at 130 wide it gives 124 +
    // 130 + 6 = 260 instead of 240.
    for (const QLabel* caption : {Label6, Label3, Label8})
        valueLeft = std::max(valueLeft, caption->x() + caption->width() + 6);
    int right = kBoxWidth - 12;
    for (QLabel* value : {Label9, Label10, Label12}) {
        value->move(valueLeft, value->y());
        right = std::max(right, value->x() + value->width());
    }
    for (const QLabel* line : {Label1, Label2}) right = std::max(right, line->x() + line->width());
    // The web address shares its line with OK.
    right = std::max(right, Label4->x() + Label4->width() + 12 + Btn_OK->width());
    const int width = std::max(right + 12, L_Folders->width() + 24);
    Btn_OK->move(width - Btn_OK->width() - 11, 112);
    // A folder text 40 high makes the box 148 + 40 + 8 = 196 high; without one it stays at 148.
    setFixedSize(width, kBoxHeight + (L_Folders->text().isEmpty() ? 0 : L_Folders->height() + 8));
}

void AboutBox::Label4Click() {
    platform::OpenUrl(platform::HomePageUrl(platform::Q(maker_.webHost)));
}

void AboutBox::showEvent(QShowEvent* event) {
    // Measures again before each showing, so the size fits the fonts then in force.
    FillControls();
    QDialog::showEvent(event);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Acts on release and consumes the event; everything else goes on to QDialog.
    if ((watched == Label4 || watched == Image2) && event->type() == QEvent::MouseButtonRelease) {
        platform::RunGuarded(prompts_, this, [this] { Label4Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::ShowFolders(const AppFolders& folders) {
    // Kept as a copy, so a later ApplyTexts can describe the folders again in another language.
    folders_ = folders;
    foldersShown_ = true;
    ApplyTexts();
}

}  // namespace tessel
