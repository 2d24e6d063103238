// The file table's members of the main window controller: the check boxes, preview, deletions and the
// empty-table layout.
#include "window/ViewController.h"

#include "ui_ViewController.h"

#include "window/NSOCPreView.h"
#include "window/OrmiloTableModel.h"

#include <QUrl>

#include <algorithm>

int ViewController::numberOfRowsInTableView() const { return static_cast<int>(TablePathArr_.size()); }

void ViewController::SelectEvent() {
    const bool all = std::all_of(TablePathArr_.begin(), TablePathArr_.end(),
                                 [](const OrmiloRow& row) { return row->isSelect.load(); });
    ui_->AllSelectBt->setChecked(all);
}

void ViewController::AllSelectBtEvent() {
    const bool on = ui_->AllSelectBt->isChecked();
    for (const OrmiloRow& row : TablePathArr_) row->isSelect = on;
    model_->Reload();
}

// The worker walks the row list until its thread has been joined, a stop request included: no deletion then.
bool ViewController::RefuseDuringRun() {
    if (!runActive_) return false;
    alerts_->Inform(QStringLiteral("HeicFileToing"));
    return true;
}

void ViewController::DeleteEvent(const OrmiloRow& row) {
    if (RefuseDuringRun()) return;
    std::erase(TablePathArr_, row);
    model_->Reload();
    TableLayout();
    SelectEvent();
}

void ViewController::PreViewEvent(const OrmiloRow& row) {
    NSOCPreView::shareInstance().PreViewFilePaht(QUrl::fromLocalFile(row->ToPath));
}

void ViewController::AllDeleteBtEvent() {
    if (RefuseDuringRun()) return;
    std::erase_if(TablePathArr_, [](const OrmiloRow& row) { return row->isSelect.load(); });
    model_->Reload();
    TableLayout();
}

void ViewController::RemoverAllBtEvent() {
    if (RefuseDuringRun() || TablePathArr_.empty()) return;
    if (alerts_->AskRemoveAll()) {
        TablePathArr_.clear();
        model_->Reload();
    }
    TableLayout();
}

void ViewController::TableLayout() {
    const bool rows = !TablePathArr_.empty();
    ui_->AddHeicFileBt->setVisible(!rows);
    ui_->TableNavigationView->setVisible(rows);
    ui_->TableView->setAlternatingRowColors(rows);
}
