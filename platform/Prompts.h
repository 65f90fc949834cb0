// Message boxes, questions and the file-save dialog behind one interface, so tests answer them.
#pragma once
#include <deque>
#include <vector>

#include <QString>

class QWidget;

namespace tessel::platform {

// Message boxes and the file-save dialog, behind one interface so that tests answer them.
class Prompts {
  public:
    virtual ~Prompts() = default;
    // Error box with one OK button.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // Confirmation box with Yes and No; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // File-save dialog starting in `folder` with one filter ("Description (*.ext)"); proposes no
    // name and adds no extension. An empty result means the user cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
};

// The real boxes (QMessageBox, QFileDialog).
class QtPrompts : public Prompts {
  public:
    void Error(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    QString SaveFileName(QWidget* parent, const QString& folder, const QString& filter) override;
};

// Scripted answers for tests: records every text shown, answers from the queues
// (Confirm: No and SaveFileName: cancel once a queue is empty).
class FakePrompts : public Prompts {
  public:
    void Error(QWidget*, const QString& text) override { errors.push_back(text); }
    bool Confirm(QWidget*, const QString& text) override;
    QString SaveFileName(QWidget*, const QString& folder, const QString& filter) override;

    std::deque<bool> confirmAnswers;
    std::deque<QString> saveAnswers;
    std::vector<QString> errors;
    std::vector<QString> questions;
    QString lastSaveFolder, lastSaveFilter;
};

}  // namespace tessel::platform
