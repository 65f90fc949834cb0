// Message boxes, questions and the file-save dialog behind one interface, so tests answer them.
#include "platform/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tessel::platform {

void QtPrompts::Error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

bool QtPrompts::Confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtPrompts::SaveFileName(QWidget* parent, const QString& folder, const QString& filter) {
    // No overwrite question from the dialog itself: the caller asks its own.
    return QFileDialog::getSaveFileName(parent, QString(), folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool FakePrompts::Confirm(QWidget*, const QString& text) {
    questions.push_back(text);
    if (confirmAnswers.empty()) return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

QString FakePrompts::SaveFileName(QWidget*, const QString& folder, const QString& filter) {
    lastSaveFolder = folder;
    lastSaveFilter = filter;
    if (saveAnswers.empty()) return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

}  // namespace tessel::platform
