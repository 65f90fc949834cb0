// The About box: product, version, web address and a picture of the device.
#pragma once
#include <QDialog>
#include <QLabel>

#include "app/Folders.h"
#include "platform/MakerSettings.h"

namespace tessel {
namespace platform {
class Prompts;
}

// The About box: product picture, identity texts and a link to the maker's home page.
// It is not translated.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    AboutBox(const platform::MakerSettings& maker, platform::Prompts& prompts,
             QWidget* parent = nullptr);
    void FillControls();
    void Label4Click();
    // Names the mode and the folders in use below the identity texts.
    void ShowFolders(const AppFolders& folders);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const platform::MakerSettings& maker_;
    platform::Prompts& prompts_;
    QLabel *Image2, *Label1, *Label2, *Label6, *Label3, *Label8, *Label9, *Label10, *Label12,
        *Label4;
    QLabel* L_Folders;  // the mode and the folders in use
};

}  // namespace tessel
