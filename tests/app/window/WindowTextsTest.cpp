// Every text a user sees in the main window (its menu, its states from an empty table to a stopping run, its
// alerts), the About window and the update window, in English and in Chinese and after a switch between
// them, drawn as the program draws them (Fusion style): each visible label, button, check box, radio button,
// combo box and custom button shows the text of its key in that language's string table, or its fixed text;
// no visible text goes unchecked; every text fits the room its widget's style leaves for it, measured with
// the widget's own font; and no text lies under another text or an image, or reaches out of the widget that
// holds it. The checker is itself shown to catch each of these faults. Each window checked is kept as a
// screenshot in build/screenshots/texts.
#include "RunHarness.h"
#include "common/IsolatedQtTestMain.h"

#include "core/Configuration.h"
#include "core/NSUserInfo.h"
#include "usage/UserActionAnalysis.h"
#include "widgets/LLButton.h"
#include "widgets/LLCustomBtn.h"
#include "widgets/NSButtonBackgroundColor.h"
#include "window/AppDelegate.h"
#include "window/BundleInfo.h"
#include "window/MainWindowHooks.h"
#include "window/NSMianWindow.h"
#include "window/NSWindowControllerCheckUpdateApp.h"
#include "window/NSWindowsAbout.h"
#include "window/SysVersion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <deque>
#include <optional>

using namespace ormilo::test;

namespace {

constexpr qint64 kEnglish = LanguageNumber::English;
constexpr qint64 kChinese = LanguageNumber::Chinese;
constexpr int kSettle = 5000;  // milliseconds to wait for the update window's outcome

// One text as a widget shows it, in the widget's font, and the room its style leaves for the text; a
// word-wrapped label may break it into lines.
struct ShownText {
    QString text;
    QFont font;
    QSizeF room;
    bool wraps = false;
};
// By object name, so that faults are listed in a stable order; unnamed widgets (an alert's buttons) go by
// their class.
using ShownTexts = QMultiMap<QString, ShownText>;
// What each widget must show, by object name.
using ExpectedTexts = QMap<QString, QString>;

QSizeF ButtonRoom(QAbstractButton& button, QStyle::SubElement element) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QSizeF room = button.style()->subElementRect(element, &option, &button).size();
    if (!button.icon().isNull()) room.rwidth() -= button.iconSize().width() + 4;  // the icon and its gap
    return room;
}

// The edit field of a combo box, less the pixel the style keeps on each side of the text.
QSizeF ComboRoom(QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.currentText = combo.currentText();
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    return QSizeF(field.width() - 2, field.height());
}

QSizeF LabelRoom(QLabel& label) {
    const QRect contents = label.contentsRect();
    int indent = label.indent();
    if (indent < 0)
        indent = label.frameWidth() > 0 ? QFontMetrics(label.font()).horizontalAdvance('x') / 2 : 0;
    return QSizeF(contents.width() - 2 * label.margin() - indent, contents.height() - 2 * label.margin());
}

// The title an LLCustomBtn draws when not pressed: its own, or "按钮" at 17 points when it has none.
ShownText CustomButtonText(LLCustomBtn& button) {
    QFont font = button.defaultFont();
    if (font == QFont()) font.setPointSizeF(17);
    const QString title = button.defaultTitle().isNull() ? QString::fromUtf8("按钮") : button.defaultTitle();
    return {title, font, button.size()};
}

// The texts that a widget shows, under the name given; none for a widget that shows no text (images,
// colour views, containers).
QList<std::pair<QString, ShownText>> TextsOf(QWidget& widget, const QString& name) {
    if (auto* custom = qobject_cast<LLCustomBtn*>(&widget)) return {{name, CustomButtonText(*custom)}};
    if (qobject_cast<NSButtonBackgroundColor*>(&widget))  // draws its title itself across its whole width
        return {{name, {static_cast<QPushButton&>(widget).text(), widget.font(), widget.size()}}};
    if (auto* button = qobject_cast<LLButton*>(&widget)) {
        QList<std::pair<QString, ShownText>> texts{
            {name, {button->text(), button->font(), ButtonRoom(*button, QStyle::SE_PushButtonContents)}}};
        if (!button->defaultTitle().isNull())
            texts.append({name + ".defaultTitle", {button->defaultTitle(), button->font(), button->size()}});
        return texts;
    }
    if (auto* button = qobject_cast<QPushButton*>(&widget))
        return {{name, {button->text(), button->font(), ButtonRoom(*button, QStyle::SE_PushButtonContents)}}};
    if (auto* box = qobject_cast<QCheckBox*>(&widget))
        return {{name, {box->text(), box->font(), ButtonRoom(*box, QStyle::SE_CheckBoxContents)}}};
    if (auto* radio = qobject_cast<QRadioButton*>(&widget))
        return {{name, {radio->text(), radio->font(), ButtonRoom(*radio, QStyle::SE_RadioButtonContents)}}};
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return {{name, {button->text(), button->font(), button->size()}}};
    if (auto* combo = qobject_cast<QComboBox*>(&widget))
        return {{name, {combo->currentText(), combo->font(), ComboRoom(*combo)}}};
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (!label->pixmap().isNull() && label->text().isEmpty()) return {};  // an image
        return {{name, {label->text(), label->font(), LabelRoom(*label), label->wordWrap()}}};
    }
    return {};
}

// Every text shown by the visible widgets inside the window.
ShownTexts VisibleTexts(QWidget& window) {
    ShownTexts shown;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisibleTo(&window))
            for (const auto& [name, text] :
                 TextsOf(*widget, widget->objectName().isEmpty()
                                      ? QLatin1String(widget->metaObject()->className())
                                      : widget->objectName()))
                shown.insert(name, text);
    return shown;
}

// What the text needs: its advance on one line (or its lines when it wraps) and the height of its glyphs.
QSizeF Needed(const ShownText& shown) {
    const QFontMetricsF metrics(shown.font);
    if (shown.wraps)
        return metrics.boundingRect(QRectF(0, 0, shown.room.width(), 1e6), Qt::TextWordWrap, shown.text)
            .size();
    return QSizeF(metrics.horizontalAdvance(shown.text), metrics.tightBoundingRect(shown.text).height());
}

// A fault when the text does not fit its room, in width or in height.
std::optional<QString> FitFault(const QString& name, const ShownText& shown) {
    const QSizeF needed = Needed(shown);
    if (needed.width() <= shown.room.width() && needed.height() <= shown.room.height()) return std::nullopt;
    return QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
        .arg(name, shown.text)
        .arg(needed.width(), 0, 'f', 1)
        .arg(needed.height(), 0, 'f', 1)
        .arg(shown.room.width())
        .arg(shown.room.height());
}

// Every difference between what the window shows and what it must show in that language.
QStringList Faults(const ShownTexts& shown, const ExpectedTexts& expected) {
    QStringList faults;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        const QString& name = it.key();
        const QString& text = it->text;
        if (!expected.contains(name))
            faults << QStringLiteral("%1: unchecked text \"%2\"").arg(name, text);
        else if (text != expected[name])
            faults << QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(name, text, expected[name]);
        if (const auto fault = FitFault(name, *it)) faults << *fault;
    }
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (!shown.contains(it.key())) faults << it.key() + QStringLiteral(": not shown");
    return faults;
}

// Where a widget's content stands in the window: a one-line label's text, placed by its alignment; an
// image or any other widget's whole frame.
QRectF ContentBox(QWidget& widget, const QWidget& window) {
    const QRectF frame(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    auto* label = qobject_cast<QLabel*>(&widget);
    if (!label || label->text().isEmpty() || label->wordWrap()) return frame;
    const QRectF contents = QRectF(label->contentsRect()).translated(frame.topLeft());
    const qreal width = QFontMetricsF(label->font()).horizontalAdvance(label->text());
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const qreal x = alignment & Qt::AlignRight     ? contents.right() - width
                    : alignment & Qt::AlignHCenter ? contents.center().x() - width / 2
                                                   : contents.left();
    return QRectF(x, contents.top(), width, contents.height());
}

// Every text and image placed over another one, and every text reaching out of a widget it lies in (which
// cuts it off however wide its own widget is).
QStringList PlacementFaults(QWidget& window) {
    QList<std::pair<QWidget*, QRectF>> boxes;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(widget);
        const bool image = label && !label->pixmap().isNull();
        if (widget->isVisibleTo(&window) && (image || !TextsOf(*widget, QString()).isEmpty()))
            boxes.append({widget, ContentBox(*widget, window)});
    }
    QStringList faults;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const auto& [widget, box] = boxes[i];
        for (QWidget* outer = widget->parentWidget(); outer && outer != &window;
             outer = outer->parentWidget())
            if (!QRectF(outer->mapTo(&window, QPoint(0, 0)), outer->size()).contains(box))
                faults
                    << QStringLiteral("%1: reaches out of %2").arg(widget->objectName(), outer->objectName());
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            if (box.intersects(boxes[j].second) && !widget->isAncestorOf(boxes[j].first) &&
                !boxes[j].first->isAncestorOf(widget))
                faults << QStringLiteral("%1: overlaps %2")
                              .arg(widget->objectName(), boxes[j].first->objectName());
    }
    return faults;
}

QString FaultText(const QStringList& faults) { return faults.join(QLatin1Char('\n')); }

// The string table of a language, read from its file, independently of the program's lookup.
class Texts {
  public:
    explicit Texts(qint64 language) {
        QFile file(language == kChinese ? QStringLiteral(":/strings/CN.json")
                                        : QStringLiteral(":/strings/GB.json"));
        if (file.open(QIODevice::ReadOnly)) table_ = QJsonDocument::fromJson(file.readAll()).object();
    }
    // The text of key; a marker no window shows when the table lacks it.
    QString operator[](const char* key) const {
        const QJsonValue value = table_.value(QLatin1String(key));
        return value.isString() ? value.toString() : QStringLiteral("<no text for %1>").arg(key);
    }

  private:
    QJsonObject table_;
};

void SaveScreenshot(QWidget& window, const QString& name) {
    const QString folder = QStringLiteral(ORMILO_SCREENSHOT_DIR "/texts");
    QDir().mkpath(folder);
    QVERIFY(window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The test row's languages: the one the window is built in, and the one it shows when checked.
struct LanguageRoute {
    qint64 from;
    qint64 to;
    QString Name() const {
        const auto name = [](qint64 language) { return language == kChinese ? "zh" : "en"; };
        return from == to ? QString::fromLatin1(name(to))
                          : QStringLiteral("%1-to-%2").arg(name(from), name(to));
    }
};

void AddLanguageRoutes() {
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::newRow("English") << kEnglish << kEnglish;
    QTest::newRow("Chinese") << kChinese << kChinese;
    QTest::newRow("English, then Chinese") << kEnglish << kChinese;
    QTest::newRow("Chinese, then English") << kChinese << kEnglish;
}

// The main window as the program builds it: its menu bar, its content and the application delegate that
// applies the language to both.
struct ProgramMainWindow {
    static WindowHooks Hooks() {
        WindowHooks hooks;
        ConnectMainWindow(hooks);
        return hooks;
    }

    WindowHooks hooks = Hooks();
    UserActionAnalysis reporter;
    NSMianWindow window{hooks};
    AppDelegate delegate{window,
                         {NSUserInfo::shareInstance(), reporter, Configuration::Bundle(),
                          QString::fromLatin1(kOsReleasePath)},
                         hooks};
    ViewController& controller = *ViewController::shareInstance();
};

enum class MainState { Empty, Rows, Running, Stopping };

ExpectedTexts MainWindowTexts(qint64 language, MainState state) {
    const Texts texts(language);
    ExpectedTexts expected{
        {"AppName", language == kChinese ? QString::fromUtf8("Ormilo 图片转换器") : QStringLiteral("Ormilo")},
        {"ServiceBt", QLatin1Char(' ') + texts["Service"]},
        {"AddFileBt", texts["AddFile"]},
        {"AllDeleteBt", texts["AllDelete"]},
        {"RemoveAllBt", texts["RemoveAll"]},
        {"OutputFormatText", texts["OutputFormat"]},
        {"OutFileType", QStringLiteral("JPG")},
        {"ImageSizeText", texts["ImageSize"]},
        {"SelectImageSize", QStringLiteral("100%")},
        {"JPGEQualityText", texts["JPGEQuality"]},
        {"ImageQuality", QStringLiteral("100%")},
        {"Exif", texts["SaveExif"]},
        {"OutputPath", texts["OutputPath"]},
        {"SaveHEICPath", texts["SourceFilePath"]},
        {"SaveCustomPath", texts["CustomOutputPath"]},
        {"SelectPathBt", QString::fromUtf8("…")},  // the folder chooser's button: its interface-file text
        {"OpenPathBt", texts["OpenPath"]},
        {"OrmiloBt", state == MainState::Running    ? texts["Stop"]
                     : state == MainState::Stopping ? texts["Stoping"]
                                                    : texts["Conversion"]},
    };
    if (state == MainState::Empty) {
        expected.insert("AddHeicFileBt", texts["AddHeicFileBt"]);
    } else {
        expected.insert("AllSelectBt", texts["AllSelect"]);
        expected.insert("FileNameTitle", texts["FileName"]);
        expected.insert("FileSizeTitle", texts["FileSize"]);
        expected.insert("FileStateTitle", texts["FileState"]);
        expected.insert("FilePreViewTitle", texts["Preview"]);
    }
    return expected;
}

// The application menu's visible items and their texts.
QStringList MenuFaults(const ProgramMainWindow& main, qint64 language) {
    const Texts texts(language);
    QStringList faults;
    const auto check = [&](const char* name, const QString& wanted) {
        const auto* item = main.window.findChild<QAction*>(QLatin1String(name));
        const QString shown = item ? item->text() : QStringLiteral("<no item>");
        if (shown != wanted)
            faults << QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(name, shown, wanted);
    };
    check("MenuAbout", texts["About"]);
    check("MenuCheckUpdate", texts["CheckUpdateApp"]);
    check("OutApp", texts["OutApp"]);
    const QString application = main.window.findChild<QMenu*>("ApplicationMenu")->title();
    if (application != BundleName()) faults << QStringLiteral("ApplicationMenu: \"%1\"").arg(application);
    if (main.window.findChild<QMenu*>("LanguageMenu")->menuAction()->isVisible())
        faults << QStringLiteral("LanguageMenu: shown");
    return faults;
}

// Every item of every combo box fits, since the user may choose any of them.
QStringList ComboItemFaults(QWidget& window) {
    QStringList faults;
    for (QComboBox* combo : window.findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            if (const auto fault =
                    FitFault(combo->objectName() + QStringLiteral(" item ") + QString::number(i),
                             {combo->itemText(i), combo->font(), ComboRoom(*combo)}))
                faults << *fault;
    return faults;
}

// Requests of the update window, answered by the test.
struct HeldRequests {
    std::deque<std::pair<HttpRequest, HttpClient::Completion>> pending;

    NSWindowControllerCheckUpdateApp::Sources Sources() {
        NSWindowControllerCheckUpdateApp::Sources sources;
        sources.checkAddress = [] { return QStringLiteral("http://127.0.0.1:9/version.json"); };
        sources.send = [this](HttpRequest request, HttpClient::Completion completion) {
            pending.emplace_back(std::move(request), std::move(completion));
        };
        sources.open = [](const QUrl&) {};
        return sources;
    }
    // Answers the latest request with body, or as failed without one.
    void AnswerLatest(const std::optional<std::string>& body) {
        pending.back().second(body ? std::optional<HttpReply>(HttpReply{200, *body}) : std::nullopt);
    }
};

// What an alert showed, read while it was open.
struct SeenAlert {
    QString message;
    QString informative;
    QStringList buttons;
    QString fitFaults;
};

SeenAlert Seen(QMessageBox& box) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    SeenAlert seen{box.text(), box.informativeText(), {}, {}};
    for (QAbstractButton* button : box.buttons()) seen.buttons << button->text();
    seen.buttons.sort();
    QStringList faults;
    const ShownTexts shown = VisibleTexts(box);
    for (auto it = shown.begin(); it != shown.end(); ++it)
        if (const auto fault = FitFault(it.key(), *it)) faults << *fault;
    seen.fitFaults = FaultText(faults);
    return seen;
}

// Runs show, which opens a modal alert and waits for its answer; reads the alert once it is open and then
// answers it with one of its buttons.
SeenAlert WhileModal(const std::function<void()>& show) {
    SeenAlert seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        seen = Seen(*box);
        box->buttons().first()->click();
    });
    poll.start(10);
    show();
    return seen;
}

enum class Alert { Busy, EmptyTable, NothingChecked, RemoveAll, Summary };

}  // namespace

class WindowTextsTest : public QObject {
    Q_OBJECT

  private:
    // The faults of the window as a user sees it, laid out as the event loop lays it out (the updates a
    // run posts stay queued, so a passing state such as "Stopping" is checked as it stands); the
    // screenshot keeps it for a person to look at.
    static QString WindowFaults(QWidget& window, const ExpectedTexts& expected, const QString& screenshot) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList faults = Faults(VisibleTexts(window), expected);
        faults << ComboItemFaults(window) << PlacementFaults(window);
        SaveScreenshot(window, screenshot);
        return FaultText(faults);
    }

    static void SetLanguage(qint64 language) {
        NSUserInfo::shareInstance().setLanguage(language);
        if (language == kChinese)
            QVERIFY2(!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(),
                     "no font for Chinese: install fonts-wqy-microhei");
    }

  private slots:
    void initTestCase() {
        // As the program draws its windows.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/images/ormilo")));
    }

    // The checker finds a cut-off text, a wrong text, a text in the other language, an unchecked text, a
    // missing one, a text under an image and one reaching out of its parent, in plain and custom widgets
    // alike; a wrapped label may break its text into lines.
    void checkerFindsEachFault() {
        QWidget window;
        auto* narrow = new QPushButton(QStringLiteral("Remove all files from the list"), &window);
        narrow->setObjectName("narrow");
        narrow->setGeometry(0, 0, 60, 30);
        auto* wrong = new QLabel(QStringLiteral("Stop"), &window);
        wrong->setObjectName("wrong");
        wrong->setGeometry(0, 40, 200, 24);
        auto* chinese = new QCheckBox(QString::fromUtf8("全选"), &window);
        chinese->setObjectName("chinese");
        chinese->setGeometry(0, 70, 200, 24);
        auto* custom = new LLCustomBtn(&window);
        custom->setObjectName("custom");
        custom->setGeometry(0, 100, 30, 30);
        auto* extra = new LLButton(&window);
        extra->setObjectName("extra");
        extra->setDefaultTitle(QStringLiteral("An extra title far too long for its button"));
        extra->setGeometry(0, 140, 80, 30);
        auto* unchecked = new QRadioButton(QStringLiteral("Custom folder"), &window);
        unchecked->setObjectName("unchecked");
        unchecked->setGeometry(0, 180, 200, 24);
        auto* wrapped = new QLabel(QStringLiteral("Remove all files from the list?"), &window);
        wrapped->setObjectName("wrapped");
        wrapped->setWordWrap(true);
        wrapped->setGeometry(100, 0, 100, 60);
        auto* image = new QLabel(&window);
        image->setObjectName("image");
        image->setPixmap(QPixmap(20, 20));
        image->setGeometry(210, 40, 40, 24);
        auto* covered = new QLabel(QStringLiteral("Covered"), &window);
        covered->setObjectName("covered");
        covered->setGeometry(230, 40, 70, 24);
        auto* box = new QWidget(&window);
        box->setObjectName("box");
        box->setGeometry(210, 100, 40, 40);
        auto* outside = new QLabel(QStringLiteral("Outside"), box);
        outside->setObjectName("outside");
        outside->setGeometry(20, 0, 80, 24);
        auto* hidden = new QLabel(QStringLiteral("Hidden"), &window);
        hidden->setObjectName("hidden");
        hidden->hide();
        window.resize(300, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const ExpectedTexts expected{{"narrow", "Remove all files from the list"},
                                     {"wrong", "Stopping"},
                                     {"chinese", "Select All"},
                                     {"wrapped", "Remove all files from the list?"},
                                     {"custom", QString::fromUtf8("按钮")},
                                     {"extra", ""},
                                     {"extra.defaultTitle", "An extra title far too long for its button"},
                                     {"covered", "Covered"},
                                     {"outside", "Outside"},
                                     {"hidden", "Hidden"}};
        const QString faults = FaultText(Faults(VisibleTexts(window), expected) << PlacementFaults(window));
        for (const char* fault :
             {"narrow: \"Remove all files from the list\" needs", "wrong: \"Stop\" instead of",
              "chinese: \"全选\" instead of \"Select All\"", "custom: \"按钮\" needs",
              "extra.defaultTitle: \"An extra", "unchecked: unchecked text", "hidden: not shown",
              "image: overlaps covered", "outside: reaches out of box"})
            QVERIFY2(faults.contains(QString::fromUtf8(fault)), qPrintable(fault + ("\nin:\n" + faults)));
        QVERIFY2(faults.count(QLatin1Char('\n')) + 1 == 9,
                 qPrintable(faults));  // and nothing else: the fitting texts pass
    }

    // The main window through an empty table, a table with a row, a run and its stop, and back to idle.
    void mainWindow_data() { AddLanguageRoutes(); }
    void mainWindow() {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        const LanguageRoute route{from, to};
        SetLanguage(from);
        ProgramMainWindow main;
        main.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.window));
        main.delegate.setLanguage(to);
        QCOMPARE(FaultText(MenuFaults(main, to)), QString());
        const auto faults = [&](MainState state, const char* step) {
            return WindowFaults(main.window, MainWindowTexts(to, state), "main-" + route.Name() + "-" + step);
        };
        QCOMPARE(faults(MainState::Empty, "empty"), QString());

        ScratchFolder out;
        main.controller.dragDropViewFileList({Fixture("odd_451x333.heic")});
        const auto alerts = PrepareRun(main.controller, {}, out.Path(), std::chrono::milliseconds(60000));
        QCOMPARE(faults(MainState::Rows, "rows"), QString());
        QSignalSpy ended(&main.controller, &ViewController::RunEnded);
        main.controller.OrmiloBtEvent();
        QCOMPARE(faults(MainState::Running, "running"), QString());
        main.controller.OrmiloBtEvent();
        QCOMPARE(faults(MainState::Stopping, "stopping"), QString());
        QVERIFY(ended.wait(kSettle));
        QCOMPARE(faults(MainState::Rows, "stopped"), QString());
        QCOMPARE(alerts->informed, QStringList());
    }

    void aboutWindow_data() { AddLanguageRoutes(); }
    void aboutWindow() {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        SetLanguage(from);
        NSWindowsAbout controller(NSWindowsAbout::Sources{[](const QUrl&) {}});
        controller.Show(nullptr);
        QWidget& window = *controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SetLanguage(to);
        controller.RefreshUI();
        const Texts texts(to);
        QCOMPARE(window.windowTitle(), texts["About"]);
        QCOMPARE(WindowFaults(window,
                              {{"AppName", BundleName()},
                               {"VersionTitle", texts["AppVersion"]},
                               {"Version", BundleShortVersion()},
                               {"WebsiteTitle", texts["Website"]},
                               {"Website", texts["WebsiteURL"]},
                               {"Copyright", texts["Copyright"]}},
                              "about-" + LanguageRoute{from, to}.Name()),
                 QString());
    }

    // The update window once a reply named a newer version, and once a check found none.
    void updateWindow_data() { AddLanguageRoutes(); }
    void updateWindow() {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        const LanguageRoute route{from, to};
        SetLanguage(from);
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(held.Sources());
        controller.Show(nullptr);
        QWidget& window = *controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SetLanguage(to);
        controller.RefreshUI();  // as the language switch does: a new check in the new language
        const Texts texts(to);
        QCOMPARE(window.windowTitle(), texts["CheckUpdateApp"]);

        held.AnswerLatest(
            "{\"version\":\"9.0\",\"info\":\"Faster.\",\"download\":\"https://ormilo.example/get\"}");
        auto* title = window.findChild<QLabel*>("NewVersionTitle");
        QTRY_VERIFY_WITH_TIMEOUT(title->isVisible(), kSettle);
        QCOMPARE(window.findChild<QPlainTextEdit*>("UpdateInfo")->toPlainText(), QStringLiteral("Faster."));
        QCOMPARE(WindowFaults(window,
                              {{"NewVersionTitle", texts["NewVersionTitle"]},
                               {"UpdateAppButton", texts["UpdateApp"]},
                               {"CloesButton", texts["Cloes"]}},
                              "update-" + route.Name() + "-newer"),
                 QString());

        controller.CheckUpdate();
        held.AnswerLatest(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(title->isVisible(), kSettle);
        QCOMPARE(
            WindowFaults(window,
                         {{"NewVersionTitle", texts["CurrNewVersionTitle"]}, {"CloesButton", texts["Cloes"]}},
                         "update-" + route.Name() + "-current"),
            QString());
    }

    // The main window's alerts as the program shows them: "Prompt" over the alert's text, the buttons of
    // the string table, every text whole.
    void alerts_data() {
        QTest::addColumn<qint64>("language");
        QTest::addColumn<int>("alert");
        for (const qint64 language : {kEnglish, kChinese}) {
            const QString in = language == kChinese ? " in Chinese" : " in English";
            QTest::newRow(qPrintable("busy" + in)) << language << int(Alert::Busy);
            QTest::newRow(qPrintable("empty table" + in)) << language << int(Alert::EmptyTable);
            QTest::newRow(qPrintable("nothing checked" + in)) << language << int(Alert::NothingChecked);
            QTest::newRow(qPrintable("remove all" + in)) << language << int(Alert::RemoveAll);
            QTest::newRow(qPrintable("summary" + in)) << language << int(Alert::Summary);
        }
    }
    void alerts() {
        QFETCH(qint64, language);
        QFETCH(int, alert);
        SetLanguage(language);
        const Texts texts(language);
        MessageBoxPresenter presenter;
        QWidget window;
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto inform = [&](const char* key) {
            return WhileModal([&] { presenter.Inform(QLatin1String(key)); });
        };
        SeenAlert seen;
        QString informative;
        QStringList buttons{texts["OK"]};
        switch (Alert(alert)) {
            case Alert::Busy:
                seen = inform("HeicFileToing");
                informative = texts["HeicFileToing"];
                break;
            case Alert::EmptyTable:
                seen = inform("AddHeicFileTitle");
                informative = texts["AddHeicFileTitle"];
                break;
            case Alert::NothingChecked:
                seen = inform("SelectHeicFileTitle");
                informative = texts["SelectHeicFileTitle"];
                break;
            case Alert::RemoveAll:
                seen = WhileModal([&] { presenter.AskRemoveAll(); });
                informative = texts["isRemoveAllTitle"];
                buttons = QStringList{texts["RemoveAll"], texts["Cancel"]};
                break;
            case Alert::Summary: {
                // The sheet at the end of a real run of one photo, shown by the window's own presenter.
                ScratchFolder out;
                ViewController controller;
                controller.setRowWait(std::chrono::milliseconds(0));
                controller.AddHeicPath(Fixture("odd_451x333.heic"));
                ChooseCustomFolder(controller, out.Path());
                controller.show();
                QVERIFY(QTest::qWaitForWindowExposed(&controller));
                QVERIFY(RunToEnd(controller));
                informative = texts["ConversionSuccessful"].arg(1);
                auto* box = controller.findChild<QMessageBox*>();
                QVERIFY(box);
                QVERIFY(QTest::qWaitForWindowExposed(box));
                seen = Seen(*box);
                SaveScreenshot(*box, QStringLiteral("summary-%1").arg(language == kChinese ? "zh" : "en"));
                break;
            }
        }
        buttons.sort();
        QCOMPARE(seen.message, texts["Prompt"]);
        QCOMPARE(seen.informative, informative);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(seen.fitFaults, QString());
    }
};

ORMILO_ISOLATED_QTEST_MAIN(WindowTextsTest)
#include "WindowTextsTest.moc"
