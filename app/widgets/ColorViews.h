// Views that only paint their area with a fixed colour and shape, one class per colour view of the
// windows; ColorView paints for all of them from the style each one passes.
#pragma once

#include <QColor>
#include <QWidget>

struct ColorViewStyle {
    enum class Shape {
        Fill,          // the dirty area
        RoundedFill5,  // the bounds as a rounded rectangle of radius 5
        RoundedFill1,  // the bounds as a rounded rectangle of radius 1
    };
    enum class Appearance {
        Any,
        LightOnly,  // under a dark appearance nothing is painted and the parent shows through
    };

    ColorViewStyle(const QColor& colour, Shape shape, Appearance appearance = Appearance::Any,
                   const QColor& border = QColor())
        : colour(colour), shape(shape), appearance(appearance), border(border) {}

    QColor colour;
    Shape shape;
    Appearance appearance;
    QColor border;  // a one-pixel border inside the bounds, when valid
};

class ColorView : public QWidget {
    Q_OBJECT
  public:
    ColorView(const ColorViewStyle& style, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ColorViewStyle style_;
};

class NSTableHeaderWhiteView : public ColorView {
    Q_OBJECT
  public:
    explicit NSTableHeaderWhiteView(QWidget* parent = nullptr);
};

class NSUserViewWhiteColor : public ColorView {
    Q_OBJECT
  public:
    explicit NSUserViewWhiteColor(QWidget* parent = nullptr);
};

class NSWhiteColorView : public ColorView {
    Q_OBJECT
  public:
    explicit NSWhiteColorView(QWidget* parent = nullptr);
};

class NSAccountWhiteAquaDark : public ColorView {
    Q_OBJECT
  public:
    explicit NSAccountWhiteAquaDark(QWidget* parent = nullptr);
};

class NSViewInputBoxColor : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewInputBoxColor(QWidget* parent = nullptr);
};

class NSUserGrayColorView : public ColorView {
    Q_OBJECT
  public:
    explicit NSUserGrayColorView(QWidget* parent = nullptr);
};

class NSGrayColorView : public ColorView {
    Q_OBJECT
  public:
    explicit NSGrayColorView(QWidget* parent = nullptr);
};

class NSViewUserMainColor : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewUserMainColor(QWidget* parent = nullptr);
};

class NSMainColorView : public ColorView {
    Q_OBJECT
  public:
    explicit NSMainColorView(QWidget* parent = nullptr);
};

class NSViewButtonMainColor : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewButtonMainColor(QWidget* parent = nullptr);
};

class NSViewUserMain2Color : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewUserMain2Color(QWidget* parent = nullptr);
};

class NSViewUserButtonWhiteColor : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewUserButtonWhiteColor(QWidget* parent = nullptr);
};

class NSViewColorButtonRed : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewColorButtonRed(QWidget* parent = nullptr);
};

class NSViewColorWhiteToBlack : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewColorWhiteToBlack(QWidget* parent = nullptr);
};

class NSViewWhiteColor : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewWhiteColor(QWidget* parent = nullptr);
};

class NSViewBlueColor : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewBlueColor(QWidget* parent = nullptr);
};

class NSViewBlue2Color : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewBlue2Color(QWidget* parent = nullptr);
};

class NSViewBlue3Color : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewBlue3Color(QWidget* parent = nullptr);
};

class NSViewTransparent : public ColorView {
    Q_OBJECT
  public:
    explicit NSViewTransparent(QWidget* parent = nullptr);
};
