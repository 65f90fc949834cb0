// The title panel at the top of every dialog.
#pragma once

class QFrame;
class QLabel;
class QString;
class QWidget;

namespace tessel::widgets {

// The strip at the top of the configurator's dialogs: the software code in large letters and,
// under it, a line saying what the dialog is for. Both captions are plain text.
struct TitlePanel {
    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;  // shows the software code given at creation
    QLabel* L_SW_Desc = nullptr;  // the dialog fills it in its ApplyTexts
};

// Height of the panel; controls of a dialog without a layout start below it.
inline constexpr int kTitlePanelHeight = 62;

// Builds P_Title as a child of `dialog` at its top left, `width` wide. The panel keeps its height
// in a layout, and its labels follow its width when a layout stretches it.
TitlePanel AddTitlePanel(QWidget* dialog, const QString& softwareCode, int width);

}  // namespace tessel::widgets
