// A push button filled with its background colour, corners of radius 5, and a centred title in its own text
// colour, white unless set; faded while disabled.
#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QSizeF>
#include <QString>

class NSButtonBackgroundColor : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

  public:
    explicit NSButtonBackgroundColor(QWidget* parent = nullptr);

    // The fill; an invalid colour fills nothing and leaves the platform's button look.
    QColor BackgroundColor() const { return BackgroundColor_; }
    void setBackgroundColor(const QColor& value) { BackgroundColor_ = value; }
    void Background_Color(const QColor& value) { setBackgroundColor(value); }
    // The title colour; the first paint turns an invalid one into white and keeps it. It stands in for the
    // palette's button text colour of other push buttons.
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& value) { textColor_ = value; }
    void Text_Color(const QColor& value) { setTextColor(value); }

    // Size of the text in the font within the size (word-wrapped to its width); zero for a null text.
    static QSizeF configureTextSizeWithStringWithFontWithSize(const QString& text, const QFont& font,
                                                              const QSizeF& size);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor BackgroundColor_;
    QColor textColor_;
};
