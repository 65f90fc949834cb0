// Prompts that answer from scripted queues and record what they were asked, for tests.
#include "support/FakePrompts.h"

#include <utility>

namespace tessel::platform {
namespace {

// The next scripted answer, or `otherwise` once the queue is empty.
template <typename T>
T Next(std::deque<T>& answers, T otherwise) {
    if (answers.empty()) return otherwise;
    T answer = std::move(answers.front());
    // Popping destroys the front element, so its value has to be moved out first.
    answers.pop_front();
    return answer;
}

}  // namespace

bool FakePrompts::Confirm(QWidget*, const QString& text) {
    // Checked before the queue is touched: a silenced question uses up no scripted answer.
    if (silenced_) {
        silenced.push_back(text);
        return false;
    }
    questions.push_back(text);
    return Next(confirmAnswers, false);
}

QString FakePrompts::SaveFileName(QWidget*, const QString& folder, const QString& filter) {
    // Returns before the last folder and filter are stored, so they keep describing the last
    // dialog that was not silenced.
    if (silenced_) return {};
    lastSaveFolder = folder;
    lastSaveFilter = filter;
    return Next(saveAnswers, QString());
}

QString FakePrompts::OpenFileName(QWidget*, const QString& folder, const QString& filter) {
    if (silenced_) return {};
    lastOpenFolder = folder;
    lastOpenFilter = filter;
    return Next(openAnswers, QString());
}

QString FakePrompts::SaveFileNameOfType(QWidget*, const QString& folder, const QStringList& filters,
                                        int& chosen) {
    if (silenced_) return {};
    lastSaveFolder = folder;
    lastSaveFilters = filters;
    // Stored before the next line may overwrite it: called with 0 and 2 queued, lastChosenFilter
    // is 0 and `chosen` becomes 2.
    lastChosenFilter = chosen;
    chosen = Next(chosenFilters, chosen);
    // A cancel still leaves the queued filter in `chosen`.
    return Next(saveAnswers, QString());
}

bool FakePrompts::Proceed(QWidget*, const QString& text, const QString&, const QString&) {
    if (silenced_) {
        silenced.push_back(text);
        return false;
    }
    // Kept apart from `questions`, so a test can tell a Proceed from a Confirm; the button texts
    // are not recorded.
    warnings.push_back(text);
    return Next(proceedAnswers, false);
}

}  // namespace tessel::platform
