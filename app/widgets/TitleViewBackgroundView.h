// A view that hands its drawing to a delegate, when one is connected.
#pragma once

#include <QRect>
#include <QWidget>

class TitleViewBackgroundViewDelegate {
  public:
    virtual ~TitleViewBackgroundViewDelegate() = default;
    virtual void drawRect(QWidget* view, const QRect& dirty) = 0;
};

class TitleViewBackgroundView : public QWidget {
    Q_OBJECT
  public:
    explicit TitleViewBackgroundView(QWidget* parent = nullptr);

    // Not owned; whoever connects a delegate disconnects it before the delegate goes away.
    TitleViewBackgroundViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TitleViewBackgroundViewDelegate* value) { delegate_ = value; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TitleViewBackgroundViewDelegate* delegate_ = nullptr;
};
