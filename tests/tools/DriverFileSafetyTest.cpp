// ormilo-convert where files are at risk: two runs into one folder, a full or read-only file system, a
// file-size limit, names at the file system's limit, runs interrupted or killed at several moments, the
// private folder a killed run leaves.
#include "core/LocalizedText.h"
#include "common/RoadTestSupport.h"
#include "common/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace ormilo::test;

namespace {

QString Fixture(const char* name) { return QString::fromStdString(FixturePath(name).string()); }

// Dropping empty parts removes the piece behind the last newline, so the list's size is the number
// of printed lines, and no output gives an empty list.
QStringList Lines(const QByteArray& text) { return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts); }

// Builds the whole expected error line: the wording comes from the string table, the reason is the
// system's own error text. The tests compare it letter for letter.
QString SaveFailure(const QString& source, const char* reason) {
    return "FAIL " + source + ": " + StringTable::Bundle("GB").Text("SaveFileFailure") + ": " + reason;
}

// A driver started with its private folder under tmp, and with files limited to sizeLimit bytes when given.
std::unique_ptr<QProcess> StartDriver(const QStringList& arguments, const QString& tmp,
                                      rlim_t sizeLimit = 0) {
    auto process = std::make_unique<QProcess>();
    // Starts from the inherited environment and replaces just TMPDIR, so the driver still finds
    // what else it needs, such as PATH.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", tmp);
    process->setProcessEnvironment(environment);
    if (sizeLimit > 0) {
        // The modifier runs in the child between fork and exec, so the limit binds the driver and
        // leaves the test process alone.
        process->setChildProcessModifier([sizeLimit] {
            // A write past the limit raises SIGXFSZ, which kills by default. An ignored signal
            // stays ignored across exec, so the write fails with "File too large" and the driver
            // can report it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{sizeLimit, sizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process->start(ORMILO_CONVERT, arguments);
    // Callers run two drivers at once or send signals, so the process must exist, with a valid
    // process id, before this returns.
    process->waitForStarted();
    return process;
}

// Waits, a minute at the most, until condition holds; false when it did not, or the process ended first.
// waitForFinished is what lets QProcess see its process end, without an event loop.
bool WaitWhileRunning(QProcess& process, const std::function<bool()>& condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (process.state() != QProcess::Running || waited.elapsed() > 60000) return false;
        process.waitForFinished(5);
    }
    return true;
}

ToolResult Finish(QProcess& process) {
    ToolResult result;
    // The exit code is taken only from a run that ended by itself within 300 seconds. A run killed
    // by a signal keeps the result's initial code, so an expected 128 + signal proves that the
    // driver exited on its own.
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

// The entries of the folder that are not whole outputs of the type: hidden or unknown names, files that do
// not decode.
QStringList BrokenEntries(const ScratchFolder& folder, const QString& type) {
    // Matches alpha_1700000000000.JPG: lower-case letters, at most one digit, then thirteen digits
    // ending in 000. The type is matched with its case.
    const QRegularExpression name("^[a-z]+[0-9]?_[0-9]{10}000\\." + type + "$");
    QStringList broken;
    // A file cut short under a proper name passes the pattern but gives a null image, so both
    // tests are needed.
    for (const QString& entry : folder.Entries())
        if (!name.match(entry).hasMatch() || QImage(folder.File(entry)).isNull()) broken << entry;
    return broken;
}

// Runs a command as root of a user namespace with its own mounts; false when the system allows none.
bool CanMountPrivately() { return HaveTool("unshare") && RunTool("unshare", {"-rm", "true"}).exitCode == 0; }

}  // namespace

TEST(DriverFileSafety, TwoRunsIntoOneFolderEachWriteEveryFile) {
    ScratchFolder input, output, tmp;
    const char* names[] = {"alpha", "bravo", "charlie"};
    for (const char* name : names)
        ASSERT_TRUE(QFile::copy(Fixture("exif_orientation6.heic"), input.File(QString(name) + ".heic")));
    for (const char* type : {"JPG", "PNG"}) {
        const QStringList arguments = {"--type", type, "--output", output.Path(), input.Path()};
        // Both drivers are started before either is waited for; finishing the first before
        // starting the second would take away the overlap under test.
        auto first = StartDriver(arguments, tmp.Path());
        auto second = StartDriver(arguments, tmp.Path());
        // Shared by both runs: two runs of three photos must give six different paths, and a path
        // reported twice would leave fewer.
        QSet<QString> written;
        for (QProcess* run : {first.get(), second.get()}) {
            const ToolResult result = Finish(*run);
            EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
            const QStringList lines = Lines(result.output);
            EXPECT_EQ(lines.size(), 3) << type;
            for (const QString& line : lines) written.insert(line.section(" -> ", 1));
        }
        EXPECT_EQ(written.size(), 6) << type;  // no name reported twice: nothing was replaced
        for (const QString& path : written) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        // Joining the names makes a failure print the offending entries; an empty string means
        // there are none.
        EXPECT_EQ(BrokenEntries(output, type).join(' ').toStdString(), "") << type;
        EXPECT_EQ(output.Entries().size(), 6) << type;
        // Empties the folder so that the PNG round counts from zero again.
        for (const QString& entry : output.Entries()) QFile::remove(output.File(entry));
    }
}

TEST(DriverFileSafety, NamesAtTheFileSystemsLimitAreWrittenByEveryType) {
    ScratchFolder input, output, tmp;
    // 237 bytes and "_", 13 digits, "." and the type: 255 bytes for JPG.
    const QString stem(237, 'n');
    ASSERT_TRUE(QFile::copy(Fixture("exif_orientation6.heic"), input.File(stem + ".heic")));
    // A temporary name made by lengthening the output's would pass 255 bytes and fail, so success
    // on both ways of writing also covers names used on the way.
    for (const QStringList& type : {QStringList{"--type", "JPG"}, QStringList{"--no-exif"}}) {
        auto run = StartDriver(type + QStringList{"--output", output.Path(), input.File(stem + ".heic")},
                               tmp.Path());
        const ToolResult result = Finish(*run);
        EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    }
    // Both runs use the same stem and folder, so two entries also show that the second did not
    // replace the first.
    EXPECT_EQ(output.Entries().size(), 2);
}

TEST(DriverFileSafety, AFileSizeLimitFailsTheWrite) {
    ScratchFolder output, tmp;
    // The intermediate JPEG is the JPG output without EXIF; a limit just above it fails only the output.
    const auto intermediateSize = [&](const QString& source) {
        auto plain = StartDriver({"--no-exif", "--output", output.Path(), source}, tmp.Path());
        // With no output line, value(0) is an empty string, the size becomes 0 and the limit 16,
        // which the assertion in the loop catches.
        const QString written = Lines(Finish(*plain).output).value(0).section(" -> ", 1);
        const qint64 size = QFileInfo(written).size();
        // Removed so that the later check for an empty folder sees only what the limited run left.
        QFile::remove(written);
        return size;
    };
    const struct {
        const char* fixture;
        const char* type;
    } cases[] = {{"odd_451x333.heic", "TIFF"}, {"odd_451x333.heic", "BMP"}};
    for (const auto& c : cases) {
        const QString source = Fixture(c.fixture);
        // The 16 spare bytes let the intermediate file through. The case relies on the TIFF or BMP
        // being larger than that: at three bytes a pixel, 451 by 333 come to 450,549 bytes.
        const qint64 limit = intermediateSize(source) + 16;
        ASSERT_GT(limit, 16);
        auto limited = StartDriver({"--type", c.type, "--output", output.Path(), source}, tmp.Path(), limit);
        const ToolResult result = Finish(*limited);
        EXPECT_EQ(result.exitCode, 1) << c.type;
        EXPECT_EQ(result.errors.trimmed().toStdString(), SaveFailure(source, "File too large").toStdString())
            << c.type;
        EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
        EXPECT_EQ(output.Entries().join(' ').toStdString(), "");
    }
}

TEST(DriverFileSafety, FullAndReadOnlyFileSystemsFailWithTheirReason) {
    if (!CanMountPrivately()) GTEST_SKIP() << "no user namespace with private mounts here";
    ScratchFolder output;
    const char* full = "mount -t tmpfs -o size=256k none \"$1\"";
    // Binding the folder onto itself makes it a mount of its own, so the read-only remount touches
    // this folder and not the file system around it.
    const char* readOnly = "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"";
    const struct {
        const char* mount;
        const char* fixture;
        const char* type;
        const char* reason;
    } cases[] = {
        {full, "grid_4032x3024.heic", "TIFF", "No space left on device"},
        {full, "grid_4032x3024.heic", "PNG", "No space left on device"},
        {full, "grid_4032x3024.heic", "JPEG", "No space left on device"},
        {full, "grid_4032x3024.heic", "JPG", "No space left on device"},
        {readOnly, "odd_451x333.heic", "PNG", "Read-only file system"},
    };
    for (const auto& c : cases) {
        const QString source = Fixture(c.fixture);
        // The && keeps the driver from running on an unmounted folder, and exec makes its exit
        // status the one seen here. The second "sh" in the arguments fills $0, so the output
        // folder is $1, the driver $2, the type $3 and the source $4.
        const QString script = QString(c.mount) + " && exec \"$2\" --type \"$3\" --output \"$1\" \"$4\"";
        const ToolResult result = RunTool(
            "unshare", {"-rm", "sh", "-c", script, "sh", output.Path(), ORMILO_CONVERT, c.type, source});
        EXPECT_EQ(result.exitCode, 1) << c.type;
        EXPECT_EQ(result.errors.trimmed().toStdString(), SaveFailure(source, c.reason).toStdString())
            << c.type;
    }
    // The mounts ended with their namespaces, so this looks at the folder underneath, which must
    // have stayed empty.
    EXPECT_EQ(output.Entries().join(' ').toStdString(), "");
}

TEST(DriverFileSafety, InterruptedRunsLeaveOnlyWholeOutputs) {
    ScratchFolder input;
    for (const char* name : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
        ASSERT_TRUE(QFile::copy(Fixture("grid_4032x3024.heic"), input.File(QString(name) + ".heic")));
    const struct {
        int signal;
        int delayMs;
    } moments[] = {{SIGINT, 0},     {SIGTERM, 400}, {SIGINT, 900},  {SIGTERM, 1600},
                   {SIGHUP, 700},   {SIGQUIT, 1100}, {SIGKILL, 500}, {SIGKILL, 1300}};
    for (const auto& moment : moments) {
        ScratchFolder output, tmp;
        auto run = StartDriver({"--type", "TIFF", "--output", output.Path(), input.Path()}, tmp.Path());
        // Counted from the moment the driver has made its private folder, and so takes the signals.
        ASSERT_TRUE(WaitWhileRunning(*run, [&] { return !tmp.Entries().isEmpty(); }));
        QThread::msleep(moment.delayMs);
        ::kill(static_cast<pid_t>(run->processId()), moment.signal);
        const ToolResult result = Finish(*run);
        const std::string at =
            std::to_string(moment.signal) + " at " + std::to_string(moment.delayMs) + " ms";
        EXPECT_EQ(BrokenEntries(output, "TIFF").join(' ').toStdString(), "") << at;
        if (moment.signal == SIGKILL) continue;
        EXPECT_EQ(result.exitCode, 128 + moment.signal) << at;
        EXPECT_EQ(tmp.Entries().join(' ').toStdString(), "") << at;  // the private folder is gone
        // Every reported file is there; the signal may fall between a file's naming and its line.
        const QStringList reported = Lines(result.output);
        for (const QString& line : reported) EXPECT_TRUE(QFile::exists(line.section(" -> ", 1))) << at;
        EXPECT_LE(output.Entries().size() - reported.size(), 1) << at;
    }
}

// A driver killed with SIGKILL leaves its private folder with the intermediate of the photo it was at; the
// next run removes it, and leaves alone the folder of a driver that still runs.
TEST(DriverFileSafety, AKilledRunsFolderGoesWithTheNextRunAndALiveOnesStays) {
    ScratchFolder input, output, tmp;
    for (const char* name : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
        ASSERT_TRUE(QFile::copy(Fixture("grid_4032x3024.heic"), input.File(QString(name) + ".heic")));
    const QStringList longRun = {"--type", "TIFF", "--output", output.Path(), input.Path()};
    auto live = StartDriver(longRun, tmp.Path());
    ASSERT_TRUE(WaitWhileRunning(*live, [&] { return !tmp.Entries().isEmpty(); }));
    const QStringList liveFolder = tmp.Entries();
    ASSERT_EQ(liveFolder.size(), 1);

    auto killed = StartDriver(longRun, tmp.Path());
    QString killedFolder;
    const auto intermediateIsThere = [&] {
        for (const QString& folder : tmp.Entries())
            if (folder != liveFolder.front() && !QDir(tmp.File(folder)).entryList({"temp*.hevc"}).isEmpty())
                return !(killedFolder = folder).isEmpty();
        return false;
    };
    ASSERT_TRUE(WaitWhileRunning(*killed, intermediateIsThere)) << "no intermediate of the second run was seen";
    ::kill(static_cast<pid_t>(killed->processId()), SIGKILL);
    Finish(*killed);
    ASSERT_TRUE(QFileInfo(tmp.File(killedFolder)).isDir());

    auto next = StartDriver({"--output", output.Path(), Fixture("odd_451x333.heic")}, tmp.Path());
    EXPECT_EQ(Finish(*next).exitCode, 0);
    EXPECT_EQ(tmp.Entries().join(' ').toStdString(), liveFolder.front().toStdString());
    ::kill(static_cast<pid_t>(live->processId()), SIGTERM);
    EXPECT_EQ(Finish(*live).exitCode, 128 + SIGTERM);
    EXPECT_EQ(tmp.Entries().join(' ').toStdString(), "");
}
