#include "window/ViewController.h"

#include "window/OutputFolderText.h"

#include "ui_ViewController.h"

#include "window/NSTableCellDeleteView.h"
#include "window/NSTableCellFileName.h"
#include "window/NSTableCellFileSize.h"
#include "window/NSTableCellStateView.h"
#include "window/OrmiloTableModel.h"
#include "window/OutputFolderText.h"
#include "window/SupportPage.h"
#include "window/TableCell.h"

#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"
#include "core/StringExtensions.h"
#include "road/OutputType.h"
#include "widgets/BottomLeftFrame.h"
#include "widgets/BundleImage.h"
#include "widgets/ButtonTextColor.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

// User settings of the main window, in the settings store's file.
constexpr char SavePathKey[] = "SavePathKey";
constexpr char SaveHEICPathKey[] = "SaveHEICPathKey";

const QColor Teal = QColor::fromRgb(18, 105, 113);
constexpr char ChineseDisplayName[] = "Ormilo 图片转换器";

ViewController* sharedController = nullptr;

// Makes a new object for each call. QSettings objects of the same names share their data within
// the process, so a value written through one is seen by the next.
QSettings UserDefaults() { return QSettings(QStringLiteral("Ormilo"), QStringLiteral("Ormilo")); }

const QStringList TypeTitles = {QStringLiteral("JPG"), QStringLiteral("PNG"), QStringLiteral("BMP"),
                                QStringLiteral("JPEG"), QStringLiteral("TIFF")};

}  // namespace

ViewController::ViewController(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::ViewController>()),
      alerts_(std::make_unique<MessageBoxPresenter>()) {
    ui_->setupUi(this);
    appNameX_ = ui_->AppName->x();
    viewDidLoad();
}

ViewController::~ViewController() {
    // A window torn down during a run still lets the worker finish its current row and joins it.
    isStopTo_.Set(true);
    // Destroying a joinable std::thread terminates the program, and the worker runs on this
    // object, so the join must come before the members are destroyed.
    if (OrmiloJpgThread_.joinable()) OrmiloJpgThread_.join();
    // An older controller that goes away must not unregister a newer one.
    if (sharedController == this) sharedController = nullptr;
}

ViewController* ViewController::shareInstance() { return sharedController; }

// Takes ownership; the previous presenter is destroyed here.
void ViewController::setAlertPresenter(std::unique_ptr<AlertPresenter> presenter) {
    alerts_ = std::move(presenter);
}

void ViewController::viewDidLoad() {
    sharedController = this;
    MakeCacheFolder();
    ui_->DropView->RegisterForDragged();
    ui_->DropView->setDelegate(this);
    model_ = new OrmiloTableModel(TablePathArr_, this);
    ui_->TableView->setModel(model_);
    ui_->TableView->setItemDelegateForColumn(NameColumn, new NSTableCellFileName(this, this));
    ui_->TableView->setItemDelegateForColumn(SizeColumn, new NSTableCellFileSize(this));
    ui_->TableView->setItemDelegateForColumn(StateColumn, new NSTableCellStateView(this));
    ui_->TableView->setItemDelegateForColumn(DeleteColumn, new NSTableCellDeleteView(this, this));
    ui_->TableView->horizontalHeader()->hide();
    ui_->TableView->verticalHeader()->hide();
    ui_->TableView->verticalHeader()->setDefaultSectionSize(TableCell::RowHeight);
    LayOutColumns();
    ShowSavedFolder();
    const QVariant mode = UserDefaults().value(QLatin1String(SaveHEICPathKey));
    ApplyFolderMode(!mode.isValid() || BoolValue(mode.toString()));
    FillMenus();
    ui_->Exif->setChecked(true);
    setTextColor(ui_->OpenPathBt, Teal);
    setTextColor(ui_->AddHeicFileBt, Qt::gray);
    setTextColor(ui_->AddFileBt, Teal);
    isStopTo_.Set(true);
    IdleLook();
    ui_->TableNavigationView->hide();
    ui_->TableView->setAlternatingRowColors(false);
    ConnectControls();
    RefreshUI();
}

// The cache folder and this window's own folder inside it, where its intermediate files go, so that two
// windows converting at once never share one; folders left by windows that are gone are removed then.
// Missing parents are made too: a fresh account may have no cache folder yet.
void ViewController::MakeCacheFolder() {
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    CachePath_ = caches.isEmpty() ? QString() : caches + QStringLiteral("/.Ormilo");
    if (CachePath_.isEmpty() || !QDir().mkpath(CachePath_)) return;
    QFile::setPermissions(CachePath_,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    runFolder_ = std::make_unique<RunFolder>(QFile::encodeName(CachePath_).toStdString(), "run-");
}

QString ViewController::RunFolderPath() const {
    return runFolder_ ? QFile::decodeName(QByteArray::fromStdString(runFolder_->Path())) : QString();
}

// A stored folder wins, then the system's download folder; with neither, the field keeps the text
// it has from the form.
void ViewController::ShowSavedFolder() {
    const QString saved = UserDefaults().value(QLatin1String(SavePathKey)).toString();
    if (!saved.isEmpty()) return ui_->ShowPath->setText(saved);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty()) ui_->ShowPath->setText(downloads);
}

// Sets the mode, both radio buttons and the path controls together, so they cannot disagree. It
// stores nothing: the click handlers do that, and loading the setting at start does not write it
// back.
void ViewController::ApplyFolderMode(bool saveHEICPath) {
    isSaveHEICPath_ = saveHEICPath;
    ui_->SaveHEICPath->setChecked(saveHEICPath);
    ui_->SaveCustomPath->setChecked(!saveHEICPath);
    ui_->ShowPath->setEnabled(!saveHEICPath);
    ui_->SelectPathBt->setEnabled(!saveHEICPath);
}

void ViewController::FillMenus() {
    for (const QString& title : TypeTitles) ui_->OutFileType->addItem(title);
    ui_->OutFileType->setCurrentIndex(0);
    // setCurrentIndex does not run the menu handlers, so the fields are set by hand here and must
    // match the entries selected: JPG, 100% size and 100% quality.
    SaveSuff_ = QStringLiteral("JPG");
    // Tags 0 to 9 stand for 10% to 100%. Tag 4 is shown as "50%" and later gives a zoom of 0.5 or
    // a quality of 50.
    for (int tag = 0; tag < 10; ++tag) {
        const QString title = QStringLiteral("%1%").arg((tag + 1) * 10);
        ui_->SelectImageSize->addItem(title, tag);
        ui_->ImageQuality->addItem(title, tag);
    }
    ui_->SelectImageSize->setCurrentIndex(9);
    ImageZooming_ = 1.0f;
    ui_->ImageQuality->setCurrentIndex(9);
    nQuality_ = 100;
}

// The menus use activated and the buttons clicked, signals that follow the user's action and not
// setCurrentIndex or setChecked. Code can therefore set a control without running its handler.
void ViewController::ConnectControls() {
    connect(ui_->OutFileType, &QComboBox::activated, this, &ViewController::OutFileTypeMenuEvent);
    connect(ui_->SelectImageSize, &QComboBox::activated, this, &ViewController::SelectImageSizeEvent);
    connect(ui_->ImageQuality, &QComboBox::activated, this, &ViewController::ImageQualityEvent);
    connect(ui_->SaveHEICPath, &QRadioButton::clicked, this, &ViewController::SaveHEICPathBTEvent);
    connect(ui_->SaveCustomPath, &QRadioButton::clicked, this, &ViewController::SaveCustomPathBTEvent);
    connect(ui_->OpenPathBt, &QPushButton::clicked, this, &ViewController::OpenPathBtEvent);
    connect(ui_->SelectPathBt, &QPushButton::clicked, this, &ViewController::SelectPathBtEvent);
    connect(ui_->ServiceBt, &QPushButton::clicked, this, [] { ServiceBtEvent(); });
    connect(ui_->OrmiloBt, &QPushButton::clicked, this, &ViewController::OrmiloBtEvent);
    connect(ui_->AllSelectBt, &QCheckBox::clicked, this, &ViewController::AllSelectBtEvent);
    connect(ui_->AllDeleteBt, &QPushButton::clicked, this, &ViewController::AllDeleteBtEvent);
    connect(ui_->RemoveAllBt, &QPushButton::clicked, this, &ViewController::RemoverAllBtEvent);
    connect(ui_->AddHeicFileBt, &QPushButton::clicked, this, &ViewController::AddHeicFileBtEvent);
    connect(ui_->AddFileBt, &QPushButton::clicked, this, &ViewController::AddHeicFileBtEvent);
}

void ViewController::OutFileTypeMenuEvent(int index) {
    SaveSuff_ = ui_->OutFileType->itemText(index);
    // Disabling the box leaves its check mark alone, so the user's choice is still there when a
    // format that allows it is picked again.
    ui_->Exif->setEnabled(isExifEnabled(SaveSuff_));
}

void ViewController::SelectImageSizeEvent(int index) {
    // Reads the tag, not the index, so the value does not depend on the order of the entries.
    const int tag = ui_->SelectImageSize->itemData(index).toInt();
    ImageZooming_ = static_cast<float>(tag + 1) / 10.0f;
}

void ViewController::ImageQualityEvent(int index) {
    nQuality_ = ui_->ImageQuality->itemData(index).toInt() * 10 + 10;
}

void ViewController::SaveHEICPathBTEvent() {
    ApplyFolderMode(true);
    // Stored as the text "1" or "0", which viewDidLoad reads back through BoolValue.
    UserDefaults().setValue(QLatin1String(SaveHEICPathKey), QStringLiteral("1"));
}

void ViewController::SaveCustomPathBTEvent() {
    ApplyFolderMode(false);
    UserDefaults().setValue(QLatin1String(SaveHEICPathKey), QStringLiteral("0"));
}

// Only a folder is opened: a typed file name would hand that file to its default program.
void ViewController::OpenPathBtEvent() {
    // The folder a run writes into: "~/" stands for the home folder, and a relative text names none.
    const QString folder = ResolveOutputFolder(ui_->ShowPath->text());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// The dialog does not block: open returns at once and the lambda receives the folder later.
// Cancelling leaves the field and the setting as they were, and the panel deletes itself on
// closing either way.
void ViewController::SelectPathBtEvent() {
    auto* panel = new QFileDialog(this);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, LocalizedText(QStringLiteral("Select")));
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        ui_->ShowPath->setText(folder);
        UserDefaults().setValue(QLatin1String(SavePathKey), ui_->ShowPath->text());
    });
    panel->open();
}

void ViewController::PlaceLogo(const QRectF& frame) {
    // The position rests on the parent's height at this moment, so the logo must be placed again
    // if that height changes.
    ui_->LogoImage->setGeometry(BottomLeftFrame(frame, ui_->LogoImage->parentWidget()->height()).toRect());
}

void ViewController::RefreshUI() {
    if (NSUserInfo::shareInstance().Language() == LanguageNumber::Chinese) {
        ui_->AppName->setText(QString::fromUtf8(ChineseDisplayName));
        ui_->LogoImage->setPixmap(BundleImage(QStringLiteral("LogoR")));
        PlaceLogo(QRectF(0, 4, 107, 32));
        // The name stays where the interface file puts it, beside the wider logo, also after the English
        // header moved it next to its own logo.
        ui_->AppName->move(appNameX_, ui_->AppName->y());
    } else {
        ui_->LogoImage->setPixmap(BundleImage(QStringLiteral("HeadLogo")));
        PlaceLogo(QRectF(0, 16, 68, 15));
        ui_->AppName->setText(QStringLiteral("Ormilo"));
        ui_->AppName->move(ui_->LogoImage->x() + ui_->LogoImage->width(), ui_->AppName->y());
    }
    const auto text = [](const char* key) { return LocalizedText(QLatin1String(key)); };
    ui_->OrmiloBt->setText(text("Conversion"));
    ui_->AllSelectBt->setText(text("AllSelect"));
    ui_->AllDeleteBt->setText(text("AllDelete"));
    ui_->FileNameTitle->setText(text("FileName"));
    ui_->FileSizeTitle->setText(text("FileSize"));
    ui_->FileStateTitle->setText(text("FileState"));
    ui_->FilePreViewTitle->setText(text("Preview"));
    ui_->OutputFormatText->setText(text("OutputFormat"));
    ui_->ImageSizeText->setText(text("ImageSize"));
    ui_->JPGEQualityText->setText(text("JPGEQuality"));
    ui_->Exif->setText(text("SaveExif"));
    ui_->OutputPath->setText(text("OutputPath"));
    ui_->SaveHEICPath->setText(text("SourceFilePath"));
    ui_->SaveCustomPath->setText(text("CustomOutputPath"));
    ui_->OpenPathBt->setText(text("OpenPath"));
    ui_->AddHeicFileBt->setText(text("AddHeicFileBt"));
    ui_->AddFileBt->setText(text("AddFile"));
    ui_->RemoveAllBt->setText(text("RemoveAll"));
    setTextColor(ui_->OrmiloBt, Qt::white);
    setTextColor(ui_->OpenPathBt, Teal);
    setTextColor(ui_->AddFileBt, Teal);
    setTextColor(ui_->AllDeleteBt, Teal);
    ui_->ServiceBt->setText(QStringLiteral(" ") + text("Service"));
}

void ViewController::closeEvent(QCloseEvent* event) {
    // As a child widget it closes without asking, so a window around it has to call RequestClose
    // itself.
    if (isWindow() && !RequestClose()) return event->ignore();
    QWidget::closeEvent(event);
}

bool ViewController::RequestClose() {
    if (!runActive_) return true;
    // Remembered even when a stop is already under way, so that the end of the run can close the
    // window.
    closeRequested_ = true;
    // A further request in the same run finds the flag set and leaves the button as it is.
    if (!isStopTo_.IsSet()) {
        isStopTo_.Set(true);
        ui_->OrmiloBt->setText(LocalizedText(QStringLiteral("Stoping")));
        setTextColor(ui_->OrmiloBt, Qt::white);
    }
    // Waiting for the worker here would freeze the window and hold up the updates queued for the
    // main thread, so the close is refused for now.
    return false;
}
