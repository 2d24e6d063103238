// The open panel of the add buttons: several files and folders at once, HEIC files shown. Qt's own dialogs
// choose either files or folders, so this one takes a chosen folder as an item instead of entering it (a
// double click still enters it).
#pragma once

#include <QFileDialog>

class HeicFileDialog : public QFileDialog {
    Q_OBJECT
  public:
    explicit HeicFileDialog(QWidget* parent = nullptr);

    // The chosen files and folders, in the dialog's order; read it only when the dialog was accepted.
    QStringList ChosenPaths() const { return chosen_; }

  public slots:
    void accept() override;

  private:
    QStringList chosen_;
};
