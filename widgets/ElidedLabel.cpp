// Texts the user chose (configuration names) in labels of fixed width.
#include "widgets/ElidedLabel.h"

#include <QLabel>

namespace tessel::widgets {

void ShowElided(QLabel& label, const QString& text) {
    const int room = label.contentsRect().width() - 2 * label.margin();
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, room);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

}  // namespace tessel::widgets
