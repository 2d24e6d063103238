// A push button that, after its normal drawing, draws an extra title in its own colour with an underline or
// strikethrough style, placed by the button's alignment and centred vertically; faded while disabled.
#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

class LLButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString defaultTitle READ defaultTitle WRITE setDefaultTitle)
    Q_PROPERTY(QColor defaultTitleColor READ defaultTitleColor WRITE setDefaultTitleColor)
    Q_PROPERTY(int textUnderLineStyle READ textUnderLineStyle WRITE setTextUnderLineStyle)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

  public:
    explicit LLButton(QWidget* parent = nullptr);

    // The extra title; a null one draws none.
    QString defaultTitle() const { return defaultTitle_; }
    void setDefaultTitle(const QString& value);
    // Its colour; an invalid one draws black.
    QColor defaultTitleColor() const { return defaultTitleColor_; }
    void setDefaultTitleColor(const QColor& value);
    int textUnderLineStyle() const { return textUnderLineStyle_; }
    void setTextUnderLineStyle(int value) { textUnderLineStyle_ = value; }
    // Left places the extra title at the left edge, horizontally centred in the middle, anything else at
    // the right edge.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment value) { alignment_ = value; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString defaultTitle_;
    QColor defaultTitleColor_;
    int textUnderLineStyle_ = 0;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
};
