// Message boxes, questions and the file-save dialog behind one interface, so tests answer them.
#include "platform/Prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "platform/Paths.h"
#include "platform/QtText.h"

namespace tessel::platform {

std::optional<std::filesystem::path> FileToWrite(
    Prompts& prompts, QWidget* parent, const QString& chosen,
    const std::function<std::string(const std::string&)>& complete,
    const QString& replaceQuestion) {
    if (chosen.isEmpty()) return std::nullopt;
    const auto file = PathFromUtf8(complete(S(chosen)));
    if (FileExists(file) && !prompts.Confirm(parent, replaceQuestion)) return std::nullopt;
    return file;
}

void QtPrompts::Error(QWidget* parent, const QString& text) {
    if (silenced_) return;
    QMessageBox::critical(parent, caption_, text, QMessageBox::Ok);
}

void QtPrompts::Notice(QWidget* parent, const QString& text) {
    if (silenced_) return;
    QMessageBox::warning(parent, caption_, text, QMessageBox::Ok);
}

bool QtPrompts::Confirm(QWidget* parent, const QString& text) {
    if (silenced_) return false;
    return QMessageBox::question(parent, caption_, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString QtPrompts::SaveFileName(QWidget* parent, const QString& folder, const QString& filter) {
    if (silenced_) return {};
    // No overwrite question from the dialog itself: the caller asks its own.
    return QFileDialog::getSaveFileName(parent, QString(), folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompts::OpenFileName(QWidget* parent, const QString& folder, const QString& filter) {
    if (silenced_) return {};
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QString QtPrompts::SaveFileNameOfType(QWidget* parent, const QString& folder,
                                      const QStringList& filters, int& chosen) {
    if (silenced_) return {};
    QString selected = filters.value(chosen);
    const QString name = QFileDialog::getSaveFileName(parent, QString(), folder, filters.join(";;"),
                                                      &selected, QFileDialog::DontConfirmOverwrite);
    chosen = std::max(static_cast<int>(filters.indexOf(selected)), 0);
    return name;
}

bool QtPrompts::Proceed(QWidget* parent, const QString& text, const QString& go,
                        const QString& stop) {
    if (silenced_) return false;
    QMessageBox box(QMessageBox::Warning, caption_, text, QMessageBox::NoButton, parent);
    QPushButton* goButton = box.addButton(go, QMessageBox::AcceptRole);
    QPushButton* stopButton = box.addButton(stop, QMessageBox::RejectRole);
    box.setDefaultButton(stopButton);
    box.setEscapeButton(stopButton);
    box.exec();
    return box.clickedButton() == goButton;
}

namespace {

// The next scripted answer, or `otherwise` once the queue is empty.
template <typename T>
T Next(std::deque<T>& answers, T otherwise) {
    if (answers.empty()) return otherwise;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

bool FakePrompts::Confirm(QWidget*, const QString& text) {
    if (silenced_) {
        silenced.push_back(text);
        return false;
    }
    questions.push_back(text);
    return Next(confirmAnswers, false);
}

QString FakePrompts::SaveFileName(QWidget*, const QString& folder, const QString& filter) {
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
    lastChosenFilter = chosen;
    chosen = Next(chosenFilters, chosen);
    return Next(saveAnswers, QString());
}

bool FakePrompts::Proceed(QWidget*, const QString& text, const QString&, const QString&) {
    if (silenced_) {
        silenced.push_back(text);
        return false;
    }
    warnings.push_back(text);
    return Next(proceedAnswers, false);
}

}  // namespace tessel::platform
