/*
 * Drives the software options dialog through its widgets and compares what it shows, asks and
 * hands back with fixed expectations. Each dialog test works on one temporary folder: it writes
 * language files and flags, sets the shared state, calls FillControls (or show) so the dialog
 * reads both, then clicks or calls a method. Choosing a language runs prompt, callback,
 * LoadLanguage and ApplyTexts in that order, so the prompt's answer must be queued beforehand.
 * Values kept by OK come back through Chosen(), while the state's own settings stay as they were.
 * One further test checks the file listing without a dialog.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "LoopbackHttpServer.h"
#include "app/AppState.h"
#include "localisation/UiTexts.h"
#include "platform/Prompts.h"
#include "shell/OptionsDialog.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

using testing::WriteFile;

// A 48 x 48 bitmap of one colour, so a test can tell which flag a slot shows.
void WriteFlag(const fs::path& file, QColor colour) {
    // RGB32 has no transparency and BMP keeps pixels exactly, so a pixel read back equals
    // QColor::rgb() of the same colour, alpha included.
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
}

// Asks for the widget's own hidden flag. isVisible() would be false for the whole dialog here,
// because most tests never show its window.
bool Shown(const QWidget* w) {
    return !w->isHidden();
}

// A mouse press and release at the widget's top left corner.
void LeftClick(QWidget* w) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The last button argument is the state after the event: the left button is held after the
    // press, and none is held after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so a question asked and a language switched by the click are
    // finished when LeftClick returns. It also lets the events live on the stack.
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// Holds the folder, state and prompts that one dialog works on. The same dialog serves all cases
// of a test, so a loop over cases must reset what the previous one changed.
class SoftOptions : public ::testing::Test {
  protected:
    SoftOptions() {
        // The default texts are the English ones that the expected captions are written in, so a
        // test needs no language file to get them.
        state.SetAppDir(tmp.path().toStdString());
        FillDefaultTexts(state.UiTexts);
    }

    // Builds the dialog on the first call, which lets a test change folders or settings before it
    // exists. The callback uses the dialog member, which is set only once the constructor has
    // returned, so the constructor must not run the callback.
    OptionsDialog& Dialog() {
        if (!dialog) {
            // The language switch as the main window does it: load, re-caption, report.
            dialog =
                std::make_unique<OptionsDialog>(state, prompts, [this](const std::string& name) {
                    ++languageChanges;
                    // A copy, because LoadLanguage can put another name in it: with Deutsch.lng
                    // gone it comes back as English. The dialog then takes the returned name as
                    // the one in use.
                    std::string inUse = name;
                    LoadLanguage(state.UiTexts, state.LanguageDir, inUse);
                    dialog->ApplyTexts();
                    return inUse;
                });
        }
        return *dialog;
    }
    template <typename W>
    W* Find(const char* name) {
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that has a result.
        W* w = Dialog().findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* label) { return Find<QLabel>(label)->text(); }
    void AddLanguages(int count) {
        // Numbering starts at 11 so that every name has two digits and alphabetical order equals
        // numerical order. With 1 to 13, Lang10 would sort before Lang2 and the expected first
        // names would be wrong.
        for (int i = 1; i <= count; ++i)
            WriteFile(state.LanguageDir / ("Lang" + std::to_string(10 + i) + ".lng"), "");
    }
    int ShownSlots() {
        int shown = 0;
        for (int i = 1; i <= kLanguageSlots; ++i)
            shown += Shown(Find<QLabel>(("L_L" + std::to_string(i)).c_str()));
        return shown;
    }

    QTemporaryDir tmp;
    AppState state;
    platform::FakePrompts prompts;
    int languageChanges = 0;
    // Declared last, so it is destroyed first, while the state and prompts it was built with still
    // exist.
    std::unique_ptr<OptionsDialog> dialog;
};

TEST_F(SoftOptions, LanguagePagesFollowFileCountAndPageButtons) {
    // The cases follow from six names a page: 7 files need 2 pages and the second starts with the
    // seventh file, Lang17; 13 files need 3 and the last starts with the thirteenth, Lang23. With
    // no files the page number still starts at 1 while the count is 0.
    struct Case {
        int files;
        std::vector<const char*> clicks;
        const char* label;
        bool prev, next;
        int shownSlots;
        const char* firstName;
    } cases[] = {
        {0, {}, "Page 1 / 0", false, true, 0, ""},
        {0, {"Btn_Next"}, "Page 1 / 0", false, true, 0, ""},  // Next shown, does nothing
        {6, {}, "Page 1 / 1", false, false, 6, "Lang11"},
        {7, {}, "Page 1 / 2", false, true, 6, "Lang11"},
        {7, {"Btn_Next"}, "Page 2 / 2", true, false, 1, "Lang17"},
        {7, {"Btn_Next", "Btn_Next"}, "Page 2 / 2", true, false, 1, "Lang17"},
        {7, {"Btn_Next", "Btn_Prev", "Btn_Prev"}, "Page 1 / 2", false, true, 6, "Lang11"},
        {13, {"Btn_Next", "Btn_Next"}, "Page 3 / 3", true, false, 1, "Lang23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.clicks.size()) +
                     " clicks");
        // The folder is rebuilt so that files of an earlier case do not add to the count;
        // FillControls then reads it again and starts from page 1.
        fs::remove_all(state.LanguageDir);
        fs::create_directory(state.LanguageDir);
        AddLanguages(c.files);
        Dialog().FillControls();
        // The method takes the button itself to tell the direction. Some cases pass one that is
        // hidden by then, such as a second Next on page 2 of 2, to check that the page stays
        // within its range.
        for (const char* button : c.clicks) Dialog().TurnLanguagePage(Find<QPushButton>(button));

        EXPECT_EQ(Text("L_Page_Lang"), c.label);
        EXPECT_EQ(Shown(Find<QPushButton>("Btn_Prev")), c.prev);
        EXPECT_EQ(Shown(Find<QPushButton>("Btn_Next")), c.next);
        EXPECT_EQ(ShownSlots(), c.shownSlots);
        if (c.shownSlots > 0) {
            EXPECT_EQ(Text("L_L1"), c.firstName);
        }
    }
}

TEST(LanguageList, RegularLngFilesOnlySortedIgnoringCase) {
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    // Left out are a wrong extension, .LNG in capitals, a name with a colon, a bare .lng without a
    // name, and .lng followed by a further extension. The mixed capitals test the order: comparing
    // bytes would put English before alpha.
    for (const char* name : {"Zulu.lng", "deutsch.lng", "English.lng", "alpha.lng", "Italiano.lng",
                             "notes.txt", "Upper.LNG", "a:b.lng", ".lng", "English.lng.bak"})
        WriteFile(dir / name, "");
    WriteFile(dir / "Readonly.lng", "");
    fs::permissions(dir / "Readonly.lng", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(dir / "Folder.lng");
    // Links are judged by what they lead to: the one to a folder and the one to nothing are left
    // out, while the one to English.lng is listed under its own name.
    fs::create_symlink(dir / "Folder.lng", dir / "LinkToFolder.lng");
    fs::create_symlink(dir / "English.lng", dir / "Linked.lng");
    fs::create_symlink(dir / "gone", dir / "Dangling.lng");
    ASSERT_EQ(mkfifo((dir / "Pipe.lng").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir / "Socket.lng").string();
    // sun_path is a short fixed array. Strictly less leaves room for the closing zero, which comes
    // from addr{} because std::string::copy writes none.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    sockPath.copy(addr.sun_path, sockPath.size());
    // Binding is what creates the socket's entry in the folder; closing the descriptor later does
    // not remove it.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    EXPECT_EQ(ListLanguageFiles(dir),
              (std::vector<std::string>{"alpha.lng", "deutsch.lng", "English.lng", "Italiano.lng",
                                        "Linked.lng", "Readonly.lng", "Zulu.lng"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ListLanguageFiles(dir / "missing").empty());
    close(sock);
}

TEST_F(SoftOptions, SlotShowsOwnFlagElseDefaultFlagElseNone) {
    WriteFile(state.LanguageDir / "Alpha.lng", "");
    WriteFile(state.LanguageDir / "Beta.lng", "");
    WriteFile(state.LanguageDir / "Gamma.lng", "");
    WriteFlag(state.LanguageDir / "Alpha.bmp", Qt::red);
    WriteFile(state.LanguageDir / "Gamma.bmp", "not a bitmap");
    // A pipe is never opened: it would keep the dialog waiting for a writer.
    ASSERT_EQ(::mkfifo((state.LanguageDir / "Beta.bmp").c_str(), 0600), 0);
    // Gives no value for a hidden image, so that a slot without a flag cannot be mistaken for one
    // of some colour. One pixel is enough because each flag is filled with a single colour.
    const auto colourOf = [this](const char* image) -> std::optional<QRgb> {
        const QLabel* label = Find<QLabel>(image);
        if (!Shown(label)) return std::nullopt;
        return label->pixmap().toImage().pixel(0, 0);
    };

    Dialog().FillControls();
    EXPECT_EQ(colourOf("I_L1"), QColor(Qt::red).rgb());
    EXPECT_EQ(colourOf("I_L2"), std::nullopt);  // no flag of its own, no default flag
    EXPECT_EQ(colourOf("I_L3"), std::nullopt);
    EXPECT_TRUE(Shown(Find<QLabel>("L_L2")));  // the name stays, only the image goes

    WriteFlag(state.LanguageDir / "DefaultFlag.bmp", Qt::blue);
    Dialog().FillControls();
    EXPECT_EQ(colourOf("I_L1"), QColor(Qt::red).rgb());
    EXPECT_EQ(colourOf("I_L2"), QColor(Qt::blue).rgb());
    EXPECT_EQ(colourOf("I_L3"), QColor(Qt::blue).rgb());  // an unreadable bitmap counts as none
}

// Installed, the shipped languages and the user's own are listed together, each name once; a
// user's flag stands in for the shipped one, and the shipped flags serve where the user has none.
TEST_F(SoftOptions, InstalledListsShippedAndUserLanguagesTogether) {
    const std::filesystem::path root = tmp.path().toStdString();
    const auto shipped = root / "usr/share/tessel-cx4810/LANGUAGE";
    std::filesystem::create_directories(shipped);
    // The shipped folder is found relative to the program's, as usr/bin/../share/tessel-cx4810.
    // The system can only follow that path when usr/bin exists, although nothing is put in it.
    std::filesystem::create_directories(root / "usr/bin");
    state.UseFolders(InstalledFolders(root / "usr/bin", root / "config", root / "data",
                                      {"../share/tessel-cx4810", "../libexec/tessel-cx4810"}));
    for (const char* name : {"English.lng", "Deutsch.lng", "Italiano.lng"})
        WriteFile(shipped / name, "");
    // Written after UseFolders, which makes LanguageDir the user's folder. Deutsch is now in both
    // places and must still be listed once.
    WriteFile(state.LanguageDir / "Deutsch.lng", "");
    WriteFile(state.LanguageDir / "Klingon.lng", "");
    WriteFlag(shipped / "Deutsch.bmp", Qt::black);
    WriteFlag(state.LanguageDir / "Deutsch.bmp", Qt::red);
    WriteFlag(shipped / "Italiano.bmp", Qt::green);
    WriteFlag(shipped / "DefaultFlag.bmp", Qt::blue);

    EXPECT_EQ(
        ListLanguageFiles(state.LanguageDirs()),
        (std::vector<std::string>{"Deutsch.lng", "English.lng", "Italiano.lng", "Klingon.lng"}));
    Dialog().FillControls();
    // In list order: Deutsch has red from the user over the shipped black, English has no flag and
    // gets the default blue, Italiano has its shipped green, and Klingon, known only to the user,
    // gets the shipped default too.
    const QRgb expected[] = {QColor(Qt::red).rgb(), QColor(Qt::blue).rgb(), QColor(Qt::green).rgb(),
                             QColor(Qt::blue).rgb()};
    for (int slot = 1; slot <= 4; ++slot) {
        const QLabel* flag = Find<QLabel>(("I_L" + std::to_string(slot)).c_str());
        ASSERT_TRUE(Shown(flag)) << slot;
        EXPECT_EQ(flag->pixmap().toImage().pixel(0, 0), expected[slot - 1]) << slot;
    }
}

// Choosing Deutsch from English, the answer to the question, then how the dialog is left.
// A language chosen applies at once; OK keeps it, Cancel takes it back, so that the screen, the
// dialog and the setting never disagree.
TEST_F(SoftOptions, LanguageChangeAppliesAtOnceAndCancelTakesItBack) {
    struct Case {
        bool yes;
        bool ok;
        bool clickFlag;  // the flag or the name: both choose
        int changes;     // switches of the texts: Cancel switches back
        const char* savedName;
        const char* caption;
        const char* selected;
    } cases[] = {
        {false, true, false, 0, "English", "Software Options", "Selected Language : English"},
        {true, false, true, 2, "English", "Software Options", "Selected Language : English"},
        {true, true, false, 1, "Deutsch", "Software-Optionen", "Gewählte Sprache : Deutsch"},
    };
    // STR38 is the window title and STR42 the line with the chosen language, where the name takes
    // the place of the ¶ sign.
    WriteFile(state.LanguageDir / "Deutsch.lng",
              "STR38 = Software-Optionen\r\nSTR42 = Gewählte Sprache : ¶\r\n");
    // An empty file leaves the default texts in force, which is why the captions are English again
    // after Cancel.
    WriteFile(state.LanguageDir / "English.lng", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.yes ? "Yes" : "No") + (c.ok ? ", OK" : ", Cancel"));
        // The previous case may have left German texts in the state and the dialog, so both are
        // put back before the counters are cleared.
        state.LanguageName = "English";
        FillDefaultTexts(state.UiTexts);
        Dialog().ApplyTexts();
        languageChanges = 0;
        prompts.questions.clear();
        prompts.confirmAnswers = {c.yes};
        Dialog().FillControls();

        // Deutsch sorts before English and so stands in slot 1. No bitmap exists in this test, so
        // I_L1 is hidden, but an event sent straight to it still arrives.
        LeftClick(Find<QLabel>(c.clickFlag ? "I_L1" : "L_L1"));
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0],
                  "Do you want to change the Language from English to Deutsch?");
        Find<QPushButton>(c.ok ? "Btn_OK" : "Btn_Cancel")->click();

        EXPECT_EQ(Dialog().result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(languageChanges, c.changes);
        // The setting changes only through what OK hands back.
        EXPECT_EQ(state.LanguageName, "English");
        // After Yes and OK, Chosen() says Deutsch while the state still says English; the caller
        // has to copy the choice over.
        EXPECT_EQ(c.ok ? Dialog().Chosen().LanguageName : state.LanguageName, c.savedName);
        EXPECT_EQ(state.T(Text::OptionsTitle), c.caption);
        EXPECT_EQ(Dialog().windowTitle().toStdString(), c.caption);
        EXPECT_EQ(Text("L_Sel_Lang").toStdString(), c.selected);
    }
}

// The flags are reached with Tab like any control, and Space or Return chooses the one that has
// the focus; a slot without a picture is reached through its name.
TEST_F(SoftOptions, FlagsTakeTheFocusAndSpaceOrReturnChoosesOne) {
    for (const char* language : {"Deutsch", "English", "Italiano"})
        WriteFile(state.LanguageDir / (std::string(language) + ".lng"), "");
    WriteFlag(state.LanguageDir / "Deutsch.bmp", Qt::black);
    WriteFlag(state.LanguageDir / "English.bmp", Qt::blue);
    state.LanguageName = "English";
    Dialog().show();
    // Qt gives a focus widget only while a window of the program is active, so the Tab steps below
    // must wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    Dialog().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));

    // Tab from the page's tab bar onwards until `name` has the focus, at most once round.
    const auto tabTo = [&](const char* name) {
        // The limit of 30 steps ends the search when a control cannot be reached; the name
        // returned then shows where the focus stopped.
        for (int i = 0; i < 30 && QApplication::focusWidget()->objectName() != name; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget()->objectName().toStdString();
    };
    const struct {
        const char* control;
        Qt::Key key;
        const char* question;
    } cases[] = {
        {"I_L1", Qt::Key_Space, "Do you want to change the Language from English to Deutsch?"},
        {"I_L2", Qt::Key_Return, "Do you want to change the Language from English to English?"},
        {"L_L3", Qt::Key_Enter, "Do you want to change the Language from English to Italiano?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        prompts.questions.clear();
        // Answering No keeps English in use, so each question starts "from English" whatever the
        // case before it chose. The question is asked even when the language chosen is already in
        // use.
        prompts.confirmAnswers = {false};
        ASSERT_EQ(tabTo(c.control), c.control);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0].toStdString(), c.question);
        EXPECT_TRUE(Dialog().isVisible());  // Return chose the language, it did not press OK
    }
    // The third slot has no picture: its hidden flag is no stop on the way.
    EXPECT_EQ(Find<QLabel>("I_L3")->focusPolicy(), Qt::NoFocus);
    // Where the flag is shown, the name beside it is no stop, so a slot takes the focus only once.
    EXPECT_EQ(Find<QLabel>("L_L1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(SoftOptions, LanguageFileGoneSinceListingFallsBackToEnglish) {
    WriteFile(state.LanguageDir / "Deutsch.lng", "STR38 = Software-Optionen\n");
    state.LanguageName = "English";
    Dialog().FillControls();
    // Removed after the list was read, so slot 1 still offers Deutsch and the loss is noticed only
    // when the file is loaded.
    fs::remove(state.LanguageDir / "Deutsch.lng");
    prompts.confirmAnswers = {true};

    Dialog().ChooseLanguage(1);
    Dialog().ChooseLanguage(2);  // an empty slot: nothing to choose, nothing asked

    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(languageChanges, 1);
    EXPECT_EQ(state.T(Text::OptionsTitle), "Software Options");
    EXPECT_EQ(Dialog().LanguageInUse(), "English");
    EXPECT_EQ(Text("L_Sel_Lang"), "Selected Language : English");
}

// The saved flags as the dialog shows them, and what OK hands back.
TEST_F(SoftOptions, ConnectionBoxesEnableTheUpdateChecks) {
    struct Case {
        bool internet, update;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.internet) + std::to_string(c.update));
        state.InternetEnabled = c.internet;
        state.UpdateCheckEnabled = c.update;
        // The two remaining settings borrow the values of the case, so all four combinations are
        // covered for them without more columns.
        state.JumpFieldOnEnter = c.internet;
        state.AutoSizeOnDoubleClick = c.update;
        Dialog().FillControls();

        auto* update = Find<QCheckBox>("CB_Update");
        EXPECT_EQ(update->isEnabled(), c.internet);
        EXPECT_EQ(update->isChecked(), c.update);  // a disabled box keeps its tick
        EXPECT_EQ(Find<QPushButton>("Btn_Check_Update")->isEnabled(), c.internet && c.update);

        // The state is turned to the opposite after the boxes were filled. A result taken from the
        // state instead of the boxes would then differ from the case.
        state.InternetEnabled = state.UpdateCheckEnabled = !c.internet;  // OK reads the boxes
        state.JumpFieldOnEnter = state.AutoSizeOnDoubleClick = !c.update;
        Dialog().ApplyAndClose();
        const SoftwareOptions& chosen = Dialog().Chosen();
        EXPECT_EQ(chosen.InternetEnabled, c.internet);
        EXPECT_EQ(chosen.UpdateCheckEnabled, c.update);
        EXPECT_EQ(chosen.JumpFieldOnEnter, c.internet);  // carried through the hidden page
        EXPECT_EQ(chosen.AutoSizeOnDoubleClick, c.update);
        EXPECT_EQ(chosen.VersionCheckOn(), c.internet && c.update);
        EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    }
}

// Relies on both settings being off in a new AppState: the first click on each box ticks it. The
// manual check needs both ticks, and taking away the first blocks it without clearing the second.
TEST_F(SoftOptions, TickingTheBoxesSwitchesTheManualCheck) {
    Dialog().FillControls();
    auto* internet = Find<QCheckBox>("CB_En_Con");
    auto* update = Find<QCheckBox>("CB_Update");
    auto* check = Find<QPushButton>("Btn_Check_Update");
    const auto* tabs = Find<QTabWidget>("PC_Options");
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Find<QWidget>("TS_Soft_Settings"))));
    EXPECT_EQ(tabs->currentWidget(), Find<QWidget>("TS_Language"));

    internet->click();
    EXPECT_TRUE(update->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    update->click();
    EXPECT_TRUE(check->isEnabled());
    internet->click();
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(update->isChecked());
    EXPECT_FALSE(check->isEnabled());
}

TEST_F(SoftOptions, ManualCheckShowsLinkOrNoUpdateText) {
    state.Maker.webHost = "www.norvane.example";
    std::optional<std::string> answer;
    // The answer is captured by reference, so each case only assigns it and no request leaves the
    // test.
    Dialog().SetHttpGet([&](const std::string&) { return answer; });
    std::vector<QString> opened;
    Dialog().SetUrlOpener([&](const QString& url) {
        opened.push_back(url);
        return true;
    });
    auto* link = Find<QLabel>("LL_Check_Update");
    // The expectations hold for a program version from 2.005 up to but not including 2.006. No
    // answer at all reads the same as no update.
    struct Case {
        std::optional<std::string> answer;
        bool newer;
    } cases[] = {
        {"VER. 2.006", true}, {"VER. 2.005", false}, {std::nullopt, false}, {"VER. 2.007", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(no answer)"));
        // Filling the controls hides the outcome of the last check, so the link seen afterwards
        // comes from this case's check.
        Dialog().FillControls();
        EXPECT_FALSE(Shown(link));
        answer = c.answer;
        Dialog().CheckForUpdateNow();
        EXPECT_TRUE(Shown(link));
        // Only rich text turns the anchor into a link that can be clicked; the plain message is
        // shown as it is written.
        EXPECT_EQ(link->textFormat(), c.newer ? Qt::RichText : Qt::PlainText);
        EXPECT_EQ(link->text(), c.newer ? NewVersionAnchor(state, Text::OptionsNewVersionLink)
                                        : "No Update Available");
    }

    // The outcome shown follows a change of language.
    WriteFile(state.LanguageDir / "Deutsch.lng", "STR52 = Neue Version\r\nSTR53 = Keine neue\r\n");
    for (const Case& c : {cases[0], cases[1]}) {
        // The round before ended in German, so the English texts are put back first; otherwise the
        // change of language would change nothing.
        FillDefaultTexts(state.UiTexts);
        Dialog().FillControls();
        answer = c.answer;
        Dialog().CheckForUpdateNow();
        prompts.confirmAnswers = {true};
        Dialog().ChooseLanguage(1);
        EXPECT_EQ(link->text(),
                  c.newer ? NewVersionAnchor(state, Text::OptionsNewVersionLink) : "Keine neue");
    }

    // The signal is emitted directly in place of a click. Only the expected target reaches the
    // opener; the other address is dropped, so one entry is left.
    emit link->linkActivated(NewVersionLinkTarget(state));
    emit link->linkActivated("http://elsewhere.example/");
    EXPECT_EQ(opened, std::vector<QString>{NewVersionLinkTarget(state)});
}

TEST_F(SoftOptions, ManualCheckAgainstLoopbackServer) {
    // The second body names a newer version but comes with status 500, so it must count as no
    // update: the status decides before the text does.
    struct Case {
        std::string response;
        bool newer;
    } cases[] = {{test::HttpResponse(200, "VER. 2.006"), true},
                 {test::HttpResponse(500, "VER. 2.006"), false}};
    for (const Case& c : cases) {
        test::LoopbackHttpServer server(c.response);
        // No fetch function is set here, so the dialog's own HTTP request runs, led to the local
        // server by the host and port.
        state.Maker.webHost = server.HostPort();
        Dialog().FillControls();
        Dialog().CheckForUpdateNow();
        EXPECT_EQ(
            Text("LL_Check_Update"),
            c.newer ? NewVersionAnchor(state, Text::OptionsNewVersionLink) : "No Update Available");
        // Exactly one request for each check, so a failed answer is not followed by another try.
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

}  // namespace
}  // namespace tessel
