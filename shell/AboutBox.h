// The About box: product, version, web address and a picture of the device.
#pragma once
#include <QDialog>
#include <QLabel>

#include "app/Folders.h"
#include "platform/MakerSettings.h"

class QPushButton;

namespace tessel {
struct UiTextTable;
namespace platform {
class Prompts;
}

// The About box: product picture, identity texts, a link to the maker's home page and the
// folders in use, in the language of the texts.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    AboutBox(const UiTextTable& texts, const platform::MakerSettings& maker,
             platform::Prompts& prompts, QWidget* parent = nullptr);
    // Caption, labels and the note on the folders from the texts.
    void ApplyTexts();
    void FillControls();
    void Label4Click();
    // Names the mode and the folders in use below the identity texts.
    void ShowFolders(const AppFolders& folders);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The values start right of the longest caption; the box grows to what it shows.
    void LayOut();

    const UiTextTable& texts_;
    const platform::MakerSettings& maker_;
    platform::Prompts& prompts_;
    AppFolders folders_;
    bool foldersShown_ = false;
    QLabel *Image2, *Label1, *Label2, *Label6, *Label3, *Label8, *Label9, *Label10, *Label12,
        *Label4;
    QLabel* L_Folders;  // the mode and the folders in use
    QPushButton* Btn_OK;
};

}  // namespace tessel
