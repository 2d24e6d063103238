// The main window's content: the header, the file table and the option panel; it holds the output options,
// the table's rows and the run state, and runs the conversion worker on a thread of its own.
#pragma once

#include "window/AlertPresenter.h"
#include "window/DragDropView.h"
#include "window/NSOrmiloData.h"
#include "window/NSTableCellDeleteViewDelegate.h"
#include "window/StopRequest.h"

#include "base/RunFolder.h"
#include "road/ConversionRoad.h"

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

namespace Ui {
class ViewController;
}
class OrmiloTableModel;
class QTimer;

class ViewController : public QWidget, public DragDropViewDelegate, public NSTableCellDeleteViewDelegate {
    Q_OBJECT
  public:
    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // The controller made last; null before one was made.
    static ViewController* shareInstance();

    // Re-reads every text of the window from the current string table, and the logo and name by language.
    void RefreshUI();
    // Whether the window may close now. During a run it asks the worker to stop and answers false; once the
    // worker has finished its current file and its thread has been joined, the controller closes its window
    // again, and then the answer is true.
    bool RequestClose();

    // Option menus and output folder.
    void OutFileTypeMenuEvent(int index);
    void SelectImageSizeEvent(int index);
    void ImageQualityEvent(int index);
    void SaveHEICPathBTEvent();
    void SaveCustomPathBTEvent();
    void OpenPathBtEvent();
    void SelectPathBtEvent();

    // The file table.
    int numberOfRowsInTableView() const;
    void SelectEvent() override;
    void AllSelectBtEvent();
    void DeleteEvent(const OrmiloRow& row) override;
    void PreViewEvent(const OrmiloRow& row) override;
    void AllDeleteBtEvent();
    void RemoverAllBtEvent();

    // Gathering.
    void AddHeicFileBtEvent();
    // The open panel's follow-up: each chosen file, and the entries directly inside each chosen folder.
    void AddChosenPaths(const QStringList& paths);
    void AddHeicPath(const QString& path);
    void dragDropViewFileList(const QStringList& paths) override;

    // Run control.
    void OrmiloBtEvent();

    // State that the window shows, read by the application and by tests.
    const OrmiloRows& TablePathArr() const { return TablePathArr_; }
    QString CachePath() const { return CachePath_; }
    // This window's own folder inside the cache folder; empty when none could be made.
    QString RunFolderPath() const;
    QString SaveSuff() const { return SaveSuff_; }
    float ImageZooming() const { return ImageZooming_; }
    int nQuality() const { return nQuality_; }
    bool isSaveHEICPath() const { return isSaveHEICPath_; }
    bool isStopTo() const { return isStopTo_.IsSet(); }
    // True from the start of a run until its worker thread has been joined, also after a stop request.
    bool isRunActive() const { return runActive_; }
    const NSOrmiloData* CurrOrmiloData() const { return CurrOrmiloData_.get(); }
    OrmiloTableModel* TableModel() const { return model_; }

    // Replaces how alerts are shown (tests answer them).
    void setAlertPresenter(std::unique_ptr<AlertPresenter> presenter);
    // The wait before each row; one second unless a test or benchmark shortens it.
    void setRowWait(std::chrono::milliseconds wait) { rowWait_ = wait; }

  signals:
    // A run has ended and its worker thread has been joined.
    void RunEnded();

  protected:
    // As a window of its own, it closes only through RequestClose.
    void closeEvent(QCloseEvent* event) override;
    // Refits the table's columns whenever its visible width changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Tests drive the progress timer and the posted updates through it.
    friend class ViewControllerProbe;

    void viewDidLoad();
    void MakeCacheFolder();
    void ShowSavedFolder();
    void ApplyFolderMode(bool saveHEICPath);
    void FillMenus();
    void ConnectControls();
    // Places the logo by its frame with the origin at the header's bottom left.
    void PlaceLogo(const QRectF& frame);

    void LayOutColumns();
    void FitColumns(int tableWidth);
    void AlignColumnTitles();
    void TableLayout();
    bool RefuseDuringRun();

    ConversionSettings RunSettings() const;
    void StartWorkerThread(ConversionSettings settings, OrmiloRows rows);
    void OrmiloJpg(const ConversionSettings& settings, const OrmiloRows& rows);
    int ConvertOrmiloRow(const ConversionSettings& settings, const OrmiloRow& row);
    // Runs update on the main thread after the updates posted before it.
    template <typename Update>
    void Post(Update update) {
        QMetaObject::invokeMethod(this, std::move(update), Qt::QueuedConnection);
    }

    void RowStarted(const OrmiloRow& row);
    void LeaveRow(const OrmiloRow& row);
    void ShowRowError(const OrmiloRow& row, const QString& key);
    void ShowRowDone(const OrmiloRow& row, const QString& outputPath);
    void FinishConversionRun(int count);
    void ResetAfterStop();
    void EndRun();
    void IdleLook();
    void ToBtState(bool enabled);
    void UpdateStateTimerEvent();
    void AnimateRowProgress();

    std::unique_ptr<Ui::ViewController> ui_;
    OrmiloTableModel* model_ = nullptr;
    std::unique_ptr<AlertPresenter> alerts_;

    // The worker thread of the current run; joined before the run ends.
    std::thread OrmiloJpgThread_;
    QString CachePath_;
    // This window's own folder inside the cache folder, for its intermediate files.
    std::unique_ptr<RunFolder> runFolder_;
    OrmiloRow CurrOrmiloData_;
    QTimer* UpdateStateTimer_ = nullptr;
    OrmiloRows TablePathArr_;
    QString SaveSuff_;
    float ImageZooming_ = 1.0f;
    int nQuality_ = 100;
    bool isSaveHEICPath_ = true;
    StopRequest isStopTo_;
    bool runActive_ = false;
    bool closeRequested_ = false;
    int dotCounter_ = 0;
    // The product name's x in the interface file, where the Chinese header shows it.
    int appNameX_ = 0;
    std::chrono::milliseconds rowWait_{1000};
};
