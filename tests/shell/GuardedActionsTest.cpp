// Every window runs its user actions inside the error guard: an action whose step throws ends
// with exactly one error box carrying the error's text, and nothing escapes into the event loop.
// (Open Configuration and About have no step that can fail; they connect their actions the same
// way.)
#include <functional>
#include <stdexcept>
#include <string>

#include <QAbstractButton>
#include <QCheckBox>

#include <gtest/gtest.h>

#include "device_update/EthernetUpdateDialog.h"
#include "device_update/SerialUpdateDialog.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "platform/Prompts.h"
#include "shell/MainWindow.h"
#include "shell/NewConfigurationDialog.h"
#include "shell/OptionsDialog.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

constexpr const char* kFailure = "step failed";

// A box service that fails: every question, and every error box but the one that reports the
// failure itself, throws; the boxes that show are recorded.
class FailingPrompts : public platform::Prompts {
  public:
    void Error(QWidget*, const QString& text) override {
        if (text != kFailure) throw std::runtime_error(kFailure);
        errors.push_back(text);
    }
    bool Confirm(QWidget*, const QString&) override { throw std::runtime_error(kFailure); }
    QString SaveFileName(QWidget*, const QString&, const QString&) override {
        throw std::runtime_error(kFailure);
    }
    QString OpenFileName(QWidget*, const QString&, const QString&) override {
        throw std::runtime_error(kFailure);
    }
    QString SaveFileNameOfType(QWidget*, const QString&, const QStringList&, int&) override {
        throw std::runtime_error(kFailure);
    }
    bool Proceed(QWidget*, const QString&, const QString&, const QString&) override {
        throw std::runtime_error(kFailure);
    }

    std::vector<QString> errors;
};

template <typename Button = QAbstractButton>
Button* Child(QWidget& window, const char* name) {
    auto* child = window.findChild<Button*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

struct WindowCase {
    const char* name;
    // Prepares the window of the main window `w` and clicks the action that will throw.
    std::function<void(MainWindow& w)> act;
};

class GuardedActions : public ::testing::TestWithParam<WindowCase> {};

TEST_P(GuardedActions, ThrowingActionShowsExactlyOneBox) {
    testing::TempDir dir;
    FailingPrompts prompts;
    MainWindow window(dir.path(), prompts);
    GetParam().act(window);
    EXPECT_EQ(prompts.errors, std::vector<QString>{kFailure});
    window.close();
}

std::runtime_error Failure() {
    return std::runtime_error(kFailure);
}

const WindowCase kCases[] = {
    // No configuration is open: the step's error box fails.
    {"MainWindow", [](MainWindow& w) { Child(w, "Btn_Set_Access")->click(); }},
    // An empty name: the refusal's box fails.
    {"NewConfiguration", [](MainWindow& w) { Child(w.NewProjectDialog(), "Btn_OK")->click(); }},
    {"Options",
     [](MainWindow& w) {
         OptionsDialog& d = w.SoftOptionsDialog();
         d.SetHttpGet([](const std::string&) -> std::optional<std::string> { throw Failure(); });
         Child<QCheckBox>(d, "CB_En_Con")->setChecked(true);
         Child<QCheckBox>(d, "CB_Update")->setChecked(true);
         Child(d, "Btn_Check_Update")->click();
     }},
    // Empty fields fail the first range check, whose box fails.
    {"CommSettings", [](MainWindow& w) { Child(w.ParGenDialog(), "Btn_OK")->click(); }},
    // Delete Row asks first, and the question fails.
    {"RegisterMap", [](MainWindow& w) { Child(w.SetAccessDialog(), "Btn_DelRow")->click(); }},
    {"SerialUpdate",
     [](MainWindow& w) {
         SerialUpdateDialog& d = w.BootSerDialog();
         d.UsePortLister([]() -> std::vector<platform::PortInfo> { throw Failure(); });
         Child(d, "Btn_COM_List")->click();
     }},
    // Next before a successful ping: the refusal's box fails.
    {"EthernetUpdate", [](MainWindow& w) { Child(w.BootTcpDialog(), "Btn_Next")->click(); }},
};

INSTANTIATE_TEST_SUITE_P(Windows, GuardedActions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel
