#pragma once
// Every window of the configurator in the states an engineer sees, in one language: what the
// text-fit test walks and what the documentation pictures show.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Prompts.h"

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
    // configuration, Tessel.xml naming `language`) and starts the main window from it, with the
    // application set up as the program sets it up. Nothing is ever sent over the network: the
    // version check and the ping answer from here.
    WindowTour(const std::filesystem::path& appDir, const std::string& language);
    ~WindowTour();

    // Shows every window in each of its states, one after another, and calls `visit` while it is
    // shown. A window with pages is visited once per page.
    void Visit(const std::function<void(const TourStop&)>& visit);

    MainWindow& Main() { return *main_; }

  private:
    void VisitDialogs(const std::function<void(const TourStop&)>& visit);
    void VisitUpdateDialogs(const std::function<void(const TourStop&)>& visit);
    void VisitMessageBoxes(const std::function<void(const TourStop&)>& visit);
    void VisitUpdaterWindow(const std::function<void(const TourStop&)>& visit);

    platform::FakePrompts prompts_;
    std::unique_ptr<MainWindow> main_;
};

// The language files shipped with the configurator (assets/LANGUAGE), by name.
std::vector<std::string> ShippedLanguages();

}  // namespace tessel::testing
