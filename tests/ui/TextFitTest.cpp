// Every window in every shipped language: no caption, entry or header needs more width than its
// control gives it.
#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "TextFit.h"
#include "WindowTour.h"
#include "localisation/UiTexts.h"
#include "support/TempDir.h"
#include "widgets/DialogFont.h"

namespace tessel::testing {
namespace {

// Both tests rest on TextsThatDoNotFit. The first proves that finder on small windows built by
// hand, where the one text that is too long is known, and then proves it stays silent once there
// is room. The second runs the finder over the stops of a WindowTour for each shipped language,
// and there also looks for tables that scroll sideways and for texts that do not come from the
// language's table. Stop names are gathered on the way and compared with a fixed list at the end,
// so a window that drops out of the tour fails the test.
TEST(TextFit, FindsEveryKindOfCutText) {
    widgets::UseDialogFont();
    const QString longText = QStringLiteral("Kommunikation einstellen und speichern");
    struct Case {
        const char* kind;
        std::function<QWidget*(QWidget*)> make;  // the control, `longText` in 60 pixels
    } cases[] = {
        {"label", [&](QWidget* p) { return new QLabel(longText, p); }},
        {"push button", [&](QWidget* p) { return new QPushButton(longText, p); }},
        {"check box", [&](QWidget* p) { return new QCheckBox(longText, p); }},
        {"radio button", [&](QWidget* p) { return new QRadioButton(longText, p); }},
        {"group title", [&](QWidget* p) { return new QGroupBox(longText, p); }},
        {"list entry",
         [&](QWidget* p) {
             auto* list = new QListWidget(p);
             // The short entry must not be reported: the test expects exactly one misfit, and its
             // text must be the long one.
             list->addItems({QStringLiteral("A"), longText});
             return list;
         }},
        {"drop-down entry",
         [&](QWidget* p) {
             auto* combo = new QComboBox(p);
             // The first entry added becomes the current one, so the box itself shows "A". The
             // long text is found only if the entries of the list are measured too.
             combo->addItems({QStringLiteral("A"), longText});
             return combo;
         }},
        {"header",
         [&](QWidget* p) {
             auto* table = new QTableWidget(1, 1, p);
             table->setHorizontalHeaderLabels({longText});
             // A header's room is its column's width, not the table's, so the 60 pixels set on the
             // control below would not narrow it.
             table->setColumnWidth(0, 40);
             return table;
         }},
    };
    for (const Case& c : cases) {
        QDialog window;
        window.resize(400, 200);
        // The dialog is the parent and deletes the control at the end of each round.
        QWidget* control = c.make(&window);
        control->setGeometry(10, 10, 60, 60);
        // Only visible controls count, so without this the finder would have nothing to report.
        window.show();
        const auto cut = TextsThatDoNotFit(window);
        // A fatal check, because the next lines read cut[0].
        ASSERT_EQ(cut.size(), 1u) << c.kind << "\n" << Describe(cut).toStdString();
        EXPECT_EQ(cut[0].text, longText) << c.kind;
        EXPECT_GT(cut[0].needed, cut[0].available) << c.kind;

        // The same control with room for the text: 10 + 380 = 390 pixels, still inside the 400 of
        // the window. This catches a finder that reports texts which do fit.
        control->setGeometry(10, 10, 380, 60);
        // Widening the table leaves its column at 40 pixels, so the column has to grow as well.
        if (auto* table = qobject_cast<QTableWidget*>(control)) table->setColumnWidth(0, 330);
        EXPECT_TRUE(TextsThatDoNotFit(window).empty()) << c.kind << " with room";
    }
}

// Each language is reached by a switch in Options from another one, with a configuration open:
// every text a window shows then fits its control and comes from that language's file.
TEST(TextFit, EveryWindowInEveryShippedLanguage) {
    const std::vector<std::string> languages = ShippedLanguages();
    // With an empty language folder the loop below would run zero times and the test would pass
    // without checking anything.
    ASSERT_GE(languages.size(), 3u);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string& language = languages[i];
        // The next language in the sorted list, wrapping at the end: of three, 0 starts from 1, 1
        // from 2 and 2 from 0. Start and target must differ, since the tour makes no switch when
        // they are equal.
        const std::string& start = languages[(i + 1) % languages.size()];
        // Declared before the tour, so it is destroyed after the windows that work in it.
        TempDir dir;
        WindowTour tour(dir.path(), language, start);
        UiTextTable table;
        std::string loaded = language;
        // The tour's constructor copies the language files into this folder, so the table can be
        // loaded only after it.
        LoadLanguage(table, dir / "LANGUAGE", loaded);
        ASSERT_EQ(loaded, language);
        const QStringList untranslated = tour.UntranslatedTexts();
        std::vector<std::string> stops;
        tour.Visit([&](const TourStop& stop) {
            // Recorded ahead of the checks and the early return below, so stops that skip the
            // translation check still count as reached.
            stops.push_back(stop.name);
            auto cut = TextsThatDoNotFit(stop.window);
            // Qt's file dialog shows the folder's path shortened in the middle, by design.
            std::erase_if(cut, [](const TextMisfit& m) {
                return m.control.startsWith(QStringLiteral("lookInCombo "));
            });
            EXPECT_TRUE(cut.empty()) << language << ", " << stop.name << ":\n"
                                     << Describe(cut).toStdString();
            // A table at the window's first size shows all its columns, none off to the side.
            for (const QTableView* view : stop.window.findChildren<QTableView*>()) {
                // Tables on tab pages behind the front one are found too. They are passed over
                // here, and a page that can be shown gets a stop of its own.
                if (!view->isVisible()) continue;
                EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0)
                    << language << ", " << stop.name << ": " << view->objectName().toStdString()
                    << " scrolls sideways";
            }
            // Qt's own file dialog speaks Qt's translation; the serial updater is a program of
            // its own, in English; folders, files and the system's reasons are no texts of the
            // table.
            if (stop.name == "report-save-as" || stop.name.starts_with("serial-updater") ||
                stop.name == "folders-not-writable" || stop.name == "error-file-refused" ||
                stop.name == "main-window-unreadable" ||
                stop.name == "set-communication-unreadable" ||
                stop.name == "set-access-unreadable-map" || stop.name == "notice-unsaved-at-quit" ||
                stop.name == "error-firmware-missing" || stop.name == "error-ping-not-permitted") {
                // Leaves this stop only; its width and scrolling checks have already run.
                return;
            }
            // The table was read from the file separately from the window's own texts, so a
            // caption still in the start language after the switch shows up here.
            const auto foreign = TextsNotFromTable(stop.window, table, untranslated);
            EXPECT_TRUE(foreign.empty())
                << language << " (from " << start << "), " << stop.name << ":\n"
                << Describe(foreign).toStdString();
        });
        // A window the tour no longer reaches would pass unseen.
        for (const char* window : {"main-window",
                                   "main-window-new-version",
                                   "about",
                                   "new-configuration",
                                   "open-configuration",
                                   "options-TS_Language",
                                   "options-TS_Con_Options",
                                   "set-communication",
                                   "set-communication-generation-1",
                                   "set-access-TS_Mod_Read",
                                   "set-access-TS_Mod_Write",
                                   "set-access-TS_Byte_Map",
                                   "set-access-opened",
                                   "set-communication-rows-outside",
                                   "main-window-unreadable",
                                   "set-communication-unreadable",
                                   "set-access-unreadable-communication",
                                   "set-access-unreadable-map",
                                   "live-TS_Live_Read",
                                   "live-TS_Live_Write",
                                   "live-out-of-step-TS_Live_Write",
                                   "live-no-connection-TS_Live_Read",
                                   "update-serial-1",
                                   "update-serial-1-port-list",
                                   "update-serial-2",
                                   "update-ethernet-1-checking",
                                   "update-ethernet-1-found",
                                   "update-ethernet-1-not-found",
                                   "update-ethernet-1-error",
                                   "update-ethernet-1-not-possible",
                                   "update-ethernet-2",
                                   "question",
                                   "error",
                                   "folders-not-writable",
                                   "update-device-warnings",
                                   "read-configuration-drop-question",
                                   "error-firmware-missing",
                                   "error-ping-not-permitted",
                                   "serial-updater-service",
                                   "serial-updater"}) {
            // Names must match exactly. For windows with several tabs they end in the page's
            // object name, as in "options-TS_Language", so renaming a page fails here. Stops not
            // in the list are allowed.
            EXPECT_NE(std::find(stops.begin(), stops.end(), window), stops.end())
                << language << ": " << window;
        }
    }
}

}  // namespace
}  // namespace tessel::testing
