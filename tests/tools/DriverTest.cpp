// ormilo-convert from the outside: options and usage errors, output lines and exit status, bad input, the
// log, folders one level deep, no overwriting of its own outputs and untouched sources.
#include "core/LocalizedText.h"
#include "common/RoadTestSupport.h"
#include "common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

using namespace ormilo::test;

namespace {

// Goes through std::string, so a fixture path has to be valid UTF-8 to survive as a QString.
QString Fixture(const char* name) { return QString::fromStdString(FixturePath(name).string()); }

// Takes QStrings, so it can pass only names that are valid UTF-8; DriverWithBytes is there for the
// others.
ToolResult Driver(const QStringList& arguments) { return RunTool(ORMILO_CONVERT, arguments); }

// Takes the expected message from the string table rather than spelling it out, so a reworded text
// needs no change here. It holds as long as the driver under test prints the "GB" texts.
QString English(const char* key) { return StringTable::Bundle("GB").Text(key); }

// Dropping empty parts removes the one after the last newline, so the list's size is the number of
// non-blank lines. No output gives an empty list, which is why callers read a first line with
// value(0) or check the size before indexing. A byte that is not UTF-8 comes out as U+FFFD.
QStringList Lines(const QByteArray& text) { return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts); }

// Root reads any file, so as root the driver runs without its capabilities to be held to the permission bits.
const QStringList kWithoutCapabilities{"--bounding-set=-all", "--inh-caps=-all"};

// For an ordinary user this is true without starting a process. For root it tries setpriv on the
// command "true", which fails both when setpriv is absent and when the system won't let it drop
// capabilities. Tests that rely on an unreadable file ask this first and skip when it is false.
bool PermissionBitsHold() {
    return geteuid() != 0 || RunTool("setpriv", kWithoutCapabilities + QStringList{"true"}).exitCode == 0;
}

// setpriv runs the first word after its own options as the command, so the driver's path must
// stand between those options and the driver's arguments.
ToolResult DriverHeldToPermissions(const QStringList& arguments) {
    if (geteuid() != 0) return Driver(arguments);
    return RunTool("setpriv", kWithoutCapabilities + QStringList{ORMILO_CONVERT} + arguments);
}

// The driver given arguments as bytes. QProcess takes QStrings, which cannot hold a name that is not UTF-8;
// bash passes each byte on from a $'\xHH' quote.
ToolResult DriverWithBytes(const QByteArrayList& arguments) {
    // With bash -c the first word after the script becomes $0, so the driver's path needs no
    // quoting inside the script. exec replaces the shell, which makes the exit status and the
    // streams the driver's own.
    QString command = "exec \"$0\"";
    for (const QByteArray& argument : arguments) {
        command += " $'";
        // Each byte is written as exactly two hex digits, the most bash reads after \x, so the
        // next byte can't be drawn into it: "a" and 0xE9 become \x61\xe9. The cast matters where
        // char is signed: 0xE9 would otherwise widen to ffffffe9. A zero byte can't be passed this
        // way.
        for (const char byte : argument)
            command += QString::asprintf("\\x%02x", static_cast<unsigned char>(byte));
        command += '\'';
    }
    return RunTool("bash", {"-c", command, ORMILO_CONVERT});
}

}  // namespace

// Exit status 2 stands for a command line that is refused, 1 for a run in which some photo failed.
// a.heic is never created here, so status 2 also shows that the options are judged before the
// PATHs are looked at.
TEST(Driver, UsageErrors) {
    const struct {
        QStringList arguments;
        const char* error;
    } bad[] = {
        {{}, "no PATH given"},
        {{"--scale", "15", "a.heic"}, "invalid value \"15\" for --scale"},
        {{"--scale", "0", "a.heic"}, "invalid value \"0\" for --scale"},
        {{"--quality", "110", "a.heic"}, "invalid value \"110\" for --quality"},
        {{"--quality=abc", "a.heic"}, "invalid value \"abc\" for --quality"},
        {{"--type", "GIF", "a.heic"}, "invalid value \"GIF\" for --type"},
        {{"--bogus", "a.heic"}, "unknown option --bogus"},
        {{"a.heic", "--version"}, "unknown option --version"},  // an unknown last word waits for no value
        {{"--version=1", "a.heic"}, "unknown option --version"},
        {{"a.heic", "--output"}, "--output needs a value"},
        {{"--no-exif=1", "a.heic"}, "--no-exif takes no value"},
        {{"--type", "PNG"}, "no PATH given"},
        {{"--output", "", "a.heic"}, "invalid value \"\" for --output"},
        {{"--output=", "a.heic"}, "invalid value \"\" for --output"},
    };
    for (const auto& c : bad) {
        const std::string arguments = c.arguments.join(' ').toStdString();
        const ToolResult result = Driver(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_TRUE(result.output.isEmpty());
        // The complaint has to be the first line of stderr, and the list of options follows it.
        // value(0) gives an empty string when nothing was printed, so the comparison fails instead
        // of reading past the end.
        EXPECT_EQ(Lines(result.errors).value(0), QString("ormilo-convert: ") + c.error) << arguments;
        for (const char* option : {"--type", "--scale", "--quality", "--no-exif", "--output", "--log"})
            EXPECT_TRUE(result.errors.contains(option)) << option;
    }
    // Asked for, the same help is a result: it goes to stdout with status 0.
    const ToolResult help = Driver({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains("--no-exif"));
}

// The endings in mixed case matter: empty.HEIC and truncated.Heic must be taken for photos and
// fail, not be skipped like notes.txt. jpeg.heic has the right ending but the wrong content, so it
// fails too.
TEST(Driver, BadInputIsReportedAndTheRestConverts) {
    ScratchFolder input, output;
    const struct {
        const char* fixture;
        const char* name;
    } files[] = {
        {"odd_451x333.heic", "good.heic"}, {"jpeg_named.heic", "jpeg.heic"},
        {"empty.heic", "empty.HEIC"},      {"truncated.heic", "truncated.Heic"},
        {"odd_451x333.heic", "notes.txt"}, {"odd_451x333.heic", "sub/deeper.heic"},
    };
    // QFile::copy does not make folders, so sub has to exist before sub/deeper.heic is copied.
    QDir(input.Path()).mkdir("sub");
    for (const auto& f : files) ASSERT_TRUE(QFile::copy(Fixture(f.fixture), input.File(f.name)));
    // Taken before the driver runs and compared at the end, so that a source changed even by a
    // failed conversion shows up.
    QHash<QString, QByteArray> digests;
    for (const auto& f : files) digests[f.name] = FileDigest(input.File(f.name));

    const QString missing = input.File("missing.heic");
    const ToolResult result = Driver({"--output", output.Path(), "--type", "PNG", input.Path(), missing});
    EXPECT_EQ(result.exitCode, 1);

    const QStringList out = Lines(result.output);
    ASSERT_EQ(out.size(), 1) << result.output.toStdString();
    // The paths are escaped because a scratch folder's name may hold characters with a meaning in
    // a pattern. The stem is followed by thirteen digits, the last three of them zeros, and the
    // ending repeats the type as it was given.
    const QRegularExpression ok("^OK " + QRegularExpression::escape(input.File("good.heic")) + " -> " +
                                QRegularExpression::escape(output.Path()) + "/good_[0-9]{10}000\\.PNG$");
    EXPECT_TRUE(ok.match(out[0]).hasMatch()) << out[0].toStdString();
    // The order is part of the check: the folder's entries sorted without regard to case, then the
    // missing path, which was named after the folder. sub gets one SKIP line as an entry, and
    // deeper.heic gets none, since the driver does not descend. good.heic would stand between
    // empty and jpeg but is reported on stdout.
    const QStringList expectedErrors = {
        "FAIL " + input.File("empty.HEIC") + ": " + English("ConversionFailure"),
        "FAIL " + input.File("jpeg.heic") + ": " + English("ConversionFailure"),
        "SKIP " + input.File("notes.txt") + ": not a HEIC file",
        "SKIP " + input.File("sub") + ": not a HEIC file",
        "FAIL " + input.File("truncated.Heic") + ": " + English("ConversionFailure"),
        "FAIL " + missing + ": " + English("PathNotFile") + ": No such file or directory",
    };
    EXPECT_EQ(Lines(result.errors), expectedErrors) << result.errors.toStdString();
    EXPECT_EQ(output.Entries().size(), 1);
    for (const auto& f : files) EXPECT_EQ(FileDigest(input.File(f.name)), digests[f.name]) << f.name;
}

// Digits compare by their value and case is ignored. Plain byte order would give P3, p1, p10,
// p100, p2 instead. Empty text files are enough, since each one's SKIP line shows its place in the
// listing.
TEST(Driver, FolderEntriesInFileManagerOrder) {
    ScratchFolder input;
    const QStringList shown = {"p1.txt", "p2.txt", "P3.txt", "p10.txt", "p100.txt"};
    for (const QString& name : shown) {
        QFile file(input.File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList expected;
    for (const QString& name : shown) expected << "SKIP " + input.File(name) + ": not a HEIC file";
    EXPECT_EQ(Lines(Driver({input.Path()}).errors), expected);
}

// Folders are listed in the order of the collation that LC_COLLATE names, not LANG's, as ls lists them.
TEST(Driver, FolderOrderFollowsLcCollate) {
    ScratchFolder input;
    // Swedish sorts ä after z, English beside a, so the place of the last name tells which
    // collation was used.
    const QStringList swedish = {"a.txt", "z.txt", QString::fromUtf8("\u00E4.txt")};
    for (const QString& name : swedish) {
        QFile file(input.File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList expected;
    for (const QString& name : swedish) expected << "SKIP " + input.File(name) + ": not a HEIC file";
    // LC_ALL would override both of the other variables, so it is removed first. A driver that
    // followed LANG would list a, ä, z.
    const ToolResult result = RunTool(
        "env", {"-u", "LC_ALL", "LANG=en_US.UTF-8", "LC_COLLATE=sv_SE.UTF-8", ORMILO_CONVERT, input.Path()});
    EXPECT_EQ(Lines(result.errors), expected);
}

// A source that cannot be opened fails with the system's reason, as a failed write does.
TEST(Driver, SourceThatCannotBeReadFailsWithTheSystemsReason) {
    if (!PermissionBitsHold()) GTEST_SKIP() << "running as root, and setpriv cannot drop the capabilities here";
    ScratchFolder input, output;
    ASSERT_TRUE(QFile::copy(Fixture("odd_451x333.heic"), input.File("locked.heic")));
    // An empty set of permissions clears every bit, for the owner too. Root would still read the
    // file, hence the check at the top and DriverHeldToPermissions below.
    ASSERT_TRUE(QFile::setPermissions(input.File("locked.heic"), {}));
    // A plain file, used below as if it were a folder: the path plain/photo.heic then fails with
    // "Not a directory".
    ASSERT_TRUE(QFile::copy(Fixture("odd_451x333.heic"), input.File("plain")));
    // The link's target is its own name, relative to its folder, so resolving it never ends and
    // the system gives up with its loop error.
    ASSERT_EQ(symlink("loop.heic", QFile::encodeName(input.File("loop.heic")).constData()), 0);
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {input.File("missing.heic"), "No such file or directory"},
        {input.File("locked.heic"), "Permission denied"},
        {input.File("plain/photo.heic"), "Not a directory"},
        {input.File("loop.heic"), "Too many levels of symbolic links"},
    };
    QStringList paths, expected;
    // The paths and their expected lines are gathered in step, so a single run checks each reason
    // and also that the failures are reported in the order of the arguments.
    for (const auto& c : cases) {
        paths << c.path;
        expected << "FAIL " + c.path + ": " + English("PathNotFile") + ": " + c.reason;
    }
    const ToolResult result = DriverHeldToPermissions(QStringList{"--output", output.Path()} + paths);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Lines(result.errors), expected) << result.errors.toStdString();
    EXPECT_TRUE(output.Entries().isEmpty());
}

// A name that is not UTF-8 has no QString that names it. Among the PATHs a folder or a HEIC file so named
// fails, rather than being skipped with its photos; as --output or --log it is refused, rather than written
// under another name.
TEST(Driver, NamesThatAreNotUtf8AreNeverPassedOver) {
    ScratchFolder scratch;
    // Kept as bytes, since the names built on it can't pass through a QString. A C++ hex escape
    // takes in every hex digit that follows, so what comes after \xE9 in these literals has to be
    // something else, such as "/" or ".".
    const QByteArray base = QFile::encodeName(scratch.Path()) + '/';
    ASSERT_TRUE(std::filesystem::create_directory((base + "photos\xE9").toStdString()));
    std::filesystem::copy_file(FixturePath("odd_451x333.heic"),
                               (base + "photos\xE9/photo.heic").toStdString());
    std::filesystem::copy_file(FixturePath("odd_451x333.heic"), (base + "caf\xE9.heic").toStdString());
    const QString notUtf8 = QString(": ") + English("PathNotFile") + ": the name is not UTF-8";
    // Both PATHs are bad while --output is a valid name: the run goes ahead, fails each PATH on
    // its own line and ends with 1. The folder "out" must not appear, which the listing at the end
    // confirms.
    const ToolResult paths =
        DriverWithBytes({"--output", base + "out", base + "photos\xE9", base + "caf\xE9.heic"});
    EXPECT_EQ(paths.exitCode, 1);
    EXPECT_TRUE(paths.output.isEmpty()) << paths.output.toStdString();
    EXPECT_EQ(Lines(paths.errors),
              QStringList({"FAIL " + scratch.File(QString::fromUtf8("photos\uFFFD")) + notUtf8,
                           "FAIL " + scratch.File(QString::fromUtf8("caf\uFFFD.heic")) + notUtf8}));

    // The driver can only print such a name with U+FFFD in place of the stray byte, so the
    // expected messages are built from the decoded text.
    const QString shown = QString::fromUtf8(base);
    const struct {
        QByteArrayList arguments;
        QString error;
    } refused[] = {
        {{"--output", base + "out\xE9"}, "\"" + shown + "out\uFFFD\" for --output"},
        {{"--output=" + base + "out\xE9"}, "\"" + shown + "out\uFFFD\" for --output"},
        {{"--log", base + "log\xE9"}, "\"" + shown + "log\uFFFD\" for --log"},
    };
    for (const auto& c : refused) {
        // The PATH added here would itself fail with status 1 if the run got that far, so status 2
        // shows that the option stopped it first.
        const ToolResult result = DriverWithBytes(c.arguments + QByteArrayList{base + "caf\xE9.heic"});
        EXPECT_EQ(result.exitCode, 2) << c.error.toStdString();
        EXPECT_EQ(Lines(result.errors).value(0),
                  "ormilo-convert: invalid value " + c.error + ": the name is not UTF-8");
    }
    std::set<std::string> names;  // byte for byte: QDir leaves out names that are not UTF-8
    for (const auto& entry : std::filesystem::directory_iterator(base.toStdString()))
        names.insert(entry.path().filename().string());
    // Just the two entries made above: no run has left an output folder or a log, under the given
    // name or a changed one.
    EXPECT_EQ(names, (std::set<std::string>{"caf\xE9.heic", "photos\xE9"}));
}

// A log FIFO that nobody reads is refused at once as an unusable log, not waited on.
TEST(Driver, LogFifoWithoutAReaderIsAUsageError) {
    ScratchFolder scratch;
    const QString fifo = scratch.File("log");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for writing normally blocks until someone reads it. The limit of 30 seconds
    // ends a driver that waits, and the status is then not 2.
    const ToolResult result = RunTool(
        ORMILO_CONVERT, {"--log", fifo, "--output", scratch.Path(), Fixture("odd_451x333.heic")}, 30000);
    EXPECT_EQ(result.exitCode, 2);
}

// Opening a FIFO for reading waits for a writer: a driver that did would be killed by the time limit.
TEST(Driver, FifoNamedLikeAPhotoFailsItsRowAtOnce) {
    ScratchFolder input, output;
    const QString fifo = input.File("pipe.heic");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::copy(Fixture("odd_451x333.heic"), input.File("good.heic")));
    // The FIFO is reached in two ways, named as a PATH and found in a folder, and both must give
    // the same single failure.
    const QStringList sources[] = {{fifo, input.File("good.heic")}, {input.Path()}};
    for (const QStringList& paths : sources) {
        const ToolResult result =
            RunTool(ORMILO_CONVERT, QStringList{"--output", output.Path(), "--type", "PNG"} + paths, 30000);
        EXPECT_EQ(result.exitCode, 1) << paths.join(' ').toStdString();
        // The line ends after the message, with no system reason. The comparison of the whole list
        // also rules out a second error line.
        EXPECT_EQ(Lines(result.errors), QStringList{"FAIL " + fifo + ": " + English("PathNotFile")});
        // Both rounds write into the same folder, so the reported lines of this run are counted
        // rather than the folder's entries. One line means the photo beside the FIFO was still
        // converted.
        EXPECT_EQ(Lines(result.output).size(), 1) << result.output.toStdString();
    }
}

// A name that is not UTF-8 cannot reach the road through a QString path: it is reported as failed.
TEST(Driver, NameThatIsNotUtf8IsReportedNotDropped) {
    ScratchFolder input, output;
    const QByteArray folder = QFile::encodeName(input.Path());
    std::filesystem::copy_file(FixturePath("odd_451x333.heic"), (folder + "/caf\xE9.heic").toStdString());
    // The second stray name has another ending. The ending decides first: this one is skipped as
    // any text file is, and only the HEIC name counts as a failure.
    std::filesystem::copy_file(FixturePath("odd_451x333.heic"), (folder + "/notes\xE9.txt").toStdString());
    ASSERT_TRUE(QFile::copy(Fixture("odd_451x333.heic"), input.File("good.heic")));
    const ToolResult result = RunTool(ORMILO_CONVERT, {"--output", output.Path(), input.Path()}, 30000);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Lines(result.output).size(), 1) << result.output.toStdString();
    const QStringList errors = Lines(result.errors);
    ASSERT_EQ(errors.size(), 2) << result.errors.toStdString();
    EXPECT_EQ(errors[0], "FAIL " + input.File(QString::fromUtf8("caf\uFFFD.heic")) + ": " +
                             English("PathNotFile") + ": the name is not UTF-8");
    EXPECT_EQ(errors[1], "SKIP " + input.File(QString::fromUtf8("notes\uFFFD.txt")) + ": not a HEIC file");
}

// Two messages are told apart here. SaveFileFailure is for a path that exists but takes no file,
// FileNotThereTitle for a folder that is absent and can't be made. The name of 256 letters is one
// byte over the usual limit of 255 for a single name.
TEST(Driver, OutputFolderFailures) {
    ScratchFolder scratch;
    const QString plainFile = scratch.File("plain");
    // Opening it for writing is enough to create an empty file, which the destructor closes at
    // once. Its size is checked again at the end.
    QFile(plainFile).open(QIODevice::WriteOnly);
    const struct {
        QString output;
        QStringList extra;
        const char* key;
        const char* reason;
    } cases[] = {
        {"/proc", {}, "SaveFileFailure", "No such file or directory"},  // exists, cannot be written
        {plainFile, {}, "SaveFileFailure", "Not a directory"},          // a file occupies the name
        {plainFile, {"--no-exif"}, "SaveFileFailure", "Not a directory"},
        {plainFile + "/below", {}, "FileNotThereTitle", "Not a directory"},
        {"/proc/ormilo/new", {}, "FileNotThereTitle", "No such file or directory"},  // cannot be made
        {scratch.File(QString(256, 'n')), {}, "FileNotThereTitle", "File name too long"},
    };
    for (const auto& c : cases) {
        const ToolResult result = Driver(QStringList{"--output", c.output} + c.extra +
                                         QStringList{Fixture("exif_orientation6.heic")});
        EXPECT_EQ(result.exitCode, 1) << c.output.toStdString();
        EXPECT_TRUE(result.output.isEmpty());
        EXPECT_EQ(Lines(result.errors), QStringList{"FAIL " + Fixture("exif_orientation6.heic") + ": " +
                                                    English(c.key) + ": " + c.reason})
            << c.output.toStdString();
    }
    // No attempt may leave a folder or a partial file behind, nor write into the file that
    // occupies the name.
    EXPECT_EQ(scratch.Entries(), QStringList{"plain"});
    EXPECT_EQ(QFileInfo(plainFile).size(), 0);
}

TEST(Driver, NeverOverwritesItsOwnOutputs) {
    ScratchFolder input, output;
    QDir(input.Path()).mkpath("a");
    QDir(input.Path()).mkpath("b");
    // photo0_S of the single image of photo0.heic is also the name of the first image of photo.HEIC.
    ASSERT_TRUE(QFile::copy(Fixture("odd_451x333.heic"), input.File("a/photo.heic")));
    // The stem is that of a/photo.heic, and the file holds three images, whose names put a number
    // after the stem.
    ASSERT_TRUE(QFile::copy(Fixture("three_images.heic"), input.File("b/photo.HEIC")));
    ASSERT_TRUE(QFile::copy(Fixture("exif_orientation6.heic"), input.File("a/photo0.heic")));
    // a/photo.heic is named twice on purpose, so its output name is wanted twice in one run. The
    // four PATHs give 1 + 3 + 1 + 1 = 6 images.
    const ToolResult result =
        Driver({"--output", output.Path(), "--type", "TIFF", input.File("a/photo.heic"),
                input.File("b/photo.HEIC"), input.File("a/photo0.heic"), input.File("a/photo.heic")});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(Lines(result.output).size(), 6);
    // Six reported lines but fewer files would mean that one output had replaced another.
    EXPECT_EQ(output.Entries().size(), 6) << output.Entries().join(",").toStdString();
}

TEST(Driver, ExifIsKeptForJpgUnlessAsked) {
    if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool not installed";
    for (bool keep : {true, false}) {
        ScratchFolder output;
        QStringList arguments = {"--output", output.Path(), Fixture("exif_orientation6.heic")};
        if (!keep) arguments.prepend("--no-exif");
        ASSERT_EQ(Driver(arguments).exitCode, 0);
        ASSERT_EQ(output.Entries().size(), 1);
        // -s3 prints the bare value without the tag's name, and nothing when the tag is absent, so
        // an empty output stands for removed EXIF data.
        const ToolResult make = RunTool("exiftool", {"-s3", "-Make", output.File(output.Entries()[0])});
        EXPECT_EQ(make.output.trimmed(), keep ? "OrmiloCam" : "") << keep;
    }
}

// The source's bytes are not held in memory: a photo followed by a 1.5 GB free box (sparse, so it takes no
// disk space) converts with its EXIF data while the driver may allocate no more than 512 MB.
TEST(Driver, APaddedPhotoKeepsItsExifInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory counts against the data limit";
#endif
    if (!HaveTool("exiftool") || !HaveTool("prlimit")) GTEST_SKIP() << "exiftool or prlimit not installed";
    ScratchFolder input, output;
    const QString padded = input.File("padded.heic");
    ASSERT_TRUE(QFile::copy(Fixture("exif_orientation6.heic"), padded));
    constexpr qint64 kPadding = qint64{1536} << 20;
    QFile file(padded);
    // Append makes the header land after the photo's last byte, whatever the fixture's size.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
    const qint64 photoSize = file.size();
    // A box size of 1 means that the real size follows the type as 64 bits, big-endian. Here that
    // is 0x60000010: 0x60000000 bytes of padding (1536 MB) and the 16 bytes of this header. The
    // assertion below ties the literal to kPadding, so changing one without the other won't
    // compile.
    const char header[16] = {0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 0x60, 0, 0, 0x10};
    static_assert(kPadding + 16 == 0x60000010);
    ASSERT_EQ(file.write(header, sizeof header), qint64{sizeof header});
    // Growing the file past the header leaves a hole that reads as zeros. The new size must match
    // the box's end exactly: photo, 16 bytes of header, padding.
    ASSERT_TRUE(file.resize(photoSize + 16 + kPadding));
    // Closing writes out what QFile still buffers; without it the driver could meet a file whose
    // header is missing.
    file.close();

    // 536870912 is 512 MB, a third of the padding alone, so reading the whole file into memory
    // can't succeed. On Linux this limit covers the heap and private writable mappings, not a
    // read-only mapping of the file.
    const ToolResult result =
        RunTool("prlimit", {"--data=536870912", ORMILO_CONVERT, "--output", output.Path(), padded});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    ASSERT_EQ(output.Entries().size(), 1);
    const ToolResult make = RunTool("exiftool", {"-s3", "-Make", output.File(output.Entries()[0])});
    EXPECT_EQ(make.output.trimmed(), "OrmiloCam");
}

TEST(Driver, EngineDiagnosticsGoToTheLogOnly) {
    ScratchFolder scratch;
    const QString log = scratch.File("convert.log");
    // The two photos draw different diagnostics: the JPEG named .heic makes the engine refuse its
    // input, and the valid one makes it report its image count. The refusal is also why the status
    // is 1.
    const ToolResult logged = Driver({"--log", log, "--output", scratch.Path(), "--scale", "50",
                                      Fixture("jpeg_named.heic"), Fixture("odd_451x333.heic")});
    EXPECT_EQ(logged.exitCode, 1);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Input file is not an HEIF/AVIF file")) << text.toStdString();
    EXPECT_TRUE(text.contains("File contains 1 image")) << text.toStdString();
    // Both streams are checked, since scripts read the OK lines from one and the FAIL lines from
    // the other.
    for (const QByteArray& stream : {logged.output, logged.errors}) {
        EXPECT_FALSE(stream.contains("HEIF")) << stream.toStdString();
        EXPECT_FALSE(stream.contains("File contains"));
    }
    // Without --log the same diagnostics go nowhere: a successful run leaves stderr empty and
    // prints its one OK line.
    const ToolResult dropped = Driver({"--output", scratch.Path(), Fixture("odd_451x333.heic")});
    EXPECT_EQ(dropped.exitCode, 0);
    EXPECT_TRUE(dropped.errors.isEmpty()) << dropped.errors.toStdString();
    EXPECT_EQ(Lines(dropped.output).size(), 1);
    // A log whose folder is missing is a usage error: the driver neither makes the folder nor
    // converts without a log.
    EXPECT_EQ(Driver({"--log", scratch.Path() + "/missing/x.log", Fixture("odd_451x333.heic")}).exitCode, 2);
}
