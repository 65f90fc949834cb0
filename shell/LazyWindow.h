// A dialog of the main window made when it is first needed, and kept.
#pragma once
// The main window shows before any of its dialogs exists: each is made on its first showing (or
// when a test asks for it) and lives until the program ends, so it keeps its state between
// showings. A dialog takes the language in use when it is made (every dialog applies its texts
// in its constructor); a change of language reaches the dialogs made so far.
//
// A new dialog is a member declared after `dialogs_`, its place in the constructor, a function
// that makes it and an accessor; all but the member live in the owner's .cpp file, where the
// dialog's class is complete:
//   LazyWindow<LiveDialog> live_;                                    // MainWindow.h
//   live_(dialogs_, [this] { return MakeLiveDialog(); })             // the constructor
//   std::unique_ptr<LiveDialog> MainWindow::MakeLiveDialog() {
//       return std::make_unique<LiveDialog>(state_.UiTexts, state_.Active, prompts_, this);
//   }
//   LiveDialog& MainWindow::LiveView() { return live_.Get(); }
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessel {

// What the main window does with every dialog made so far.
class MadeWindow {
  public:
    virtual ~MadeWindow() = default;
    virtual bool Made() const = 0;
    // Re-captions the dialog when it exists.
    virtual void ApplyTextsIfMade() = 0;
};

using MadeWindows = std::vector<MadeWindow*>;

template <typename Window>
class LazyWindow final : public MadeWindow {
  public:
    using Make = std::function<std::unique_ptr<Window>()>;

    // `all` lists every lazy window of the owner; this one joins it.
    LazyWindow(MadeWindows& all, Make make) : make_(std::move(make)) { all.push_back(this); }
    LazyWindow(const LazyWindow&) = delete;
    LazyWindow& operator=(const LazyWindow&) = delete;

    // The dialog, made now when it does not exist yet.
    Window& Get() {
        if (!window_) window_ = make_();
        return *window_;
    }
    // The dialog when it exists; null otherwise.
    Window* IfMade() const { return window_.get(); }
    bool Made() const override { return window_ != nullptr; }

    void ApplyTextsIfMade() override {
        if (window_) window_->ApplyTexts();
    }

  private:
    Make make_;
    std::unique_ptr<Window> window_;
};

}  // namespace tessel
