// Every file the configurator writes, written while the disk refuses: into a folder without write
// permission, over a file without write permission, and onto a disk that fills up half-way
// through the file (a file-size limit, which holds for root too). Each drill runs the user's own
// action in the main window, in a child process as an ordinary user, and shows that the old file
// stays whole, that the user reads which file failed and why, and that the same action succeeds
// once the disk takes files again.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "device_update/EthernetUpdateDialog.h"
#include "drills/DrillChild.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "shell/MainWindow.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel::drills {
namespace {

namespace fs = std::filesystem;
using platform::Q;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

enum class DiskFault { ReadOnlyFolder, ReadOnlyFile, FullDisk };
const char* FaultName(DiskFault fault) {
    switch (fault) {
        case DiskFault::ReadOnlyFolder:
            return "IntoReadOnlyFolder";
        case DiskFault::ReadOnlyFile:
            return "OverReadOnlyFile";
        case DiskFault::FullDisk:
            return "OntoFullDisk";
    }
    return "";
}
void PrintTo(DiskFault fault, std::ostream* out) {
    *out << FaultName(fault);
}

// The file-size limit of a full disk: smaller than every file the configurator writes, so each
// write fails part-way through.
constexpr rlim_t kFullDiskBytes = 16;

// The program folder the window starts in: the configuration "Plant" open, every file that a
// drill replaces already there with content of its own.
struct Layout {
    fs::path root;
    fs::path App() const { return root / "app"; }
    fs::path Conf() const { return App() / "PROJECTS" / "Plant"; }
    fs::path Gsd() const { return root / "gsd"; }
};

void PrepareProgramFolder(const TempDir& dir) {
    const Layout at{dir.path()};
    dir.Write("home/.keep", "");
    dir.Write("app/Tessel.xml",
              "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
              "<lastipadd><ipaddress>10.1.1.1</ipaddress></lastipadd></Conf_Settings>");
    fs::create_directories(at.Conf() / "bin");
    project::ParGenFields fields;
    fields.Profi_NB_IN = "8";
    fields.Profi_NB_OUT = "8";
    project::WriteParGen(at.Conf() / "ParGen.xml", fields);
    project::SdoMap map;
    map.in = {{"1", "0", "1", "old row"}};
    project::WriteSdo(at.Conf() / "sdo.xml", map);
    dir.Write("app/PROJECTS/Plant/bin/bank.bin", "old image bytes");
    dir.Write("gsd/line4.gsd", "old GSD text");
    dir.Write("gsd/handover.pdf", "old report");
    dir.Write("app/Lanflash.xml", "<old/>");
    // What the Ethernet update needs before it writes its parameter file.
    fs::permissions(dir.Write("app/Lanflash", ""), fs::perms::owner_all);
    dir.Write("app/MASTER/sim4810K.sim", "firmware");
}

// The running configurator of one drill, inside the child process.
struct Session {
    explicit Session(const Layout& layout) : at(layout) {
        window = std::make_unique<MainWindow>(at.App(), prompts);
        window->SetProgramStarter([this](const QString& program, const QString&,
                                         platform::ProgramEnded) { started.push_back(program); });
        // A dialog that the action opens is noted and closed again at once, as a user would.
        modalCloser.setInterval(10);
        QObject::connect(&modalCloser, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogsOpened.push_back(modal->metaObject()->className());
                modal->reject();
            }
        });
        modalCloser.start();
    }

    void Click(const char* button) {
        window->findChild<QToolButton*>(button)->click();
        QCoreApplication::processEvents();
    }

    Layout at;
    platform::FakePrompts prompts;
    std::unique_ptr<MainWindow> window;
    QTimer modalCloser;
    std::vector<QString> started;
    std::vector<std::string> dialogsOpened;
};

struct Writer {
    const char* name;
    // The file written and the folder that refuses it.
    std::function<fs::path(const Layout&)> target;
    // Brings the window to the point where the user confirms (once, before the fault).
    std::function<void(Session&)> open;
    // The user's action that writes the file; run with the fault and again without it.
    std::function<void(Session&)> act;
    // What shows that the action went through once the disk took the file.
    std::function<void(Session&)> expectDone;
};

const Writer kWriters[] = {
    {"Settings", [](const Layout& at) { return at.App() / "Tessel.xml"; },
     [](Session& s) {
         s.window->State().LastIpAddress = "10.2.2.2";
         s.window->show();
     },
     [](Session& s) {
         s.window->show();
         s.window->close();
         EXPECT_FALSE(s.window->isVisible()) << "closing ends the program whatever the disk does";
     },
     [](Session& s) {
         EXPECT_NE(ReadFile(s.at.App() / "Tessel.xml").find("<ipaddress>10.2.2.2</ipaddress>"),
                   std::string::npos);
     }},
    {"CommunicationSettings", [](const Layout& at) { return at.Conf() / "ParGen.xml"; },
     [](Session& s) {
         ASSERT_TRUE(s.window->ParGenDialog().LoadFromFiles());
         s.window->ParGenDialog().findChild<QLineEdit*>("E_PORT")->setText("503");
     },
     [](Session& s) {
         CommSettingsDialog& dialog = s.window->ParGenDialog();
         dialog.setResult(QDialog::Rejected);
         dialog.SaveAndClose();
         // Refused or not, the user's value is still in its field.
         EXPECT_EQ(dialog.findChild<QLineEdit*>("E_PORT")->text(), "503");
     },
     [](Session& s) {
         EXPECT_EQ(s.window->ParGenDialog().result(), QDialog::Accepted);
         EXPECT_NE(ReadFile(s.at.Conf() / "ParGen.xml").find("<TCP_PORT>503</TCP_PORT>"),
                   std::string::npos);
     }},
    {"RegisterAccess", [](const Layout& at) { return at.Conf() / "sdo.xml"; },
     [](Session& s) {
         RegisterMapDialog& dialog = s.window->SetAccessDialog();
         ASSERT_TRUE(dialog.LoadFromFiles());
         const char* row[] = {"7", "1", "2", "pump"};
         for (int c = 0; c < 4; ++c)
             dialog.ASG_Read->setItem(1, c + 1, new QTableWidgetItem(row[c]));
     },
     [](Session& s) {
         RegisterMapDialog& dialog = s.window->SetAccessDialog();
         dialog.setResult(QDialog::Rejected);
         dialog.SaveAndClose();
         EXPECT_EQ(dialog.ASG_Read->item(1, 4)->text(), "pump");
     },
     [](Session& s) {
         EXPECT_EQ(s.window->SetAccessDialog().result(), QDialog::Accepted);
         EXPECT_NE(ReadFile(s.at.Conf() / "sdo.xml").find("Mnemonic=\"pump\""), std::string::npos);
     }},
    {"ConfigurationImage", [](const Layout& at) { return at.Conf() / "bin" / "bank.bin"; },
     [](Session&) {}, [](Session& s) { s.Click("Btn_CreateBin"); },
     [](Session& s) {
         // Generation 0: header, parameter record, two counts and the one row.
         EXPECT_EQ(ReadFile(s.at.Conf() / "bin" / "bank.bin").size(), 8u + 20u + 4u + 4u);
         EXPECT_EQ(s.dialogsOpened, std::vector<std::string>{"tessel::SerialUpdateDialog"});
     }},
    {"GsdFile", [](const Layout& at) { return at.Gsd() / "line4.gsd"; }, [](Session&) {},
     [](Session& s) {
         s.prompts.saveAnswers.push_back(Q(platform::PathToUtf8(s.at.Gsd() / "line4.gsd")));
         s.prompts.confirmAnswers.push_back(true);  // replace the file that is there
         s.Click("Btn_PROFIBUS_GSD");
     },
     [](Session& s) {
         EXPECT_NE(ReadFile(s.at.Gsd() / "line4.gsd").find("Vendor_Name"), std::string::npos);
     }},
    {"CommissioningReport", [](const Layout& at) { return at.Gsd() / "handover.pdf"; },
     [](Session&) {},
     [](Session& s) {
         s.prompts.saveAnswers.push_back(Q(platform::PathToUtf8(s.at.Gsd() / "handover.pdf")));
         s.prompts.confirmAnswers.push_back(true);  // replace the file that is there
         s.Click("Btn_Report");
     },
     [](Session& s) { EXPECT_TRUE(ReadFile(s.at.Gsd() / "handover.pdf").starts_with("%PDF-")); }},
    {"EthernetUpdaterParameters", [](const Layout& at) { return at.App() / "Lanflash.xml"; },
     [](Session&) {}, [](Session& s) { s.window->BootTcpDialog().StartUpdater(); },
     [](Session& s) {
         EXPECT_EQ(s.started.size(), 1u);
         EXPECT_NE(ReadFile(s.at.App() / "Lanflash.xml").find("<Lanflash>"), std::string::npos);
     }},
};

// Every file of a folder with its content, to see that nothing was added, removed or changed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? ReadFile(entry.path()) : "<folder>";
    }
    return files;
}

class Fault {
  public:
    Fault(DiskFault kind, fs::path target) : kind_(kind), target_(std::move(target)) {}
    void Apply() {
        if (kind_ == DiskFault::ReadOnlyFolder) {
            ASSERT_EQ(::chmod(target_.parent_path().c_str(), 0555), 0) << std::strerror(errno);
        } else if (kind_ == DiskFault::ReadOnlyFile) {
            ASSERT_EQ(::chmod(target_.c_str(), 0444), 0) << std::strerror(errno);
        } else {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
            rlimit lowered = saved_;
            lowered.rlim_cur = kFullDiskBytes;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        }
    }
    void Lift() {
        if (kind_ == DiskFault::ReadOnlyFolder) {
            ASSERT_EQ(::chmod(target_.parent_path().c_str(), 0755), 0) << std::strerror(errno);
        } else if (kind_ == DiskFault::ReadOnlyFile) {
            ASSERT_EQ(::chmod(target_.c_str(), 0644), 0) << std::strerror(errno);
        } else {
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved_), 0);
        }
    }
    // The reason that the message must carry.
    std::string Reason() const {
        if (kind_ == DiskFault::ReadOnlyFile) return "the file is read-only";
        return std::strerror(kind_ == DiskFault::ReadOnlyFolder ? EACCES : EFBIG);
    }

  private:
    DiskFault kind_;
    fs::path target_;
    rlimit saved_{};
};

void RunDrill(const Writer& writer, DiskFault kind, const Layout& at) {
    Session s(at);
    ASSERT_TRUE(s.window->State().Active.IsOpen());
    writer.open(s);
    const fs::path target = writer.target(at);
    const auto before = Snapshot(target.parent_path());
    Fault fault(kind, target);

    fault.Apply();
    writer.act(s);
    fault.Lift();

    ASSERT_EQ(s.prompts.errors.size(), 1u) << "one error box";
    const std::string message = platform::S(s.prompts.errors[0]);
    EXPECT_NE(message.find(platform::PathToUtf8(target)), std::string::npos) << message;
    EXPECT_NE(message.find(fault.Reason()), std::string::npos) << message;
    EXPECT_EQ(Snapshot(target.parent_path()), before) << "old file whole, nothing left behind";
    EXPECT_TRUE(s.started.empty()) << "the action ended at the failed write";
    EXPECT_TRUE(s.dialogsOpened.empty()) << "the action ended at the failed write";
    EXPECT_NE(s.window->ParGenDialog().result(), QDialog::Accepted) << "the dialog stays open";
    EXPECT_NE(s.window->SetAccessDialog().result(), QDialog::Accepted) << "the dialog stays open";

    s.prompts.errors.clear();
    writer.act(s);
    EXPECT_TRUE(s.prompts.errors.empty()) << platform::S(s.prompts.errors.front());
    EXPECT_NE(ReadFile(target), before.at(target.filename().string()));
    writer.expectDone(s);
}

class WriterDrill : public ::testing::TestWithParam<std::tuple<int, DiskFault>> {};

TEST_P(WriterDrill, OldFileStaysWholeAndTheUserIsTold) {
    const auto [index, kind] = GetParam();
    const Writer& writer = kWriters[index];
    TempDir dir;
    PrepareProgramFolder(dir);
    GiveToDrillUser(dir.path());
    const Layout at{dir.path()};
    const ChildResult child = RunInQtChild({.unprivileged = true, .home = dir / "home"},
                                           [&] { RunDrill(writer, kind, at); });
    MakeRemovable(dir.path());
    EXPECT_EQ(child.exitCode, 0) << child.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WriterDrill,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kWriters))),
                       ::testing::Values(DiskFault::ReadOnlyFolder, DiskFault::ReadOnlyFile,
                                         DiskFault::FullDisk)),
    [](const auto& info) {
        return std::string(kWriters[std::get<0>(info.param)].name) +
               FaultName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace tessel::drills
