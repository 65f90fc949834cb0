#pragma once
// What the update dialog tests share: a configurator state in a fresh AppDir whose texts are
// their own indices (see support/NumberedTexts.h).
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/StartProgram.h"
#include "shell/AppState.h"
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
    }

    std::filesystem::path appDir() const { return dir.path() / "Tessel App"; }

    // Records each start instead of running anything; onStart runs where the program would.
    platform::ProgramStarter Recorder() {
        return [this](const QString& program, const QString& line) {
            started.push_back({program, line});
            if (onStart) onStart();
        };
    }

    TempDir dir;
    AppState state;
    platform::FakePrompts prompts;
    std::vector<StartedProgram> started;
    std::function<void()> onStart;
};

// The child widget of that object name; fails the test when there is none.
template <class W>
W* Child(QObject& parent, const char* name) {
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

}  // namespace tessel::testing
