/*
 * Drives a real main window over a temporary folder that plays the installation, and checks what
 * it shows, writes and refuses. Each test gives the window a fresh folder and a set of fake
 * prompts, which answer questions from queued lists and record the errors, notices and warnings.
 * Settings go in as a Tessel.xml written before the window is constructed, and come out by reading
 * that file after a close or a confirmed Options dialog. Modal dialogs block the call that shows
 * them, so a test queues a zero-delay timer first, and its lambda works inside the dialog's own
 * event loop and has to end it.
 */
#include "shell/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "device_update/EthernetUpdateDialog.h"
#include "device_update/SerialUpdateDialog.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "shell/AboutBox.h"
#include "shell/ApplicationSetup.h"
#include "shell/LiveDialog.h"
#include "shell/LiveTableModel.h"
#include "shell/NewConfigurationDialog.h"
#include "shell/OpenConfigurationDialog.h"
#include "shell/OptionsDialog.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

using platform::Q;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// Builds the built-in texts anew on each call, so expectations name a text by its number and not
// by its wording. The table is a temporary: a text needed beyond the expression has to be copied
// out, as `needs` is further down.
UiTextTable Defaults() {
    UiTextTable t;
    FillDefaultTexts(t);
    return t;
}

// The label has to exist, because the result of findChild is used unchecked. This function also
// hides the enumeration `Text` in this namespace: `Text::X` still finds the enumeration, but the
// bare type name has to be written `enum Text`.
QString Text(QWidget& w, const char* name) {
    return w.findChild<QLabel*>(name)->text();
}
// Gives null when no tool button has that object name, which is why the tests about a button's
// place assert the pointer first.
QToolButton* Button(QWidget& w, const char* name) {
    return w.findChild<QToolButton*>(name);
}

// Tessel.xml naming the configuration `name` as the one to open at start.
void ReopenAtStart(const TempDir& dir, const std::string& name) {
    // The name goes into the XML as it is, so it must not contain markup characters such as & or
    // <.
    dir.Write("Tessel.xml", "<Conf_Settings><lastproj><projectname>" + name +
                                "</projectname></lastproj></Conf_Settings>");
}

// Covers the start with nothing on disk: the constructor makes the folders and uses built-in
// values, while the settings file appears only when the window closes.
TEST(MainWindow, FirstStartInAnEmptyFolder) {
    TempDir dir;
    platform::FakePrompts prompts;
    {
        // The inner block destroys the window before the settings file is read, so the comparison
        // sees what is left after its whole life.
        MainWindow w(dir.path(), prompts);
        for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"}) {
            EXPECT_TRUE(std::filesystem::is_directory(dir / f)) << f;
        }
        // Texts 9 and 10 fill the two name lines while no configuration is open; with one open the
        // first line changes to text 11 and the second to the name.
        EXPECT_EQ(Text(w, "L_Name_Conf").toStdString(), Defaults()[9]);
        EXPECT_EQ(Text(w, "L_Name_Conf_L2").toStdString(), Defaults()[10]);
        EXPECT_FALSE(w.Timer_Update().isActive());
        EXPECT_EQ(w.State().LanguageName, "English");
        EXPECT_EQ(w.size(), QSize(694, 440));
        EXPECT_EQ(Button(w, "Btn_CreateBin")->geometry(), QRect(80, 288, 170, 36));
        EXPECT_EQ(Button(w, "Btn_Open")->pos(), QPoint(258, 112));
        // The window is never shown here, so isVisible() would be false for every child.
        // isVisibleTo asks whether the label would appear if the window did.
        EXPECT_FALSE(w.findChild<QLabel*>("L_Step_6")->isVisibleTo(&w));
        // Checked before close(), to pin that starting alone writes no settings.
        EXPECT_FALSE(std::filesystem::exists(dir / "Tessel.xml"));
        w.close();
    }
    // Compares the whole file, so the order of the elements and each default value are part of the
    // expectation; a new setting has to be added here as well.
    EXPECT_EQ(ReadFile(dir / "Tessel.xml"),
              "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
              "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
              "<lastlang><language>English</language></lastlang>"
              "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
              "<enable_jump_field_tables>0</enable_jump_field_tables>"
              "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    EXPECT_TRUE(prompts.errors.empty());
}

// The same saved name is tried twice in one folder, first without and then with its project
// folder, so the folder alone makes the difference.
TEST(MainWindow, RestoresTheSavedConfigurationOnlyWhenItsFolderExists) {
    TempDir dir;
    ReopenAtStart(dir, "Line 4");
    platform::FakePrompts prompts;
    {
        MainWindow w(dir.path(), prompts);
        EXPECT_FALSE(w.State().Active.IsOpen());
        EXPECT_EQ(Text(w, "L_Name_Conf").toStdString(), Defaults()[9]);
        // The second window reads the file that this close writes. If closing with nothing open
        // dropped the name, the restore below would find nothing to open.
        w.close();  // the name is written back unchanged
    }
    std::filesystem::create_directories(dir / "PROJECTS" / "Line 4");
    MainWindow w(dir.path(), prompts);
    EXPECT_EQ(w.State().Active.Folder(), dir / "PROJECTS" / "Line 4");
    // Only the folder was created, so the path is derived from the folder and does not depend on
    // ParGen.xml existing.
    EXPECT_EQ(w.State().Active.ParGenPath(), dir / "PROJECTS" / "Line 4" / "ParGen.xml");
    EXPECT_EQ(Text(w, "L_Name_Conf").toStdString(), Defaults()[11]);
    EXPECT_EQ(Text(w, "L_Name_Conf_L2"), "Line 4");
}

// Goes through the flag pairs as they stand in Tessel.xml; the timer is looked at right after
// construction, before any check has run.
TEST(MainWindow, UpdateTimerRunsOnlyWithBothFlags) {
    // The last case pins the spelling: "true" does not count as on, only "1" does.
    const struct {
        const char* internet;
        const char* update;
        bool active;
    } cases[] = {{"1", "1", true}, {"1", "0", false}, {"0", "1", false}, {"true", "1", false}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("Tessel.xml", std::string("<Conf_Settings><lastinternet><enable_internet>") +
                                    c.internet + "</enable_internet><enable_update>" + c.update +
                                    "</enable_update></lastinternet></Conf_Settings>");
        platform::FakePrompts prompts;
        MainWindow w(dir.path(), prompts);
        EXPECT_EQ(w.Timer_Update().isActive(), c.active) << c.internet << c.update;
        if (c.active) {
            // The first wait after a start is 60000 ms, one minute; once a check has run the
            // interval becomes 7200000 ms.
            EXPECT_EQ(w.Timer_Update().interval(), 60000);
        }
    }
}

// Presses each step that needs a configuration while none is open, and expects one error box and
// no other effect.
TEST(MainWindow, ConfigurationStepsNeedAnOpenConfiguration) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    for (const char* name :
         {"Btn_Prm_Gen", "Btn_Set_Access", "Btn_PROFIBUS_GSD", "Btn_Report", "Btn_Live"}) {
        // Emptied for each button, so that the count of one below belongs to this button alone.
        prompts.errors.clear();
        w.RunStepButton(Button(w, name));
        ASSERT_EQ(prompts.errors.size(), 1u) << name;
        // The system's words, then what to do about it.
        EXPECT_EQ(prompts.errors[0].toStdString(),
                  Defaults()[18] + "\n" + Defaults()[TextNumber(Text::OpenConfigurationFirst)]);
    }
    // A path put together from an empty configuration name would end up directly under PROJECTS,
    // so this folder would betray a step that went on regardless.
    EXPECT_FALSE(std::filesystem::exists(dir / "PROJECTS" / "bin"));
    EXPECT_TRUE(prompts.lastSaveFilter.isEmpty());  // no file dialog was shown
}

// While no configuration is open, the tool tips of the steps that need one say so, in the
// language in use; once one is open they are the plain hints again.
TEST(MainWindow, StepsThatNeedAConfigurationSaySoInTheirToolTips) {
    TempDir dir;
    std::filesystem::create_directories(dir / "PROJECTS" / "P");
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    // A copy, since the table it is taken from is gone at the end of this statement.
    const std::string needs = Defaults()[TextNumber(Text::NeedsOpenConfigurationHint)];
    // `enum Text` is needed because the helper function Text above hides the plain type name.
    const std::pair<const char*, enum Text> steps[] = {
        {"Btn_Prm_Gen", Text::SetCommunicationHint},
        {"Btn_Set_Access", Text::SetAccessHint},
        {"Btn_PROFIBUS_GSD", Text::GsdHint},
        {"Btn_Report", Text::ReportHint},
        {"Btn_Live", Text::LiveHint},
    };
    for (const auto& [name, hint] : steps) {
        EXPECT_EQ(Button(w, name)->toolTip().toStdString(),
                  Defaults()[TextNumber(hint)] + "\n" + needs)
            << name;
    }
    // New, Open, Update Device (which reads a device then) and the tools work without one.
    for (const char* name : {"Btn_New", "Btn_Open", "Btn_CreateBin", "Btn_Opz", "Btn_Info"})
        EXPECT_FALSE(Button(w, name)->toolTip().contains(QString::fromStdString(needs))) << name;
    // Changes the state directly, without the Open dialog, so ApplyTexts has to be called before
    // the tool tips are compared again.
    w.State().OpenConfiguration("P");
    w.ApplyTexts();
    for (const auto& [name, hint] : steps)
        EXPECT_EQ(Button(w, name)->toolTip().toStdString(), Defaults()[TextNumber(hint)]) << name;
}

// A configuration whose ParGen.xml or sdo.xml cannot be used is named once as it opens, at start
// and by Open, with the way out; one whose files are fine says nothing.
TEST(MainWindow, UnreadableProjectFilesAreNamedOnceWhenTheConfigurationOpens) {
    TempDir dir;
    // Both elements are left open, which makes the file not well-formed, the reason looked for in
    // the notice.
    dir.Write("PROJECTS/Line 4/ParGen.xml", "<GeneralParameter><TCP_IP_1>");
    // Well-formed, but without ProfiBUS_OUT; the notice is expected to name the absent element.
    dir.Write("PROJECTS/Line 5/sdo.xml", "<COBID><ProfiBUS_IN/></COBID>");
    std::filesystem::create_directories(dir / "PROJECTS" / "Line 6");
    ReopenAtStart(dir, "Line 4");
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    // Lets queued work run before the count, so a notice posted for after the constructor is
    // included, and so would be a second one.
    QApplication::processEvents();
    ASSERT_EQ(prompts.notices.size(), 1u);
    const std::string atStart = prompts.notices[0].toStdString();
    EXPECT_NE(atStart.find("ParGen.xml"), std::string::npos) << atStart;
    EXPECT_NE(atStart.find("not well-formed"), std::string::npos) << atStart;
    EXPECT_TRUE(atStart.ends_with(Defaults()[TextNumber(Text::ParGenWayOut)])) << atStart;

    // Fetched before the loop because the timer needs the dialog as its context object and the
    // lambda works on its children.
    OpenConfigurationDialog& open = w.OpenConfDialog();
    for (const char* name : {"Line 5", "Line 6"}) {
        // Has to be queued before the button runs: RunStepButton does not return until the dialog
        // closes, so only the dialog's event loop can reach this lambda. Clicking OK ends that
        // loop.
        QTimer::singleShot(0, &open, [&open, name] {
            auto* list = open.findChild<QListWidget*>("ListBox1");
            list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
            open.findChild<QPushButton*>("Btn_OK")->click();
        });
        w.RunStepButton(Button(w, "Btn_Open"));
    }
    ASSERT_EQ(prompts.notices.size(), 2u);  // Line 6 is fine: nothing said
    const std::string opened = prompts.notices[1].toStdString();
    EXPECT_NE(opened.find("ProfiBUS_OUT"), std::string::npos) << opened;
    EXPECT_TRUE(opened.ends_with(Defaults()[TextNumber(Text::SdoWayOut)])) << opened;
    EXPECT_TRUE(prompts.errors.empty());
}

// Update Device with no configuration open: nothing to update, but a device to read a lost
// configuration from. The serial dialog offers its port and the read, and nothing else.
TEST(MainWindow, UpdateDeviceWithoutAConfigurationOffersOnlyTheRead) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    SerialUpdateDialog& serial = w.BootSerDialog();
    // Set only inside the lambda, so the check after the step proves that the dialog was really on
    // screen when its buttons were examined.
    bool shown = false;
    QTimer::singleShot(0, &serial, [&] {
        shown = serial.isVisible();
        EXPECT_TRUE(serial.findChild<QPushButton*>("Btn_Read")->isVisible());
        EXPECT_FALSE(serial.findChild<QPushButton*>("Btn_Next")->isVisible());
        EXPECT_TRUE(serial.findChild<QPushButton*>("Btn_Cancel")->isVisible());
        // Ends the modal loop; without it the RunStepButton call below would not return.
        serial.done(QDialog::Rejected);
    });
    w.RunStepButton(Button(w, "Btn_CreateBin"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_FALSE(w.State().Active.IsOpen());
    // With a configuration open, page 1 leads on to the update again.
    std::filesystem::create_directories(dir / "PROJECTS" / "P" / "bin");
    // Default fields and a map without rows: both files can be read, but the empty map still
    // leaves the configuration check something to warn about.
    dir.Write("PROJECTS/P/ParGen.xml", project::ParGenToXml({}));
    dir.Write("PROJECTS/P/sdo.xml", "<COBID><ProfiBUS_IN/><ProfiBUS_OUT/></COBID>");
    w.State().OpenConfiguration("P");
    QTimer::singleShot(0, &serial, [&] {
        EXPECT_TRUE(serial.findChild<QPushButton*>("Btn_Next")->isVisible());
        EXPECT_TRUE(serial.findChild<QPushButton*>("Btn_Read")->isVisible());
        serial.done(QDialog::Rejected);
    });
    // Answers that warning with Continue; with no answer queued the step would be cancelled and
    // the serial dialog would not appear.
    prompts.proceedAnswers = {true};
    w.RunStepButton(Button(w, "Btn_CreateBin"));
}

// Checks the button's place relative to its neighbour, then a whole report run through a real
// click with the file dialog answered in advance.
TEST(MainWindow, ReportButtonBesideOptionsWritesTheReportOfTheOpenConfiguration) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    QToolButton* report = Button(w, "Btn_Report");
    ASSERT_NE(report, nullptr);
    // Compared with the neighbour and not with fixed coordinates, so the row can move as a whole;
    // 54 pixels is the step from one button to the next.
    EXPECT_EQ(report->pos(), Button(w, "Btn_Opz")->pos() + QPoint(54, 0));
    // Only the start is compared, because with no configuration open a second line follows the
    // hint.
    EXPECT_TRUE(report->toolTip().startsWith(QString::fromStdString(Defaults()[Text::ReportHint])));

    std::filesystem::create_directories(dir / "PROJECTS" / "P");
    w.State().OpenConfiguration("P");
    // The answer has no suffix, while the file read below is "P report.pdf": the step adds .pdf to
    // a bare name.
    prompts.saveAnswers.push_back(QString::fromStdString((dir / "P report").string()));
    report->click();
    EXPECT_TRUE(prompts.errors.empty());
    // "%PDF-" opens every PDF file, so this tells a real document from an empty or wrongly typed
    // one without depending on its contents.
    EXPECT_TRUE(ReadFile(dir / "P report.pdf").starts_with("%PDF-"));
}

// Checks the button's place between Report and Close, then that the live view takes its rows from
// the open configuration's sdo.xml.
TEST(MainWindow, LiveButtonBesideReportOpensTheLiveViewOfTheOpenConfiguration) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    QToolButton* live = Button(w, "Btn_Live");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->pos(), Button(w, "Btn_Report")->pos() + QPoint(54, 0));
    EXPECT_EQ(Button(w, "Btn_Close")->pos(), live->pos() + QPoint(54, 0));
    EXPECT_TRUE(live->toolTip().startsWith(QString::fromStdString(Defaults()[Text::LiveHint])));

    project::SdoMap map;
    // One input row in the map should give one row in the read table, which is the count expected
    // below.
    map.in = {{"7", "0", "1", "Speed"}};
    std::filesystem::create_directories(dir / "PROJECTS" / "P");
    project::WriteSdo(dir / "PROJECTS" / "P" / "sdo.xml", map);
    w.State().OpenConfiguration("P");
    // Starts at -1, a count no table can have, so a lambda that did not run cannot pass for an
    // empty table.
    int rows = -1;
    QTimer::singleShot(0, [&] {
        rows = w.LiveView().ReadTable().rowCount();
        // Closing the view has to stop its polling as well, which the last check of this test
        // confirms.
        w.LiveView().reject();
    });
    live->click();
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_FALSE(w.LiveView().IsPolling());
}

// A save tells the file it wrote under the steps, in the language in use; a cancelled one tells
// nothing.
TEST(MainWindow, SavesTellTheFileTheyWrote) {
    TempDir dir;
    const auto shipped = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets" / "LANGUAGE";
    // Only Italiano is copied in, so the window starts with the built-in English and the switch at
    // the end has a language to load.
    dir.Write("LANGUAGE/Italiano.lng", ReadFile(shipped / "Italiano.lng"));
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    // The note is tested with isVisible(), which is true only when the window itself is on screen
    // too.
    w.show();
    auto* note = w.findChild<QLabel*>("L_Saved");
    std::filesystem::create_directories(dir / "PROJECTS" / "P");
    w.State().OpenConfiguration("P");
    dir.Write("PROJECTS/P/ParGen.xml",
              "<GeneralParameter><Profi_NB_IN>4</Profi_NB_IN>"
              "<Profi_NB_OUT>2</Profi_NB_OUT></GeneralParameter>");

    // The fake's list of file names is empty at this point, which counts as a cancelled file
    // dialog.
    QTest::keyClick(Button(w, "Btn_Report"), Qt::Key_Space);  // no answer: cancelled
    EXPECT_FALSE(note->isVisible());

    // Pairs what the dialog answers with the file that results. A bare name gets the suffix of its
    // step, .pdf or .gsd, while "P report.html" keeps its own and selects that format.
    const struct {
        const char* button;
        std::string answer, written;
    } saves[] = {
        {"Btn_Report", "P report", "P report.pdf"},
        {"Btn_Report", "P report.html", "P report.html"},
        {"Btn_PROFIBUS_GSD", "P", "P.gsd"},
    };
    // A long path is shortened in the middle on the line, whole in its tool tip.
    const auto said = [note] {
        // The tool tip is filled only when the line was shortened, so this gives the full sentence
        // in both cases, however long the temporary path is.
        return (note->toolTip().isEmpty() ? note->text() : note->toolTip()).toStdString();
    };
    // The file dialog answers with forward slashes on Windows too; the line shows the system's.
    for (const auto& s : saves) {
        prompts.saveAnswers.push_back(
            QDir::fromNativeSeparators(Q(platform::PathToUtf8(dir / s.answer))));
        QTest::keyClick(Button(w, s.button), Qt::Key_Space);
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].toStdString();
        EXPECT_TRUE(note->isVisible()) << s.written;
        EXPECT_EQ(said(), "File saved: " + platform::ShownPath(dir / s.written));
    }
    // The note is still showing the last save, P.gsd, and has to be composed again from the new
    // language's text and the same path.
    w.SwitchLanguage("Italiano");
    EXPECT_EQ(said(), "File salvato: " + platform::ShownPath(dir / "P.gsd"));
}

// A language chosen in Options re-captions the main window at once, the lines it composes from
// texts (the open configuration, the new-version link) included, and so the About box.
TEST(MainWindow, LanguageChosenInOptionsRecaptionsEveryComposedLine) {
    TempDir dir;
    const auto shipped = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets" / "LANGUAGE";
    for (const char* language : {"Deutsch", "Italiano"})
        dir.Write(std::string("LANGUAGE/") + language + ".lng",
                  ReadFile(shipped / (std::string(language) + ".lng")));
    std::filesystem::create_directories(dir / "PROJECTS" / "Line 4");
    ReopenAtStart(dir, "Line 4");
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    // Answers the version query without a network; 9.999 is high enough to count as newer, so the
    // link line gets composed.
    w.SetHttpGet([](const std::string&) { return std::optional<std::string>("VER. 9.999"); });
    w.show();
    // Calls the timer's handler directly, which saves waiting out the first minute.
    w.OnVersionCheckTimer();
    // The handler starts the timer again for the next check; stopping it keeps a later check from
    // coming in while the dialogs run.
    w.Timer_Update().stop();
    auto* link = w.findChild<QLabel*>("LL_Update");
    ASSERT_TRUE(link->isVisible());

    // The slots follow the language files present: with two files Italiano is the second, while
    // the next test adds English and finds it third. Italiano comes first so that both rounds
    // really change the language.
    for (const auto& [slot, language] : {std::pair{"L_L2", "Italiano"}, {"L_L1", "Deutsch"}}) {
        UiTextTable expected;
        std::string name = language;
        // Loads the expected texts straight from the language file, so the check does not rely on
        // the table that the window holds.
        LoadLanguage(expected, dir / "LANGUAGE", name);
        OptionsDialog& options = w.SoftOptionsDialog();
        // Says Yes to the question that choosing another language brings up.
        prompts.confirmAnswers = {true};
        // `slot = slot` makes an ordinary variable of the structured binding, which a lambda could
        // not capture by name before C++20.
        QTimer::singleShot(0, &options, [&options, slot = slot] {
            QTest::mouseClick(options.findChild<QLabel*>(slot), Qt::LeftButton);
            QTest::keyClick(&options, Qt::Key_Return);  // OK
        });
        QTest::mouseClick(Button(w, "Btn_Opz"), Qt::LeftButton);

        EXPECT_EQ(Text(w, "L_Step_1").toStdString(), expected[1]) << language;
        EXPECT_EQ(Text(w, "L_Name_Conf").toStdString(), expected[11]) << language;
        EXPECT_EQ(Text(w, "L_Name_Conf_L2"), "Line 4");
        // The text sits inside an HTML link, so it is searched for and not compared as a whole.
        EXPECT_TRUE(link->text().contains(QString::fromStdString(expected[19]))) << language;
        EXPECT_EQ(w.AboutDialog().windowTitle().toStdString(), expected[456]) << language;
    }
}

// A language chosen in Options and then cancelled is taken back everywhere: the screen, the next
// showing of Options, its next question and the settings file all name the language of before.
TEST(MainWindow, CancelledLanguageChoiceLeavesNoSplitState) {
    TempDir dir;
    const auto shipped = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets" / "LANGUAGE";
    for (const char* language : {"Deutsch", "English", "Italiano"})
        dir.Write(std::string("LANGUAGE/") + language + ".lng",
                  ReadFile(shipped / (std::string(language) + ".lng")));
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    w.show();
    OptionsDialog& options = w.SoftOptionsDialog();
    // Answers two questions in order: Yes to Italiano in the first showing, No to Deutsch in the
    // second.
    prompts.confirmAnswers = {true, false};
    QString selectedOnReturn;
    // Italiano is confirmed in its question, but Escape then cancels the dialog, and that has to
    // undo a choice already accepted.
    QTimer::singleShot(0, &options, [&options] {
        QTest::mouseClick(options.findChild<QLabel*>("L_L3"), Qt::LeftButton);  // Italiano
        QTest::keyClick(&options, Qt::Key_Escape);
    });
    QTest::mouseClick(Button(w, "Btn_Opz"), Qt::LeftButton);
    EXPECT_EQ(Text(w, "L_Step_1").toStdString(), "Step 1");
    EXPECT_EQ(w.AboutDialog().windowTitle().toStdString(), "About...");

    QTimer::singleShot(0, &options, [&options, &selectedOnReturn] {
        // Read at the beginning of the second showing, before anything is clicked, so it shows
        // what the cancelled first showing left behind.
        selectedOnReturn = options.findChild<QLabel*>("L_Sel_Lang")->text();
        QTest::mouseClick(options.findChild<QLabel*>("L_L1"), Qt::LeftButton);  // Deutsch: No
        QTest::keyClick(&options, Qt::Key_Escape);
    });
    QTest::mouseClick(Button(w, "Btn_Opz"), Qt::LeftButton);
    EXPECT_EQ(selectedOnReturn.toStdString(), "Selected Language : English");
    ASSERT_EQ(prompts.questions.size(), 2u);
    // The question names the current language, so a leftover Italiano would show here as "from
    // Italiano".
    EXPECT_EQ(prompts.questions[1].toStdString(),
              "Do you want to change the Language from English to Deutsch?");
    // Closing writes the settings, so the file is read only after it.
    w.close();
    EXPECT_NE(ReadFile(dir / "Tessel.xml").find("<language>English</language>"), std::string::npos);
}

// The setting to jump to the next field on Enter reaches both editors each time they open.
TEST(MainWindow, JumpOnEnterSettingReachesTheEditors) {
    TempDir dir;
    std::filesystem::create_directories(dir / "PROJECTS" / "Line 4");
    dir.Write("Tessel.xml",
              "<Conf_Settings><lastproj><projectname>Line 4</projectname></lastproj>"
              "<lastinternet><enable_jump_field_tables>1</enable_jump_field_tables>"
              "</lastinternet></Conf_Settings>");
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    ASSERT_TRUE(w.State().JumpFieldOnEnter);
    // Stays null if the lambda does not run, and so cannot be mistaken for the field E_IP2.
    QWidget* moved = nullptr;
    CommSettingsDialog& parGen = w.ParGenDialog();
    QTimer::singleShot(0, &parGen, [&] {
        auto* ip1 = parGen.findChild<QLineEdit*>("E_IP1");
        ip1->setFocus();
        QTest::keyClick(ip1, Qt::Key_Return);
        // Read before reject(), while the dialog is still open. It is the dialog's own focus
        // child, so it does not depend on which window the system treats as active.
        moved = parGen.focusWidget();
        parGen.reject();
    });
    QTest::mouseClick(Button(w, "Btn_Prm_Gen"), Qt::LeftButton);
    EXPECT_EQ(moved, parGen.findChild<QLineEdit*>("E_IP2"));

    int column = -1;
    RegisterMapDialog& access = w.SetAccessDialog();
    QTimer::singleShot(0, &access, [&] {
        // Return in row 0, column 1 should move the cursor to column 2 of the same row; `column`
        // starts at -1 to show that the lambda ran.
        access.ASG_Write->setCurrentCell(0, 1);
        QTest::keyClick(access.ASG_Write, Qt::Key_Return);
        column = access.ASG_Write->currentColumn();
        access.reject();
    });
    QTest::mouseClick(Button(w, "Btn_Set_Access"), Qt::LeftButton);
    EXPECT_EQ(column, 2);
}

// Closes the modal dialog that the next showing opens, as soon as it runs: a dialog shown any
// other way is not found.
void CloseNextDialog() {
    // Looks the dialog up only when the timer fires, so the test need not fetch it through an
    // accessor beforehand, which would make it too early for the tests that count dialogs.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

// The main window starts without any dialog. Each is made on its first showing and kept; a
// change of language re-captions the dialogs made so far, and one made later takes the language
// in use.
TEST(MainWindow, DialogsAreMadeWhenFirstShownAndKept) {
    TempDir dir;
    // Each line carries a text number and its text; 25 is the title of the New dialog and 456 that
    // of the About box, the two captions compared below.
    dir.Write("LANGUAGE/Test.lng", "STR25 =Neu Test\nSTR456 =Info Test\n");
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    EXPECT_EQ(w.DialogsMade(), 0);
    EXPECT_TRUE(w.findChildren<QDialog*>().isEmpty());

    CloseNextDialog();
    w.RunStepButton(Button(w, "Btn_Info"));
    // Found by object name, because AboutDialog() would itself make the box if the button had not.
    auto* about = w.findChild<QDialog*>("AboutBox");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(w.DialogsMade(), 1);
    EXPECT_EQ(about->windowTitle().toStdString(), Defaults()[456]);

    w.SwitchLanguage("Test");
    EXPECT_EQ(about->windowTitle(), "Info Test");
    // Still one: a change of language re-captions what exists and must not make the other dialogs
    // for the purpose.
    EXPECT_EQ(w.DialogsMade(), 1);
    CloseNextDialog();
    w.RunStepButton(Button(w, "Btn_New"));
    auto* created = w.findChild<QDialog*>("FNew_Project");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->windowTitle(), "Neu Test");
    EXPECT_EQ(created->parentWidget(), &w);

    CloseNextDialog();
    w.RunStepButton(Button(w, "Btn_Info"));
    // The same pointer and an unchanged count of two show that the second showing reused the box.
    EXPECT_EQ(w.findChild<QDialog*>("AboutBox"), about);
    EXPECT_EQ(w.DialogsMade(), 2);
}

// What Options hands back on OK becomes the settings, switches the periodic check and is saved.
TEST(MainWindow, ConfirmedOptionsAreAppliedSavedAndSwitchTheCheck) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    OptionsDialog& options = w.SoftOptionsDialog();
    // Runs inside the Options dialog: ticks both flags, since the timer needs both, and leaves
    // through OK.
    QTimer::singleShot(0, &options, [&options] {
        options.findChild<QCheckBox*>("CB_En_Con")->setChecked(true);
        options.findChild<QCheckBox*>("CB_Update")->setChecked(true);
        options.findChild<QPushButton*>("Btn_OK")->click();
    });
    w.RunStepButton(Button(w, "Btn_Opz"));

    EXPECT_TRUE(w.State().InternetEnabled);
    EXPECT_TRUE(w.State().UpdateCheckEnabled);
    EXPECT_TRUE(w.Timer_Update().isActive());
    EXPECT_EQ(w.Timer_Update().interval(), 60000);
    // The window is still open here, so this pins that OK saves at once and does not wait for the
    // close.
    EXPECT_NE(ReadFile(dir / "Tessel.xml")
                  .find("<enable_internet>1</enable_internet><enable_update>1</enable_update>"),
              std::string::npos);
    EXPECT_TRUE(prompts.errors.empty());
}

// Runs the check by hand with a series of replies and watches the link and the timer after each.
TEST(MainWindow, PeriodicCheckShowsTheLinkOnlyWhileANewerVersionIsReported) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    std::optional<std::string> answer;
    std::string asked;
    // Captures by reference, so the loop changes the reply by assigning to `answer`, and `asked`
    // keeps the address of the latest request.
    w.SetHttpGet([&](const std::string& url) {
        asked = url;
        return answer;
    });
    auto* link = w.findChild<QLabel*>("LL_Update");
    // 2.006 counts as newer and 2.005 does not; "2.010" is accepted without the "VER." prefix. The
    // last step gives no reply while the link is showing, and has to hide it.
    const struct {
        std::optional<std::string> answer;
        bool shown;
    } steps[] = {
        {"VER. 2.006", true}, {"VER. 2.005", false}, {"2.010", true}, {std::nullopt, false}};
    for (const auto& step : steps) {
        answer = step.answer;
        w.OnVersionCheckTimer();
        EXPECT_EQ(link->isVisibleTo(&w), step.shown) << answer.value_or("(no answer)");
        EXPECT_TRUE(w.Timer_Update().isActive());
        // 7200000 ms is two hours. The same wait follows each outcome, a missing reply included,
        // so a failed check does not end the checking.
        EXPECT_EQ(w.Timer_Update().interval(), 7200000);
    }
    EXPECT_EQ(asked, "http://www.norvane.example/home/download/GetversionSW.asp?nomesw=CX4810");
    // The last step of the loop hid the link, so a newer version is reported again before its text
    // is compared.
    answer = "VER. 2.006";
    w.OnVersionCheckTimer();
    EXPECT_EQ(link->text(),
              "<a href=\"http://www.norvane.example/Home/download/download.asp#GX4810M\">"
              "New Version Available. Click Here for more Details</a>");
    // Switching the check off stops the timer; on again starts a new wait.
    w.SetUpdateTimer(false);
    EXPECT_FALSE(w.Timer_Update().isActive());
    w.SetUpdateTimer(true);
    EXPECT_TRUE(w.Timer_Update().isActive());
}

// Update Device checks the configuration before it compiles: errors stop it with one box,
// warnings ask with Continue and Cancel (Cancel the default).
TEST(MainWindow, UpdateDeviceChecksTheConfigurationFirst) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    std::filesystem::create_directories(dir / "PROJECTS" / "P" / "bin");
    w.State().OpenConfiguration("P");
    const auto bank = dir / "PROJECTS" / "P" / "bin" / "bank.bin";
    // Counts how often the serial dialog was really on screen, which is how the test tells a step
    // that went ahead from one that was stopped.
    int serialShowings = 0;
    const auto clickUpdate = [&] {
        QTimer::singleShot(0, &w.BootSerDialog(), [&] {
            // When the check stops the step, no event loop runs and this timer stays queued. It
            // fires at the next processEvents(), finds the dialog hidden and must not count a
            // showing then.
            if (!w.BootSerDialog().isVisible()) return;
            ++serialShowings;
            w.BootSerDialog().done(QDialog::Rejected);
        });
        w.RunStepButton(Button(w, "Btn_CreateBin"));
    };

    // A brand-new configuration: no ParGen.xml, no map. Cancel, the default, starts nothing.
    clickUpdate();
    ASSERT_EQ(prompts.warnings.size(), 1u);
    // The three escaped bytes are the UTF-8 form of the bullet character that starts each finding.
    EXPECT_EQ(prompts.warnings[0].toStdString(),
              "The configuration check found warnings:\n"
              "\n\xE2\x80\xA2 No ParGen.xml: the device would get the generation-0 defaults"
              "\n\xE2\x80\xA2 The register map is empty");
    EXPECT_FALSE(std::filesystem::exists(bank));
    QApplication::processEvents();  // no showing that the timer would find
    EXPECT_EQ(serialShowings, 0);

    // Continue: the generation-0 image of the defaults, then the serial dialog.
    prompts.proceedAnswers = {true};
    clickUpdate();
    // With no ParGen.xml and no map the image is 8 bytes; the run that finds nothing further down,
    // with both files in place, gives 36.
    EXPECT_EQ(ReadFile(bank).size(), 8u);
    EXPECT_EQ(serialShowings, 1);

    // An error: one box, nothing compiled, no question.
    std::filesystem::remove(bank);
    dir.Write("PROJECTS/P/ParGen.xml",
              "<GeneralParameter><TCP_PORT>10000</TCP_PORT></GeneralParameter>");
    // One valid row keeps the empty-map warning out, so the port is the only finding.
    dir.Write("PROJECTS/P/sdo.xml",
              "<COBID><ProfiBUS_IN><row Address=\"1\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\"/>"
              "</ProfiBUS_IN><ProfiBUS_OUT/></COBID>");
    // Emptied so that the later check proves that the error run asked no question of its own.
    prompts.warnings.clear();
    // Continue is on offer but must not be used: an error leaves nothing to choose.
    prompts.proceedAnswers = {true};
    clickUpdate();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].toStdString(),
              "The configuration check found errors; nothing was started:\n"
              "\n\xE2\x80\xA2 Error Modbus TCP Slave!! PORT must be between 0 and 65535 and "
              "different to 10000 (value \"10000\")");
    EXPECT_TRUE(prompts.warnings.empty());
    EXPECT_FALSE(std::filesystem::exists(bank));
    QApplication::processEvents();
    EXPECT_EQ(serialShowings, 1);

    // Nothing found: no box at all.
    dir.Write("PROJECTS/P/ParGen.xml", project::ParGenToXml(project::ParGenFields{}));
    prompts.errors.clear();
    // sdo.xml is still the one from the error case; only ParGen.xml was replaced, this time by
    // default fields, so its row and the defaults together give no finding.
    clickUpdate();
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.warnings.empty());
    EXPECT_EQ(serialShowings, 2);
    EXPECT_EQ(ReadFile(bank).size(), 36u);

    // The byte count itself as a byte address: accepted by Set Access, but not exchanged.
    project::ParGenFields counts;
    // Byte addresses start at 0, so a count of 2 covers bytes 0 and 1. The row below has its high
    // part in byte 1, inside, and its low part in byte 2, just outside.
    counts.Profi_NB_IN = "2";
    dir.Write("PROJECTS/P/ParGen.xml", project::ParGenToXml(counts));
    dir.Write("PROJECTS/P/sdo.xml",
              "<COBID><ProfiBUS_IN><row Address=\"1\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\"/>"
              "</ProfiBUS_IN><ProfiBUS_OUT/></COBID>");
    // The Continue queued for the error case was not used up, and would otherwise answer the
    // question that comes now.
    prompts.proceedAnswers.clear();  // Cancel
    clickUpdate();
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_EQ(prompts.warnings[0].toStdString(),
              "The configuration check found warnings:\n"
              "\n\xE2\x80\xA2 Modbus Read: PROFIBUS byte 2 (row 1 low) lies outside the 2 input "
              "bytes that the master exchanges");
    // Still two, as in the run before: Cancel kept the serial dialog from opening.
    EXPECT_EQ(serialShowings, 2);
}

// The host is read from Maker.xml in the program folder, which has to be in place before the
// window is constructed.
TEST(MainWindow, WebAddressShowsTheHostFromMakerXml) {
    TempDir dir;
    dir.Write("Maker.xml", "<Maker><WebHost>gateways.maker.example</WebHost></Maker>");
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    EXPECT_EQ(Text(w, "L_Norvane"), "gateways.maker.example");
}

// The window system adds the application's display name to every title when there is one; the
// program sets none, so each title is its caption alone.
TEST(MainWindow, WindowTitlesAreTheCaptionsAlone) {
    SetUpApplication();
    // Qt returns the application name when no display name was set, so equality here means that
    // none was.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    const auto t = [](int i) { return QString::fromStdString(Defaults()[i]); };
    // The accessors make dialogs that were not shown yet, so their titles can be read without
    // opening any. The main window's caption ends in a space, which belongs to the comparison.
    const std::pair<QWidget*, QString> windows[] = {
        {&w, "Norvane - Configurator CX4810 - PROFIBUS Slave / Modbus TCP Slave "},
        {&w.AboutDialog(), "About..."},
        {&w.NewProjectDialog(), t(25)},
        {&w.OpenConfDialog(), t(33)},
        {&w.SoftOptionsDialog(), t(38)},
        {&w.ParGenDialog(), t(90)},
        {&w.SetAccessDialog(), t(127)},
        {&w.BootSerDialog(), t(73)},
        {&w.BootTcpDialog(), t(57)},
    };
    for (const auto& [window, title] : windows)
        EXPECT_EQ(window->windowTitle(), title) << window->objectName().toStdString();
}

// Qt's own buttons (Yes, No, OK, Cancel of every message box) follow the language in use, at
// start and after a change of language.
TEST(MainWindow, StandardButtonsSpeakTheLanguageInUse) {
    TempDir dir;
    const auto shipped = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets" / "LANGUAGE";
    for (const char* language : {"Deutsch", "Italiano"})
        dir.Write(std::string("LANGUAGE/") + language + ".lng",
                  ReadFile(shipped / (std::string(language) + ".lng")));
    // Sets the language before the window exists, which covers the start; the loop below covers
    // the change while running.
    dir.Write("Tessel.xml",
              "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    // Builds a new box on each call, because the button texts are looked up when the box is made.
    // It is never shown, so nothing blocks.
    const auto buttons = [] {
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return (box.button(QMessageBox::Yes)->text() + "|" + box.button(QMessageBox::No)->text() +
                "|" + box.button(QMessageBox::Cancel)->text())
            .toStdString();
    };
    // The ampersand marks the shortcut letter and is part of the button's text.
    EXPECT_EQ(buttons(), "&Ja|&Nein|Abbrechen");
    // The two escaped bytes are the UTF-8 form of the accented i in the Italian Yes. English comes
    // last, to show that the buttons return from a translation to Qt's own wording.
    for (const auto& [language, expected] : {std::pair{"Italiano", "&S\xC3\xAC|&No|Annulla"},
                                             std::pair{"English", "&Yes|&No|Cancel"}}) {
        std::string name = language;
        // Replaces the texts in the window's state in place; the captions and the standard buttons
        // are compared only after ApplyTextsToAllWindows has taken them over.
        LoadLanguage(w.State().UiTexts, w.State().LanguageDir, name);
        w.ApplyTextsToAllWindows();
        EXPECT_EQ(buttons(), expected) << language;
    }
}

// Compares the icons as they are rendered, one button at a time, against a single size.
TEST(MainWindow, StepButtonIconsAreAllOfOneSize) {
    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow w(dir.path(), prompts);
    for (const char* name : {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_Set_Access",
                             "Btn_PROFIBUS_GSD", "Btn_CreateBin"}) {
        const QToolButton* button = Button(w, name);
        // QIcon::pixmap may return an image smaller than the size asked for, so the pixmap is
        // measured and not just iconSize(), which would miss an icon drawn too small.
        EXPECT_EQ(button->icon().pixmap(button->iconSize()).size(), QSize(24, 24)) << name;
    }
}

// Runs the same checks on a name that fits its line and on one that cannot, each with its own
// folder and window.
TEST(MainWindow, LongConfigurationNameEndsInAnEllipsisAndShowsWholeAsToolTip) {
    // W is among the widest letters, so 120 of them overrun the line in practically any font.
    const std::string longName(120, 'W');
    for (const std::string& name : {std::string("Line 4"), longName}) {
        TempDir dir;
        std::filesystem::create_directories(dir / "PROJECTS" / name);
        dir.Write("Tessel.xml", "<Conf_Settings><lastproj><projectname>" + name +
                                    "</projectname></lastproj></Conf_Settings>");
        platform::FakePrompts prompts;
        MainWindow w(dir.path(), prompts);
        const QLabel* line = w.findChild<QLabel*>("L_Name_Conf_L2");
        const bool fits = name.size() < 10;
        // Holds for both names: the text as finally set needs no more width than the label has, so
        // the shortening leaves nothing cut off at the edge.
        EXPECT_LE(line->sizeHint().width(), line->width()) << name.size();
        EXPECT_EQ(line->text().endsWith(QChar(0x2026)), !fits) << name.size();
        // The tool tip is there only for a shortened name, where it carries the whole one; a name
        // that fits has none.
        EXPECT_EQ(line->toolTip(), fits ? QString() : QString::fromStdString(name));
        if (fits) {
            EXPECT_EQ(line->text(), QString::fromStdString(name));
        }
    }
}

}  // namespace
}  // namespace tessel
