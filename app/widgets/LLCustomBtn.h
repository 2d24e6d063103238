// A plain widget that behaves as a button: its own background (a colour, or an image repeated as a
// pattern, with any chosen corners rounded), its own title, a second set of title, font, colours and image
// while pressed, an optional pointing-hand cursor, and a click sent on a release inside after a press inside,
// both of the left button. A disabled button draws faded.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class LLCustomBtn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool isHandCursor READ isHandCursor WRITE setIsHandCursor)
    Q_PROPERTY(double radius READ radius WRITE setRadius)
    Q_PROPERTY(qlonglong rectCorners READ rectCorners WRITE setRectCorners)
    Q_PROPERTY(QString defaultTitle READ defaultTitle WRITE setDefaultTitle)
    Q_PROPERTY(QString selectedTitle READ selectedTitle WRITE setSelectedTitle)
    Q_PROPERTY(int textAlignment READ textAlignment WRITE setTextAlignment)
    Q_PROPERTY(int textUnderLineStyle READ textUnderLineStyle WRITE setTextUnderLineStyle)
    Q_PROPERTY(QColor defaultTitleColor READ defaultTitleColor WRITE setDefaultTitleColor)
    Q_PROPERTY(QColor selectedTitleColor READ selectedTitleColor WRITE setSelectedTitleColor)
    Q_PROPERTY(QFont defaultFont READ defaultFont WRITE setDefaultFont)
    Q_PROPERTY(QFont selectedFont READ selectedFont WRITE setSelectedFont)
    Q_PROPERTY(QPixmap defaultBackgroundImage READ defaultBackgroundImage WRITE setDefaultBackgroundImage)
    Q_PROPERTY(QPixmap selectedBackgroundImage READ selectedBackgroundImage WRITE setSelectedBackgroundImage)
    Q_PROPERTY(QColor defaultBackgroundColor READ defaultBackgroundColor WRITE setDefaultBackgroundColor)
    Q_PROPERTY(QColor selectedBackgroundColor READ selectedBackgroundColor WRITE setSelectedBackgroundColor)

  public:
    // Corner bits of rectCorners; kAllCorners is a rounded rectangle, 0 a plain one.
    static constexpr qlonglong kTopLeft = 1, kTopRight = 2, kBottomLeft = 4, kBottomRight = 8,
                               kAllCorners = -1;
    // textAlignment: 0 left, 1 centred, any other value right.
    static constexpr int kAlignLeft = 0, kAlignCentre = 1;

    explicit LLCustomBtn(QWidget* parent = nullptr);

    bool mouseDown() const { return mouseDown_; }
    void setMouseDown(bool value);
    bool isHandCursor() const { return isHandCursor_; }
    void setIsHandCursor(bool value) { isHandCursor_ = value; }
    double radius() const { return radius_; }
    void setRadius(double value);
    qlonglong rectCorners() const { return rectCorners_; }
    void setRectCorners(qlonglong value);
    QString defaultTitle() const { return defaultTitle_; }
    void setDefaultTitle(const QString& value);
    QString selectedTitle() const { return selectedTitle_; }
    void setSelectedTitle(const QString& value);
    int textAlignment() const { return textAlignment_; }
    void setTextAlignment(int value);
    int textUnderLineStyle() const { return textUnderLineStyle_; }
    void setTextUnderLineStyle(int value);
    QColor defaultTitleColor() const { return defaultTitleColor_; }
    void setDefaultTitleColor(const QColor& value);
    QColor selectedTitleColor() const { return selectedTitleColor_; }
    void setSelectedTitleColor(const QColor& value);
    QFont defaultFont() const { return defaultFont_.value_or(QFont()); }
    void setDefaultFont(const QFont& value);
    QFont selectedFont() const { return selectedFont_.value_or(QFont()); }
    void setSelectedFont(const QFont& value);
    QPixmap defaultBackgroundImage() const { return defaultBackgroundImage_; }
    void setDefaultBackgroundImage(const QPixmap& value);
    QPixmap selectedBackgroundImage() const { return selectedBackgroundImage_; }
    void setSelectedBackgroundImage(const QPixmap& value);
    QColor defaultBackgroundColor() const { return defaultBackgroundColor_; }
    void setDefaultBackgroundColor(const QColor& value);
    QColor selectedBackgroundColor() const { return selectedBackgroundColor_; }
    void setSelectedBackgroundColor(const QColor& value);

    // Redraws the whole button, only while it has a parent.
    void setNeedsDisplay();

    // Stops hover tracking for good (a button put back later no longer changes the cursor), then takes the
    // button out of its parent.
    void removeFromSuperview();

  signals:
    // A left-button press inside followed by its release inside; the button itself as the argument.
    void action(LLCustomBtn* sender);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    enum class Tracking { NotMade, Active, Removed };

    template <typename T>
    void assign(T& field, const T& value);

    bool mouseDown_ = false;
    bool isHandCursor_ = false;
    double radius_ = 0.0;
    qlonglong rectCorners_ = 0;
    QString defaultTitle_;
    QString selectedTitle_;
    int textAlignment_ = kAlignLeft;
    int textUnderLineStyle_ = 0;
    QColor defaultTitleColor_;
    QColor selectedTitleColor_;
    std::optional<QFont> defaultFont_;
    std::optional<QFont> selectedFont_;
    QPixmap defaultBackgroundImage_;
    QPixmap selectedBackgroundImage_;
    QColor defaultBackgroundColor_;
    QColor selectedBackgroundColor_;
    Tracking tracking_ = Tracking::NotMade;
};
