// Return in a field that moves on to the next field, as the configurator's setting asks.
#pragma once
#include <functional>

#include <QObject>

class QWidget;

namespace tessel::widgets {

// While `on` says so (the setting "jump into the next field by pressing Enter"), Return and Enter
// in the watched fields move the focus on as Tab does. Otherwise they pass on to the window,
// where they press the default button.
class EnterMovesFocus : public QObject {
    Q_OBJECT
  public:
    EnterMovesFocus(std::function<bool()> on, QObject* parent);
    void Watch(QWidget* field);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<bool()> on_;
};

}  // namespace tessel::widgets
