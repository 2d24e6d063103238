/*
 * Builds each alert from one shared template and shows it in one of two ways. The
 * application-modal boxes are held by a unique_ptr while exec() runs a nested event loop, so the
 * caller waits for the answer. The sheet is opened without waiting, so it has to outlive the call
 * and delete itself when closed.
 */
#include "window/AlertPresenter.h"

#include "core/LocalizedText.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

// An informational alert with "Prompt" as its message and text below it.
QMessageBox* NewAlert(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Information);
    box->setText(LocalizedText(QStringLiteral("Prompt")));
    box->setInformativeText(text);
    return box;
}

}  // namespace

void MessageBoxPresenter::Inform(const QString& key) {
    std::unique_ptr<QMessageBox> box(NewAlert(nullptr, LocalizedText(key)));
    box->addButton(LocalizedText(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
}

bool MessageBoxPresenter::AskRemoveAll() {
    std::unique_ptr<QMessageBox> box(NewAlert(nullptr, LocalizedText(QStringLiteral("isRemoveAllTitle"))));
    QPushButton* remove = box->addButton(LocalizedText(QStringLiteral("RemoveAll")), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(LocalizedText(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    // Must be read while the box still exists. With custom buttons exec() returns an opaque value,
    // so the pressed button is compared; Escape counts as cancel and gives false.
    return box->clickedButton() == remove;
}

void MessageBoxPresenter::ShowSheet(QWidget* window, const QString& text) {
    QMessageBox* box = NewAlert(window, text);
    box->addButton(LocalizedText(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
