// WM_CLOSE that another program sends to the program's windows, told from its user's close.
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

#include "platform/CloseRequests.h"

namespace tessel::platform {
namespace {

class CloseFromAnotherProgram final : public QAbstractNativeEventFilter {
  public:
    CloseFromAnotherProgram(QObject* context, std::function<void()> onClose)
        : context_(context), onClose_(std::move(onClose)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // The close box and Alt+F4 come as SC_CLOSE, which DefWindowProc turns into the WM_CLOSE
        // that follows at once.
        if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE) {
            userClosing_ = msg->hwnd;
            return false;
        }
        if (msg->message != WM_CLOSE) return false;
        if (std::exchange(userClosing_, nullptr) == msg->hwnd) return false;
        if (context_) QMetaObject::invokeMethod(context_, onClose_, Qt::QueuedConnection);
        return true;  // the program ends in its own order instead
    }

  private:
    QPointer<QObject> context_;
    std::function<void()> onClose_;
    HWND userClosing_ = nullptr;
};

}  // namespace

void CallOnCloseFromAnotherProgram(QObject* context, std::function<void()> onClose) {
    // Lives as long as the program: the application object keeps a pointer to it.
    QCoreApplication::instance()->installNativeEventFilter(
        new CloseFromAnotherProgram(context, std::move(onClose)));
}

}  // namespace tessel::platform
