// The light grey band above the file table that carries the column titles.
#pragma once

#include <QWidget>

class NSTableNavigationColorView : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
