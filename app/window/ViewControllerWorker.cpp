// The conversion worker of the main window controller. It runs on its own thread over a copy of the row list
// and the run's settings, and posts every change of a row or of the window to the main thread, in order.
#include "window/ViewController.h"

#include "window/OrmiloTableModel.h"

#include "core/LocalizedText.h"

#include <QSet>

void ViewController::OrmiloJpg(const ConversionSettings& settings, const OrmiloRows& rows) {
    int count = 0;
    for (const OrmiloRow& row : rows) {
        if (!row->isSelect) continue;
        if (isStopTo_.WaitFor(rowWait_)) return Post([this] { ResetAfterStop(); });
        count += ConvertOrmiloRow(settings, row);
    }
    Post([this, count] { FinishConversionRun(count); });
}

int ViewController::ConvertOrmiloRow(const ConversionSettings& settings, const OrmiloRow& row) {
    Post([this, row] { RowStarted(row); });
    bool reported = false;
    const auto fail = [&](const char* key) {
        reported = true;
        Post([this, row, text = QString::fromLatin1(key)] { ShowRowError(row, text); });
    };
    int saved = 0;
    if (settings.CachePath.isEmpty()) {
        // No folder for the intermediate files: nothing is written anywhere.
        fail(kConversionFailure);
    } else {
        QSet<QString> written;
        RowCallbacks callbacks;
        callbacks.done = [&](const QString& outputPath) {
            reported = true;
            written.insert(outputPath);
            Post([this, row, outputPath] { ShowRowDone(row, outputPath); });
        };
        // The row shows its key's text as the window always has; the system's reason is for the driver's line.
        callbacks.failed = [&](const char* key, const QString&) { fail(key); };
        callbacks.imageReady = [&] { Post([this, row] { LeaveRow(row); }); };
        // A name this run wrote is taken; one that another program or a clock set back made is refused by the
        // road itself, which never writes over an existing file.
        callbacks.outputTaken = [&](const QString& outputPath) { return written.contains(outputPath); };
        saved = ConvertRow({row->HeicPath, row->FileName, row->OriginalFilePath}, settings, callbacks);
    }
    // A row that produced nothing and reported nothing must not look as if it were still converting.
    if (!reported) fail(kConversionFailure);
    Post([this, row] { LeaveRow(row); });
    return saved;
}

void ViewController::RowStarted(const OrmiloRow& row) { CurrOrmiloData_ = row; }

void ViewController::LeaveRow(const OrmiloRow& row) {
    if (CurrOrmiloData_ == row) CurrOrmiloData_.reset();
}

void ViewController::ShowRowError(const OrmiloRow& row, const QString& key) {
    LeaveRow(row);
    row->ToErrInfo = LocalizedText(key);
    model_->ClearProgress(row.get());
    model_->RowChanged(row.get());
}

void ViewController::ShowRowDone(const OrmiloRow& row, const QString& outputPath) {
    row->ToPath = outputPath;
    row->ToErrInfo.clear();
    model_->ClearProgress(row.get());
    model_->RowChanged(row.get());
}

void ViewController::FinishConversionRun(int count) {
    EndRun();
    if (closeRequested_) return;
    alerts_->ShowSheet(window(), LocalizedText(QStringLiteral("ConversionSuccessful")).arg(count));
}

void ViewController::ResetAfterStop() { EndRun(); }
