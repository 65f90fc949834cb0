// The system asks the configurator to end (a log-off, a shut-down, SIGTERM) whatever box or
// dialog is open: it ends at once, writes Tessel.xml, drops what the dialogs held and tells the
// next start what it could not keep.
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/Product.h"
#include "app/UnsavedAtQuit.h"
#include "editors/CommSettingsDialog.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "shell/MainWindow.h"
#include "shell/NewConfigurationDialog.h"
#include "support/FakePrompts.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto kBoxLimit = std::chrono::seconds(10);

// Runs `shown` (which opens a dialog or a box and waits in it) with a quit request arriving
// while it waits, right after `meanwhile` (what the user did in the dialog). A box still open
// after kBoxLimit is closed by this guard, so that a fault fails the test instead of hanging it;
// the guard's word says whether it had to.
bool QuitWhileShown(
    MainWindow& window, const std::function<void()>& shown,
    const std::function<void()>& meanwhile = [] {}) {
    QTimer::singleShot(0, &window, [&window, &meanwhile] {
        meanwhile();
        window.CloseOnQuitRequest();
    });
    bool hung = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&hung] {
        hung = true;
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(kBoxLimit);
    shown();
    // The window closes as soon as control is back in its event loop.
    const bool closed = QTest::qWaitFor([&window] { return !window.isVisible(); }, 5000);
    return closed && !hung;
}

class QuitRequest : public ::testing::Test {
  protected:
    QuitRequest() { dir.Write("PROJECTS/P/ParGen.xml", ParGenXml()); }
    static std::string ParGenXml() { return project::ParGenToXml({}); }
    fs::path Note() const { return dir / kUnsavedAtQuitFile; }

    TempDir dir;
};

// A question open when the request comes ends as its No would, and nothing waits for a click: a
// second box, and the error of a Tessel.xml that cannot be written (here a folder stands in its
// place), are not shown. The next start tells what was not kept.
TEST_F(QuitRequest, EndsWhateverBoxIsOpenAndTellsTheNextStartWhatItCouldNotKeep) {
    fs::create_directory(dir / "Tessel.xml");
    {
        platform::QtPrompts boxes;
        MainWindow window(dir.path(), boxes);
        window.show();
        bool answer = true;
        const bool ended = QuitWhileShown(window, [&] {
            answer = boxes.Confirm(&window, QStringLiteral("Replace the file?"));
            boxes.Error(&window, QStringLiteral("a second box, after the request"));
        });
        EXPECT_TRUE(ended) << "a box waited for a click";
        EXPECT_FALSE(answer) << "a question ends as No";
        EXPECT_FALSE(window.isVisible());
    }
    ASSERT_TRUE(fs::is_regular_file(Note()));
    const std::optional<UnsavedAtQuit> note = TakeUnsavedAtQuit(dir.path());
    ASSERT_TRUE(note && note->settings);
    EXPECT_EQ(note->settings->file, platform::ShownPath(dir / "Tessel.xml"));
    EXPECT_FALSE(note->settings->reason.empty());
    WriteUnsavedAtQuit(dir.path(), *note);

    platform::FakePrompts prompts;
    MainWindow next(dir.path(), prompts);
    ASSERT_TRUE(QTest::qWaitFor([&prompts] { return !prompts.notices.empty(); }, 5000));
    const std::string told = prompts.notices.front().toStdString();
    EXPECT_EQ(told, UnsavedAtQuitText(*note, next.State().UiTexts));
    EXPECT_NE(told.find(platform::ShownPath(dir / "Tessel.xml")), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(Note())) << "told once";
}

// Values typed in Set Communication and not confirmed are dropped without the question Cancel
// would ask; ParGen.xml stays as it was, Tessel.xml is written, and the note names the dialog.
TEST_F(QuitRequest, DropsTheValuesOfAnOpenDialogAndSaysSo) {
    platform::FakePrompts prompts;
    MainWindow window(dir.path(), prompts);
    window.State().OpenConfiguration("P");
    window.show();
    CommSettingsDialog& dialog = window.ParGenDialog();
    int result = QDialog::Accepted;
    const bool ended = QuitWhileShown(
        window, [&] { result = dialog.exec(); },
        [&dialog] { dialog.findChild<QLineEdit*>(QStringLiteral("E_IP1"))->setText("10"); });
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(prompts.questions.empty()) << "nothing was asked";
    EXPECT_EQ(ReadFile(dir / "PROJECTS/P/ParGen.xml"), ParGenXml());
    EXPECT_NE(ReadFile(dir / "Tessel.xml").find("<projectname>P</projectname>"), std::string::npos);
    const std::optional<UnsavedAtQuit> note = TakeUnsavedAtQuit(dir.path());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->dialogs, std::vector<DroppedDialog>{DroppedDialog::CommunicationSettings});
    EXPECT_FALSE(note->settings);
}

// A configuration read from the device that the user was naming is not thrown away: it is kept
// in PROJECTS under a name of its own, and the note says which.
TEST_F(QuitRequest, KeepsAConfigurationReadFromTheDevice) {
    const fs::path read = dir / ".read-from-device-1";
    dir.Write(".read-from-device-1/ParGen.xml", ParGenXml());
    dir.Write(".read-from-device-1/sdo.xml", project::SdoToXml({}));
    platform::FakePrompts prompts;
    MainWindow window(dir.path(), prompts);
    window.show();
    EXPECT_TRUE(QuitWhileShown(window, [&] { window.OpenReadConfiguration(read); }));
    EXPECT_FALSE(fs::exists(read));
    EXPECT_EQ(ReadFile(dir / "PROJECTS/Read from device/ParGen.xml"), ParGenXml());
    const std::optional<UnsavedAtQuit> note = TakeUnsavedAtQuit(dir.path());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->keptReadConfiguration, "Read from device");
}

// Everything kept: no note, and the next start tells nothing.
TEST_F(QuitRequest, LeavesNoNoteWhenEverythingWasKept) {
    dir.Write(kUnsavedAtQuitFile, "<Unsaved><Dialog Name=\"SetAccess\"/></Unsaved>");
    {
        platform::FakePrompts prompts;
        MainWindow window(dir.path(), prompts);
        window.show();
        EXPECT_TRUE(QuitWhileShown(window, [] {}));
    }
    EXPECT_FALSE(fs::exists(Note()));
    EXPECT_TRUE(fs::is_regular_file(dir / "Tessel.xml"));
}

// The program itself, offscreen, with a folder where Tessel.xml should be: SIGTERM ends it
// (before, it waited for a click on the box that said Tessel.xml could not be written), and the
// note for the next start is there.
TEST_F(QuitRequest, SigtermEndsTheProgramWhenItsSettingsCannotBeWritten) {
    const fs::path program = dir / ConfiguratorName;
    fs::copy_file(fs::path(TESSEL_BIN_DIR) / ConfiguratorName, program);
    dir.Write("portable", "");
    fs::create_directory(dir / "Tessel.xml");
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    // The start makes MASTER after the stop requests are taken; from then on SIGTERM is heard.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(dir / "MASTER") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(dir / "MASTER")) << "the configurator did not start";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0) << "it did not end on SIGTERM";
    const std::optional<UnsavedAtQuit> note = TakeUnsavedAtQuit(dir.path());
    ASSERT_TRUE(note && note->settings);
    EXPECT_EQ(note->settings->file, platform::ShownPath(dir / "Tessel.xml"));
}

}  // namespace
}  // namespace tessel::testing
