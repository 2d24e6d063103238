// An alert presenter that records what the window would show and answers the remove-all question as told.
#pragma once

#include "window/ViewController.h"

#include <QStringList>

#include <memory>

struct AlertLog {
    QStringList informed;  // keys of the informational alerts
    int removeAllAsked = 0;
    QStringList sheets;  // texts of the end-of-run sheets
    bool removeAllAnswer = true;
};

class RecordingAlerts : public AlertPresenter {
  public:
    explicit RecordingAlerts(std::shared_ptr<AlertLog> log) : log_(std::move(log)) {}
    void Inform(const QString& key) override { log_->informed << key; }
    bool AskRemoveAll() override {
        ++log_->removeAllAsked;
        return log_->removeAllAnswer;
    }
    void ShowSheet(QWidget*, const QString& text) override { log_->sheets << text; }

  private:
    std::shared_ptr<AlertLog> log_;
};

// Installs a recording presenter on the controller and returns its log.
inline std::shared_ptr<AlertLog> RecordAlerts(ViewController& controller) {
    auto log = std::make_shared<AlertLog>();
    controller.setAlertPresenter(std::make_unique<RecordingAlerts>(log));
    return log;
}
