// Prompts that answer from scripted queues and record what they were asked, for tests.
#pragma once
#include <deque>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Prompts.h"

namespace tessel::platform {

// Scripted answers for tests: records every text shown, answers from the queues
// (Confirm and Proceed: No and stop, the file dialogs: cancel, once a queue is empty;
// SaveFileNameOfType leaves `chosen` alone when chosenFilters is empty). Silenced, it records
// what would have been shown in `silenced` and answers No, stop and cancel.
class FakePrompts : public Prompts {
  public:
    void Error(QWidget*, const QString& text) override {
        (silenced_ ? silenced : errors).push_back(text);
    }
    void Notice(QWidget*, const QString& text) override {
        (silenced_ ? silenced : notices).push_back(text);
    }
    bool Confirm(QWidget*, const QString& text) override;
    QString SaveFileName(QWidget*, const QString& folder, const QString& filter) override;
    QString OpenFileName(QWidget*, const QString& folder, const QString& filter) override;
    QString SaveFileNameOfType(QWidget*, const QString& folder, const QStringList& filters,
                               int& chosen) override;
    bool Proceed(QWidget*, const QString& text, const QString& go, const QString& stop) override;

    std::deque<bool> confirmAnswers;
    std::deque<QString> saveAnswers;  // SaveFileName and SaveFileNameOfType
    std::deque<QString> openAnswers;
    std::deque<int> chosenFilters;
    std::deque<bool> proceedAnswers;
    std::vector<QString> warnings;  // texts of Proceed
    QStringList lastSaveFilters;    // of SaveFileNameOfType
    int lastChosenFilter = -1;      // `chosen` as SaveFileNameOfType was called
    std::vector<QString> errors;
    std::vector<QString> notices;
    std::vector<QString> silenced;  // every text asked for once silenced
    std::vector<QString> questions;
    QString lastSaveFolder, lastSaveFilter;
    QString lastOpenFolder, lastOpenFilter;
};

}  // namespace tessel::platform
