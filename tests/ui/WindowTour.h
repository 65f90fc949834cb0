#pragma once
// Every window of the configurator in the states an engineer sees, in one language: what the
// text-fit test walks and what the documentation pictures show.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QStringList>

#include "platform/Prompts.h"
#include "support/FakePrompts.h"

class QWidget;

namespace tessel {
class MainWindow;
}

namespace tessel::testing {

// One window as it stands at one stop of the tour.
struct TourStop {
    std::string name;  // file-name friendly: "set-communication", "set-access-TS_Mod_Read"
    QWidget& window;
    bool picture;  // worth a picture in the documentation (every stop is checked)
};

class WindowTour {
  public:
    // Lays out a portable program folder in `appDir` (the shipped language files, one
    // configuration, Tessel.xml naming `startLanguage`) and starts the main window from it, with
    // the application set up as the program sets it up, and the configuration open. Unless
    // `language` is the start language, the version check then finds a newer version and the
    // user switches to `language` in Options, so that every window shows what a change of
    // language leaves. Nothing is ever sent over the network: the version check and the ping
    // answer from here.
    WindowTour(const std::filesystem::path& appDir, const std::string& language,
               const std::string& startLanguage = {});
    ~WindowTour();

    // Shows every window in each of its states, one after another, and calls `visit` while it is
    // shown. A window with pages is visited once per page.
    void Visit(const std::function<void(const TourStop&)>& visit);

    MainWindow& Main() { return *main_; }

    // What the windows show as it is, in every language: the names and values of the example
    // configuration, the folder, product and program names, and Qt's own button texts.
    QStringList UntranslatedTexts() const;

  private:
    void SwitchLanguage(const std::string& language);
    // Runs the main window's version check against a server that knows `version`.
    void CheckVersion(const char* version);

    void VisitDialogs(const std::function<void(const TourStop&)>& visit);
    void VisitUpdateDialogs(const std::function<void(const TourStop&)>& visit);
    void VisitMessageBoxes(const std::function<void(const TourStop&)>& visit);
    // The way out that a ParGen.xml and an sdo.xml that cannot be used offer.
    void VisitUnreadableFiles(const std::function<void(const TourStop&)>& visit);
    void VisitUpdaterWindow(const std::function<void(const TourStop&)>& visit);
    void VisitLiveWindow(const std::function<void(const TourStop&)>& visit);

    std::filesystem::path appDir_;
    platform::FakePrompts prompts_;
    std::unique_ptr<MainWindow> main_;
};

// The language files shipped with the configurator (assets/LANGUAGE), by name.
std::vector<std::string> ShippedLanguages();

}  // namespace tessel::testing
