#pragma once
// What the update dialog tests share: a configurator state in a fresh AppDir whose texts are
// their own indices (see support/NumberedTexts.h).
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "device_update/ExeName.h"
#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/StartProgram.h"
#include "support/FakePrompts.h"
#include "support/NumberedTexts.h"
#include "support/TempDir.h"

namespace tessel::testing {

// One started program as the dialog handed it over.
struct StartedProgram {
    QString program;
    QString commandLine;
};

class UpdateDialogTest : public ::testing::Test {
  protected:
    UpdateDialogTest() {
        std::filesystem::create_directories(appDir());
        state.SetAppDir(appDir());
        UseNumberedTexts(state.UiTexts);
        state.OpenConfiguration("Plant A");
        PutUpdateFiles();
    }

    std::filesystem::path appDir() const { return dir.path() / "Tessel App"; }

    // Records each start instead of running anything; onStart runs where the program would, and
    // the program "ends" with `outcome`.
    platform::ProgramStarter Recorder() {
        return [this](const QString& program, const QString& line, platform::ProgramEnded ended) {
            started.push_back({program, line});
            if (onStart) onStart();
            ended(outcome);
        };
    }

    // The updaters and the images they send, where the dialogs look for them.
    void PutUpdateFiles() {
        for (const char* program : {"Ser_4810_Update", "Lanflash"}) {
            const auto file = appDir() / (std::string(program) + platform::ExecutableSuffix());
            WriteFile(file, "");
            std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        }
        std::filesystem::create_directories(state.MasterDir);
        WriteFile(state.MasterDir / "sim4810.sim", "serial firmware");
        WriteFile(state.MasterDir / "sim4810K.sim", "Ethernet firmware");
        std::filesystem::create_directories(state.Active.Folder() / "bin");
        WriteFile(state.Active.Folder() / "bin" / "bank.bin", "image");
    }

    TempDir dir;
    AppState state;
    platform::FakePrompts prompts;
    std::vector<StartedProgram> started;
    std::function<void()> onStart;
    platform::ProgramOutcome outcome;  // how each recorded program ends
};

// The child widget of that object name; fails the test when there is none.
template <class W>
W* Child(QObject& parent, const char* name) {
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

// Where a control of a page stands.
struct Place {
    const char* name;
    int left, top;
};

// Page 2 of both dialogs; the read-back boxes stand indented under what they check.
inline constexpr Place kOptionsPage[] = {{"L_Options", 16, 75},
                                         {"CB_Firmware", 36, 96},
                                         {"CB_Read_Firm", 56, 119},
                                         {"CB_Conf", 36, 142},
                                         {"CB_Read_Conf", 56, 165}};

// Each control stands at its place and is shown.
inline void ExpectShownAt(QWidget& dialog, std::span<const Place> places) {
    for (const Place& p : places) {
        auto* w = Child<QWidget>(dialog, p.name);
        if (!w) continue;
        EXPECT_EQ(w->pos(), QPoint(p.left, p.top)) << p.name;
        EXPECT_TRUE(w->isVisibleTo(&dialog)) << p.name;
    }
}

inline void ExpectHidden(QWidget& dialog, std::span<const Place> places) {
    for (const Place& p : places) {
        auto* w = Child<QWidget>(dialog, p.name);
        if (!w) continue;
        EXPECT_FALSE(w->isVisibleTo(&dialog)) << p.name;
    }
}

// A control's caption and hint by their text indices; -1: none.
struct Caption {
    const char* name;
    int text, hint;
};

inline void ExpectCaptions(QWidget& dialog, std::span<const Caption> captions) {
    for (const Caption& c : captions) {
        QWidget* w = Child<QWidget>(dialog, c.name);
        if (!w) continue;
        if (c.text >= 0) {
            EXPECT_EQ(w->property("text").toString(), NumberedText(c.text)) << c.name;
        }
        if (c.hint >= 0) {
            EXPECT_EQ(w->toolTip(), NumberedText(c.hint)) << c.name;
        }
    }
}

}  // namespace tessel::testing
