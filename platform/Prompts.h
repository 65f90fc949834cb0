// Message boxes, questions and the file-save dialog behind one interface, so tests answer them.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QString>
#include <QStringList>

class QWidget;

namespace tessel::platform {

// Message boxes and the file-save dialog, behind one interface so that tests answer them.
class Prompts {
  public:
    virtual ~Prompts() = default;
    // Error box with one OK button.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // Notice with one OK button: something the user should know before going on, not an error.
    // Prompts without a box of that kind show it in their error box.
    virtual void Notice(QWidget* parent, const QString& text) { Error(parent, text); }
    // Confirmation box with Yes and No; true for Yes. No is the default button: every question
    // asked here would drop or replace something, so Enter keeps things as they are.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // File-save dialog starting in `folder` with one filter ("Description (*.ext)"); proposes no
    // name and adds no extension. An empty result means the user cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
    // File-open dialog starting in `folder` with one filter. An empty result means the user
    // cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
    // File-save dialog offering several filters, as SaveFileName otherwise: `chosen` is the
    // filter selected at the start and, on return, the one the user left selected.
    virtual QString SaveFileNameOfType(QWidget* parent, const QString& folder,
                                       const QStringList& filters, int& chosen) = 0;
    // Warning box with two buttons, `go` and `stop`; `stop` is the default and answers Escape.
    // True for `go`.
    virtual bool Proceed(QWidget* parent, const QString& text, const QString& go,
                         const QString& stop) = 0;

    // From now on no box or file dialog is shown: every call gives at once the answer that keeps
    // things as they are (No, stop, cancel), for a program that the system is ending and that
    // must not wait for a click.
    void Silence() { silenced_ = true; }
    bool Silenced() const { return silenced_; }

  protected:
    bool silenced_ = false;
};

// The real boxes (QMessageBox, QFileDialog), with `caption` as the title of the message boxes.
class QtPrompts : public Prompts {
  public:
    explicit QtPrompts(QString caption = {}) : caption_(std::move(caption)) {}
    void Error(QWidget* parent, const QString& text) override;
    void Notice(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    QString SaveFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    QString OpenFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    QString SaveFileNameOfType(QWidget* parent, const QString& folder, const QStringList& filters,
                               int& chosen) override;
    bool Proceed(QWidget* parent, const QString& text, const QString& go,
                 const QString& stop) override;

  private:
    QString caption_;
};

// The file that a save dialog's answer `chosen` names, completed by `complete` (the extension
// rule of its type). Nothing when the dialog was cancelled (empty answer), or when the file exists
// and the user declines `replaceQuestion`.
std::optional<std::filesystem::path> FileToWrite(
    Prompts& prompts, QWidget* parent, const QString& chosen,
    const std::function<std::string(const std::string&)>& complete, const QString& replaceQuestion);

}  // namespace tessel::platform
