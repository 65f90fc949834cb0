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

// Only decides on the path and creates nothing. The steps run in order: cancelled, completed, then
// checked against the disk.
std::optional<std::filesystem::path> FileToWrite(
    Prompts& prompts, QWidget* parent, const QString& chosen,
    const std::function<std::string(const std::string&)>& complete,
    const QString& replaceQuestion) {
    if (chosen.isEmpty()) return std::nullopt;
    const auto file = PathFromUtf8(complete(S(chosen)));
    // Looks for the completed name, not the typed one: if `complete` turns "plan" into "plan.txt",
    // the question is asked when "plan.txt" exists. Confirm answers false once silenced, so an
    // existing file is then never returned.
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
    // Only Yes counts as consent; Escape ends in No as well.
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
    // Leaves `chosen` as the caller set it.
    if (silenced_) return {};
    // value() gives an empty string for an index outside the list, so a bad `chosen` preselects no
    // filter instead of reading out of bounds.
    QString selected = filters.value(chosen);
    const QString name = QFileDialog::getSaveFileName(parent, QString(), folder, filters.join(";;"),
                                                      &selected, QFileDialog::DontConfirmOverwrite);
    // The dialog reports the filter as text, which is turned back into its index: the second of
    // three gives 1. Text not found gives -1, which becomes 0. This runs after a cancel too, so
    // callers must judge by the returned name.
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
    // Buttons added with their own text have no standard meaning for Escape, so it is set here;
    // closing the box then counts as `stop` too.
    box.setEscapeButton(stopButton);
    box.exec();
    // Compares the button itself, since the result of exec() is no standard button value when the
    // buttons are custom ones.
    return box.clickedButton() == goButton;
}

}  // namespace tessel::platform
