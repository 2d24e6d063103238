// Run control of the main window controller: the convert button, the option controls during a run, the
// progress timer and the end of a run.
#include "window/ViewController.h"

#include "ui_ViewController.h"

#include "window/NSTableCellStateView.h"
#include "window/OrmiloTableModel.h"
#include "window/OutputFolderText.h"

#include "core/LocalizedText.h"
#include "platform/LargeBlockReuse.h"
#include "road/OutputType.h"
#include "widgets/BundleImage.h"
#include "widgets/ButtonTextColor.h"

#include <QTimer>

#include <algorithm>

void ViewController::OrmiloBtEvent() {
    if (TablePathArr_.empty()) return alerts_->Inform(QStringLiteral("AddHeicFileTitle"));
    if (runActive_) {
        // Running: ask the worker to stop before its next row. Stop requested: one worker only, nothing more.
        if (isStopTo_.IsSet()) return;
        isStopTo_.Set(true);
        ui_->OrmiloBt->setText(LocalizedText(QStringLiteral("Stoping")));
        setTextColor(ui_->OrmiloBt, Qt::white);
        return;
    }
    int selected = 0;
    for (const OrmiloRow& row : TablePathArr_) {
        if (!row->isSelect) continue;
        row->ToErrInfo.clear();
        row->ToPath.clear();
        model_->ClearProgress(row.get());
        ++selected;
    }
    if (selected == 0) return alerts_->Inform(QStringLiteral("SelectHeicFileTitle"));
    ui_->OrmiloBt->setText(LocalizedText(QStringLiteral("Stop")));
    setTextColor(ui_->OrmiloBt, Qt::white);
    ui_->OrmiloBt->setIcon(BundleImage(QStringLiteral("StopToBt")));
    model_->Reload();
    isStopTo_.Set(false);
    // Set before the thread exists, so that a quick second press cannot start another.
    runActive_ = true;
    ConversionSettings settings = RunSettings();
    ToBtState(false);
    Post([this, settings = std::move(settings), rows = TablePathArr_]() mutable {
        StartWorkerThread(std::move(settings), std::move(rows));
    });
}

// The options of the run, fixed before its worker starts; the worker reads only this copy.
ConversionSettings ViewController::RunSettings() const {
    ConversionSettings settings;
    settings.SaveSuff = SaveSuff_;
    settings.ImageZooming = ImageZooming_;
    settings.nQuality = nQuality_;
    settings.bExif = ui_->Exif->isChecked() && ui_->Exif->isEnabled();
    if (!isSaveHEICPath_) settings.SavePath = ResolveOutputFolder(ui_->ShowPath->text());
    settings.CachePath = RunFolderPath();
    return settings;
}

void ViewController::StartWorkerThread(ConversionSettings settings, OrmiloRows rows) {
    OrmiloJpgThread_ = std::thread(
        [this, settings = std::move(settings), rows = std::move(rows)] { OrmiloJpg(settings, rows); });
}

void ViewController::ToBtState(bool enabled) {
    ui_->OutFileType->setEnabled(enabled);
    ui_->SelectImageSize->setEnabled(enabled);
    ui_->ImageQuality->setEnabled(enabled);
    if (isExifEnabled(SaveSuff_)) ui_->Exif->setEnabled(enabled);
    ui_->SelectPathBt->setEnabled(enabled);
    ui_->AddFileBt->setEnabled(enabled);
    if (enabled) {
        delete UpdateStateTimer_;
        UpdateStateTimer_ = nullptr;
        return;
    }
    if (UpdateStateTimer_) return;
    UpdateStateTimer_ = new QTimer(this);
    UpdateStateTimer_->setInterval(1000);
    connect(UpdateStateTimer_, &QTimer::timeout, this, &ViewController::UpdateStateTimerEvent);
    UpdateStateTimer_->start();
}

void ViewController::UpdateStateTimerEvent() {
    if (!CurrOrmiloData_) {
        dotCounter_ = 0;
        return;
    }
    dotCounter_ = (dotCounter_ + 1) % 4;
    Post([this] { AnimateRowProgress(); });
}

void ViewController::AnimateRowProgress() {
    if (!CurrOrmiloData_) return;
    const QString dots(std::min(dotCounter_ + 1, kMostProgressDots), QLatin1Char('.'));
    model_->SetProgress(CurrOrmiloData_.get(), LocalizedText(QString::fromUtf8(kProgressKey)) + dots);
}

void ViewController::IdleLook() {
    ui_->OrmiloBt->setText(LocalizedText(QStringLiteral("Conversion")));
    setTextColor(ui_->OrmiloBt, Qt::white);
    ui_->OrmiloBt->setIcon(BundleImage(QStringLiteral("ToBt")));
}

// Both ends of a run: the worker has posted its last update and returns, so the join is immediate. The
// memory its images left for reuse is given back, as no image follows until the next run.
void ViewController::EndRun() {
    if (OrmiloJpgThread_.joinable()) OrmiloJpgThread_.join();
    ReturnKeptBlocks();
    CurrOrmiloData_.reset();
    runActive_ = false;
    isStopTo_.Set(true);
    IdleLook();
    ToBtState(true);
    emit RunEnded();
    if (closeRequested_) QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}
