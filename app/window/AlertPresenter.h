// How the main window shows its alerts. Every alert goes through the one presenter, which tests replace.
#pragma once

#include <QString>

class QWidget;

class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    // An informational alert, application-modal: "Prompt" over the text of key, one "OK" button.
    virtual void Inform(const QString& key) = 0;
    // The remove-all question; true when the user chose "RemoveAll".
    virtual bool AskRemoveAll() = 0;
    // The end-of-run sheet on window: "Prompt" over text, one "OK" button; it returns at once.
    virtual void ShowSheet(QWidget* window, const QString& text) = 0;
};

// The presenter over QMessageBox.
class MessageBoxPresenter : public AlertPresenter {
  public:
    void Inform(const QString& key) override;
    bool AskRemoveAll() override;
    void ShowSheet(QWidget* window, const QString& text) override;
};
