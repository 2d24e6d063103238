// The pieces of the program's shell: the OS text, the log file (in child processes, whose standard
// streams it takes over; also under a home folder with a non-ASCII name, and with another window writing
// it, or a program an earlier window started still running), the main window's decorations and run-aware
// close, and a font for the Chinese interface.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "usage/LogLine.h"
#include "window/LogRedirection.h"
#include "window/NSMianWindow.h"
#include "window/SysVersion.h"

namespace {

// A child that takes longer than this to answer or to end is stuck, and fails the test.
constexpr std::chrono::seconds kChildPatience(10);

// Whether fd has something to read, or its end, before the child's patience runs out.
bool Readable(int fd) {
    pollfd wanted{fd, POLLIN, 0};
    return poll(&wanted, 1, std::chrono::milliseconds(kChildPatience).count()) == 1;
}

// The child's exit status once it ends; -1 when there is no child, when a signal ended it, or when it did
// not end within the patience (it is killed then).
int ExitStatus(pid_t child) {
    if (child <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + kChildPatience;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the path, so a test can hand it straight on. The file is flushed and closed when the
// local QFile goes out of scope, before the caller uses the path. The name may contain folders,
// but they must exist already, because QFile creates none.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// A file that can't be opened gives the same empty array as an empty file, so callers check for
// expected contents.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the redirection in a child whose standard output and error are a pipe, and writes through every
// stream the log should take. The child ends with _exit, which flushes no stdio buffer: a line in the log
// was written when its line ended. Gives the child's status and what still reached the pipe.
std::pair<int, QByteArray> RedirectInChild(const QString& dataFolder) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {-1, {}};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const bool redirected = RedirectStandardStreams(dataFolder);
        std::printf("printed line\n");
        std::fprintf(stderr, "error line\n");
        LogLine("【日志】[测试]log line");
        std::printf("unfinished");
        _exit(redirected ? 0 : 3);
    }
    close(pipeFds[1]);
    QByteArray piped;
    char chunk[512];
    for (ssize_t n; Readable(pipeFds[0]) && (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        piped.append(chunk, n);
    close(pipeFds[0]);
    return {ExitStatus(child), piped};
}

// A window that runs on: a child that takes the log, writes "NAME's first line", and writes "NAME's later
// line" only once the test lets it go.
class RunningWindow {
  public:
    RunningWindow(const QString& dataFolder, const char* name) {
        // One byte each way: the pipes' ends go to the other children too, so their closing tells nothing.
        int started[2], letGo[2];
        if (pipe(started) != 0 || pipe(letGo) != 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        child_ = fork();
        if (child_ == 0) {
            const bool redirected = RedirectStandardStreams(dataFolder);
            std::printf("%s's first line\n", name);
            char byte = 0;
            if (write(started[1], &byte, 1) != 1 || read(letGo[0], &byte, 1) != 1) _exit(4);
            std::printf("%s's later line\n", name);
            _exit(redirected ? 0 : 3);
        }
        close(started[1]);
        close(letGo[0]);
        letGo_ = letGo[1];
        char byte;
        started_ = child_ > 0 && Readable(started[0]) && read(started[0], &byte, 1) == 1;
        close(started[0]);
    }
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;
    ~RunningWindow() { Finish(); }

    // Lets the window write its later line and end; its exit status, -1 when it never started or failed to
    // end (it is killed then).
    int Finish() {
        const char byte = 0;
        const bool letGo = started_ && write(letGo_, &byte, 1) == 1;
        started_ = false;
        if (letGo_ >= 0) close(std::exchange(letGo_, -1));
        const int status = ExitStatus(std::exchange(child_, -1));
        return letGo ? status : -1;
    }

  private:
    pid_t child_ = -1;
    int letGo_ = -1;
    bool started_ = false;
};

// Starts `sleep`, which inherits every descriptor not closed on exec, and comes back once it runs (the
// exec closes the pipe's end it was given); its process id.
pid_t StartSleep() {
    int execed[2];
    if (pipe2(execed, O_CLOEXEC) != 0) return -1;
    const pid_t program = fork();
    if (program == 0) {
        close(execed[0]);
        execlp("sleep", "sleep", "30", nullptr);
        _exit(127);
    }
    close(execed[1]);
    char byte;
    while (read(execed[0], &byte, 1) > 0) {
    }
    close(execed[0]);
    return program;
}

// A window that starts a program, which keeps the window's standard streams, as a browser that the
// window's xdg-open starts does, and runs on after the window ends. The test process takes the program
// over when the window ends (it is a subreaper), so that it can end it: killed and waited for when this
// goes.
class ProgramOfAnEndedWindow {
  public:
    explicit ProgramOfAnEndedWindow(const QString& dataFolder) {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t window = fork();
        if (window == 0) {
            if (!RedirectStandardStreams(dataFolder)) _exit(3);
            std::printf("the ended window's line\n");
            const pid_t program = StartSleep();
            _exit(write(report[1], &program, sizeof program) == sizeof program ? 0 : 4);
        }
        close(report[1]);
        if (!Readable(report[0]) || read(report[0], &program_, sizeof program_) != sizeof program_)
            program_ = -1;
        close(report[0]);
        windowStatus_ = ExitStatus(window);
    }
    ProgramOfAnEndedWindow(const ProgramOfAnEndedWindow&) = delete;
    ProgramOfAnEndedWindow& operator=(const ProgramOfAnEndedWindow&) = delete;
    ~ProgramOfAnEndedWindow() {
        if (program_ <= 0) return;
        kill(program_, SIGKILL);
        ExitStatus(program_);
    }

    int WindowStatus() const { return windowStatus_; }
    // Whether the program still runs, as this process's child.
    bool Runs() const { return program_ > 0 && waitpid(program_, nullptr, WNOHANG) == 0; }

  private:
    pid_t program_ = -1;
    int windowStatus_ = -1;
};

}  // namespace

class ShellPiecesTest : public QObject {
    Q_OBJECT
  private slots:
    void sysVersionFromOsRelease_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted") << QByteArray("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n") << "Linux-12";
        QTest::newRow("bare") << QByteArray("VERSION_ID=24.04\nID=ubuntu\n") << "Linux-24.04";
        QTest::newRow("single quotes") << QByteArray("VERSION_ID='3.19'\n") << "Linux-3.19";
        // A missing field and an empty value both give plain "Linux", without a trailing dash.
        QTest::newRow("no field") << QByteArray("NAME=\"Debian GNU/Linux\"\nID=debian\n") << "Linux";
        QTest::newRow("empty value") << QByteArray("VERSION_ID=\"\"\n") << "Linux";
        // Both keys begin like VERSION_ID, so a match on the prefix alone would wrongly give
        // "Linux-1".
        QTest::newRow("similar key") << QByteArray("VERSION_IDS=1\nVERSION_CODENAME=x\n") << "Linux";
    }
    void sysVersionFromOsRelease() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QCOMPARE(GetSysVersion(WriteFile(dir, "os-release", contents)), expected);
    }

    void sysVersionWithoutOsRelease() {
        QTemporaryDir dir;
        QCOMPARE(GetSysVersion(dir.filePath("missing")), QString("Linux"));
    }

    void logTakesStandardOutputAndErrorUnderANonAsciiHome() {
        QTemporaryDir dir;
        const QString data = dir.filePath("用户 Zoë/.local/share");  // no parent exists yet
        const auto [status, piped] = RedirectInChild(data);
        QCOMPARE(status, 0);
        // Empty only if both descriptors were taken over; a line from either stream would
        // otherwise show up here.
        QVERIFY(piped.isEmpty());
        const QString log = LogFilePath(data);
        QVERIFY(log.endsWith("/Ormilo/Ormilo.log"));
        const QString text = QString::fromUtf8(ReadFile(log));
        const qsizetype printed = text.indexOf("printed line\n");
        const qsizetype error = text.indexOf("error line\n");
        const qsizetype logged = text.indexOf("【日志】[测试]log line\n");
        // indexOf gives -1 for a missing line, so this chain proves presence as well as order:
        // with printed at 0 or more, a missing error line fails error > printed.
        QVERIFY2(printed >= 0 && error > printed && logged > error, qPrintable(text));
    }

    void logIsEmptiedWhenNoOtherWindowWritesIt() {
        QTemporaryDir dir;
        const QString data = dir.filePath("share");
        QVERIFY(QDir().mkpath(data + "/Ormilo"));
        WriteFile(dir, "share/Ormilo/Ormilo.log", "last run's lines\n");
        QCOMPARE(RedirectInChild(data).first, 0);
        const QByteArray text = ReadFile(LogFilePath(data));
        QVERIFY(!text.contains("last run's lines"));
        QVERIFY(text.startsWith("printed line\n"));
    }

    // A window that starts while others run appends to the log, and holds it while it runs, as the first one
    // does: every line of each window, before and after the others start or end, is in the file on disk.
    void windowsThatRunAtOnceKeepEachOthersLog() {
        QTemporaryDir dir;
        const QString data = dir.filePath("share");
        RunningWindow first(data, "first");
        RunningWindow second(data, "second");
        QCOMPARE(first.Finish(), 0);
        QCOMPARE(RedirectInChild(data).first, 0);  // a third one, while the second runs
        QCOMPARE(second.Finish(), 0);
        const QString text = QString::fromUtf8(ReadFile(LogFilePath(data)));
        qsizetype at = 0;
        for (const char* line : {"first's first line\n", "second's first line\n", "first's later line\n",
                                 "printed line\n", "second's later line\n"}) {
            at = text.indexOf(QString::fromUtf8(line), at);
            QVERIFY2(at >= 0, qPrintable(line + (" is missing or out of order in:\n" + text)));
        }
    }

    // Another start holds the log exclusively, as it does while it empties it, and here never lets go: the
    // launch neither blocks on it nor empties the log, and appends, saying that it writes unlocked.
    void aStartThatMeetsAnotherOneEmptyingTheLogAppends() {
        QTemporaryDir dir;
        const QString data = dir.filePath("share");
        QVERIFY(QDir().mkpath(data + "/Ormilo"));
        WriteFile(dir, "share/Ormilo/Ormilo.log", "the other window's line\n");
        const int other = open(QFile::encodeName(LogFilePath(data)).constData(), O_RDWR | O_CLOEXEC);
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(RedirectInChild(data).first, 0);
        close(other);
        const QList<QByteArray> lines = ReadFile(LogFilePath(data)).split('\n');
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[0], "the other window's line");
        QVERIFY2(lines[1].endsWith("appends to it unlocked"), lines[1].constData());
        QCOMPARE(lines[2], "printed line");
    }

    // The other start empties the log slowly (a tenth of a second) and then writes it: the launch waits for
    // that, appends, and holds its lock while it runs, so that a later start does not empty the log under it.
    void aStartThatMeetsASlowEmptierHoldsTheLog() {
        QTemporaryDir dir;
        const QString data = dir.filePath("share");
        QVERIFY(QDir().mkpath(data + "/Ormilo"));
        WriteFile(dir, "share/Ormilo/Ormilo.log", "the other window's line\n");
        const QByteArray log = QFile::encodeName(LogFilePath(data));
        const int other = open(log.constData(), O_RDWR | O_CLOEXEC);
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        std::thread emptier([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            flock(other, LOCK_SH);
        });
        RunningWindow window(data, "launch");
        emptier.join();
        // The window inherited a copy of this open, which keeps the lock past close: it is unlocked first.
        flock(other, LOCK_UN);
        close(other);
        const int later = open(log.constData(), O_RDWR | O_CLOEXEC);
        const bool laterIsAlone = flock(later, LOCK_EX | LOCK_NB) == 0;
        close(later);
        QCOMPARE(window.Finish(), 0);
        QVERIFY(!laterIsAlone);
        QVERIFY(ReadFile(LogFilePath(data)).startsWith("the other window's line\nlaunch's first line\n"));
    }

    // A program that an ended window started (xdg-open's browser) keeps the log's streams, but not its lock:
    // the next start empties the log.
    void aProgramAnEndedWindowStartedDoesNotKeepTheLog() {
        QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        QTemporaryDir dir;
        const QString data = dir.filePath("share");
        const ProgramOfAnEndedWindow program(data);
        QCOMPARE(program.WindowStatus(), 0);
        QVERIFY(ReadFile(LogFilePath(data)).contains("the ended window's line\n"));
        QCOMPARE(RedirectInChild(data).first, 0);
        QVERIFY(program.Runs());
        const QByteArray text = ReadFile(LogFilePath(data));
        QVERIFY2(text.startsWith("printed line\n"), text.constData());
    }

    void logFolderThatCannotBeMadeLeavesTheStreams() {
        QTemporaryDir dir;
        // The data folder's path names a regular file, so no folder can be created below it.
        const QString data = WriteFile(dir, "a file", "not a folder");
        const auto [status, piped] = RedirectInChild(data);
        QCOMPARE(status, 3);
        // The printf line is left out on purpose: stdout on a pipe is buffered in blocks by
        // default, and _exit drops what is still in the buffer.
        QVERIFY2(piped.contains("error line\n") && piped.contains("log line\n"), piped.constData());
    }

    void mainWindowHasMinimiseButNoZoomButton() {
        NSMianWindow window(WindowHooks{});
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.windowTitle(), QString("Ormilo"));
    }

    void mainWindowGetsItsContentFromTheHook() {
        WindowHooks hooks;
        QWidget* made = nullptr;
        hooks.makeMainContent = [&](QWidget* parent) { return made = new QWidget(parent); };
        NSMianWindow window(hooks);
        QVERIFY(made != nullptr);
        QCOMPARE(window.centralWidget(), made);
    }

    // close() is called once. The later questions must come from the window itself, and the window
    // must go as soon as the hook answers true, with no second call.
    void refusedCloseIsAskedAgainUntilTheContentAgrees() {
        int asked = 0;
        bool mayClose = false;
        WindowHooks hooks;
        hooks.requestClose = [&] {
            ++asked;
            return mayClose;
        };
        NSMianWindow window(hooks);
        window.show();
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        // One question comes from close() above, so three mean that the window has asked at least
        // twice more by itself.
        QTRY_VERIFY(asked >= 3);  // asked again while the conversion stops
        QVERIFY(window.isVisible());
        mayClose = true;
        QTRY_VERIFY(!window.isVisible());
        const int askedWhenClosed = asked;
        QTest::qWait(300);
        // The count stands still after the close, so the repeated asking has stopped too.
        QCOMPARE(asked, askedWhenClosed);
    }

    void aFontCoversTheChineseInterface() {
        const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        QVERIFY2(!families.isEmpty(), "no Chinese font: install fonts-wqy-microhei (scripts/setup)");
    }
};

QTEST_MAIN(ShellPiecesTest)
#include "ShellPiecesTest.moc"
