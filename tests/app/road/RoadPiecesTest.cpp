// The small pieces of the road: which paths are HEIC files, row fields, output names, folders and writes.
#include "road/HeicGathering.h"
#include "road/OutputFiles.h"
#include "road/OutputNaming.h"
#include "road/OutputType.h"
#include "common/RoadTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

using ormilo::test::ScratchFolder;

// The suffix alone decides, taken after the last dot of the file name and compared without regard
// to case. So "a.b.heic" counts, a bare "HEIC" has no dot and does not, and the dot in the folder
// name of "/x.heic/photo" is not looked at. None of these paths needs to exist.
TEST(HeicGathering, NameTest) {
    const struct {
        const char* path;
        bool taken;
    } cases[] = {
        {"IMG_0001.HEIC", true},  {"IMG_0001.heic", true},      {"IMG_0001.Heic", true},
        {"/x/a.b.heic", true},    {"/x/.heic", true},           {"/x/._IMG_0001.HEIC", true},
        {"IMG_0001.heif", false}, {"IMG_0001.HEIC.png", false}, {"HEIC", false},
        {"/x.heic/photo", false}, {"/x/photo.", false},         {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsHeicPath(QString::fromUtf8(c.path)), c.taken) << c.path;
}

// The name ends at the first dot, although the suffix starts at the last one: "a.b.heic" gives
// "a", and ".heic" gives an empty name. The folder of a bare name is "." and not empty.
TEST(HeicGathering, RowFields) {
    EXPECT_EQ(SourceFileName("/x/a.b.heic"), "a");
    EXPECT_EQ(SourceFolder("/x/a.b.heic"), "/x");
    EXPECT_EQ(SourceFileName("/Users/u/Pictures/IMG_0001.HEIC"), "IMG_0001");
    EXPECT_EQ(SourceFolder("/Users/u/Pictures/IMG_0001.HEIC"), "/Users/u/Pictures");
    EXPECT_EQ(SourceFileName("/x/.heic"), "");
    EXPECT_EQ(SourceFolder("photo.heic"), ".");
    EXPECT_EQ(SourceFolder("/photo.heic"), "/");
}

TEST(HeicGathering, FolderOneLevelDeep) {
    ScratchFolder folder;
    // The folder must be made before the loop, because opening a file for writing does not create
    // its parents. Its own name ends in .heic, which shows that the listing takes a folder as an
    // entry and does not go into it.
    QDir(folder.Path()).mkpath("sub.heic/inner");
    for (const char* name : {"b.HEIC", "a.heic", "notes.txt", "sub.heic/inner.heic"}) {
        QFile file(folder.File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList entries = FolderEntryPaths(folder.Path());
    const QString base = folder.Path() + "/";
    // Nothing is filtered by suffix here: notes.txt and the folder are listed too, and telling
    // HEIC files apart is left to IsHeicPath. "b.HEIC" after "a.heic" also shows that capitals do
    // not come first.
    EXPECT_EQ(entries,
              QStringList({base + "a.heic", base + "b.HEIC", base + "notes.txt", base + "sub.heic"}));
    // A folder that does not exist gives an empty list, the same answer as an empty folder.
    EXPECT_TRUE(FolderEntryPaths(base + "missing").isEmpty());
    EXPECT_TRUE(ListFolder(folder.Path()).undecodable.isEmpty());
}

TEST(HeicGathering, FolderListedAsAFileManagerShowsIt) {
    ScratchFolder folder;
    // p02 and p2 are the same number: their code points order them.
    const QStringList shown = {"a.heic",  "B.heic",   "p1.heic",   "p02.heic",   "p2.heic",
                               "P3.heic", "p10.heic", "p100.heic", "p1000.heic", "z.heic"};
    for (const QString& name : shown) {
        QFile file(folder.File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList expected;
    for (const QString& name : shown) expected << folder.File(name);
    // Each list is joined into one text, so a mismatch prints both orders in full.
    EXPECT_EQ(FolderEntryPaths(folder.Path()).join('\n').toStdString(), expected.join('\n').toStdString());
}

// The collation of LC_COLLATE orders the names, whatever LANG says; LC_ALL comes before both, as for ls. The
// C locale has no collation: it orders as English.
TEST(HeicGathering, FolderOrderFollowsTheCollationLocale) {
    ScratchFolder folder;
    for (const char* name : {"a", "z", "\u00E4", "p10", "p2"}) {
        QFile file(folder.File(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList swedish = {"a", "p2", "p10", "z", "\u00E4"};
    const QStringList english = {"a", "\u00E4", "p2", "p10", "z"};
    // The order member only refers to one of the two lists above, so they must live as long as
    // this table.
    const struct {
        QStringList settings;
        const QStringList& order;
    } cases[] = {
        {{"LANG=en_US.UTF-8", "LC_COLLATE=sv_SE.UTF-8"}, swedish},
        {{"LANG=sv_SE.UTF-8", "LC_COLLATE=en_US.UTF-8"}, english},
        {{"LC_ALL=sv_SE.UTF-8", "LC_COLLATE=en_US.UTF-8"}, swedish},
        {{"LANG=sv_SE.UTF-8", "LC_COLLATE=C"}, english},
        {{"LANG=sv_SE.UTF-8", "LC_COLLATE=POSIX"}, english},
    };
    for (const auto& c : cases) {
        // The three variables are first removed from the inherited environment. Otherwise an
        // LC_ALL set where the tests run would override the settings of each case. The options of
        // env must come before the assignments, and those before the program.
        const ormilo::test::ToolResult listed =
            ormilo::test::RunTool("env", QStringList{"-u", "LC_ALL", "-u", "LC_COLLATE", "-u", "LANG"} +
                                             c.settings + QStringList{ROAD_LIST_FOLDER, folder.Path()});
        ASSERT_EQ(listed.exitCode, 0);
        QStringList expected;
        for (const QString& name : c.order) expected << folder.File(name);
        EXPECT_EQ(QString::fromUtf8(listed.output).split('\n', Qt::SkipEmptyParts), expected)
            << c.settings.join(' ').toStdString();
    }
}

// A name that is not UTF-8 is listed apart, and the scratch folder is removed with it.
TEST(HeicGathering, NamesThatAreNotUtf8AreListedApart) {
    // Declared outside the block, so that the path is still known after the destructor of
    // ScratchFolder has run.
    QString scratch;
    {
        ScratchFolder folder;
        scratch = folder.Path();
        for (const char* name : {"b\xFF.heic", "a.heic"}) {
            // A QString cannot carry the lone byte FF to the file system. The file is therefore
            // created under a plain name and then renamed with raw bytes.
            QFile file(folder.File("x"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(std::rename(QFile::encodeName(folder.File("x")).constData(),
                                  (QFile::encodeName(folder.Path()) + '/' + name).constData()),
                      0);
        }
        const FolderEntries entries = ListFolder(folder.Path());
        EXPECT_EQ(entries.paths, QStringList{folder.File("a.heic")});
        // The undecodable name is given with U+FFFD in place of the bad byte. That text is fit for
        // showing, but it no longer names the file on disk.
        EXPECT_EQ(entries.undecodable, QStringList{folder.File(QString::fromUtf8("b\uFFFD.heic"))});
    }
    EXPECT_FALSE(QFileInfo::exists(scratch)) << scratch.toStdString();
}

TEST(OutputNaming, Stamp) {
    const QString stamp = getNowTimeTimestamp();
    EXPECT_TRUE(QRegularExpression("^[0-9]{13}$").match(stamp).hasMatch()) << stamp.toStdString();
    // The stamp has thirteen digits but moves in whole seconds, so two calls within one second can
    // give the same text.
    EXPECT_TRUE(stamp.endsWith("000"));
}

// The third and fourth arguments are a position and a count. Position 0 of 1 adds no number, while
// position 2 of 3 puts a 2 between name and stamp. The slash is added even when the folder is
// empty, which gives a path at the root.
TEST(OutputNaming, Names) {
    EXPECT_EQ(OutputFilePath("/out", "photo", 0, 1, "1700000000000", "JPG"), "/out/photo_1700000000000.JPG");
    EXPECT_EQ(OutputFilePath("/out", "photo", 2, 3, "1700000000000", "JPG"), "/out/photo2_1700000000000.JPG");
    EXPECT_EQ(OutputFilePath("/o", "%1", 0, 1, "S", "PNG"), "/o/%1_S.PNG");  // texts are not formats
    EXPECT_EQ(OutputFilePath("", "", 0, 1, "S", "TIFF"), "/_S.TIFF");
}

TEST(OutputNaming, TakenNameWaitsForTheNextStamp) {
    const QString first = FreshOutputFilePath("/out", "photo", 0, 1, "JPG", {});
    // Only the name just given is reported as taken. Within the same second it would come up
    // again, so the call has to go on until the stamp has changed.
    const QString second =
        FreshOutputFilePath("/out", "photo", 0, 1, "JPG", [&](const QString& path) { return path == first; });
    EXPECT_NE(first, second);
    EXPECT_TRUE(second.startsWith("/out/photo_"));
}

// The texts are matched exactly, capitals included, and "png" falls back to Jpg. "JPEG" stands for
// JPEG 2000 here, not for another spelling of "JPG", and so it has no Exif.
TEST(OutputType, Types) {
    EXPECT_EQ(OutputImageType("JPG"), ImageType::Jpg);
    EXPECT_EQ(OutputImageType("PNG"), ImageType::Png);
    EXPECT_EQ(OutputImageType("BMP"), ImageType::Bmp);
    EXPECT_EQ(OutputImageType("JPEG"), ImageType::Jpeg2000);
    EXPECT_EQ(OutputImageType("TIFF"), ImageType::Tiff);
    EXPECT_EQ(OutputImageType("png"), ImageType::Jpg);
    EXPECT_TRUE(isExifEnabled("JPG"));
    for (const char* type : {"PNG", "BMP", "JPEG", "TIFF", "jpg"}) EXPECT_FALSE(isExifEnabled(type)) << type;
}

TEST(OutputFiles, CreateDirectory) {
    ScratchFolder folder;
    const QString file = folder.File("plain");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(createDirectory(folder.Path()), folder.Path());
    EXPECT_EQ(createDirectory(file), file);  // something exists there: returned unchanged
    const QString nested = folder.File("a/b/c");
    EXPECT_EQ(createDirectory(nested), nested);
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // Three failures give no value: an empty path, a path below a plain file, and a place where
    // the system lets nobody create folders.
    EXPECT_EQ(createDirectory(""), std::nullopt);
    EXPECT_EQ(createDirectory(file + "/below"), std::nullopt);
    EXPECT_EQ(createDirectory("/proc/ormilo-cannot-exist"), std::nullopt);
}

TEST(OutputFiles, AtomicWrite) {
    ScratchFolder folder;
    const QString path = folder.File("out.PNG");
    ASSERT_TRUE(WriteFileAtomically(path, "new bytes"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new bytes");
    // The written file is the only entry, so no temporary file stays beside it.
    EXPECT_EQ(folder.Entries(), QStringList{"out.PNG"});
}

TEST(OutputFiles, NewFilesTakeTheFirstFreeName) {
    ScratchFolder folder;
    QFile(folder.File("a")).open(QIODevice::WriteOnly);
    QList<QSet<QString>> asked;
    // The letter is chosen by how many names were refused: none gives a, one gives b. As a exists
    // already, it comes back in the refused set and the second call offers b.
    const auto names = [&](const QSet<QString>& refused) {
        asked << refused;
        return folder.File(QString("abc").at(refused.size()));
    };
    const auto fill = [](PendingFile& file) { return file.WriteAt("new", 3, 0); };
    EXPECT_EQ(WriteNewFile(folder.Path(), names, fill), folder.File("b"));
    EXPECT_EQ(asked, (QList<QSet<QString>>{{}, {folder.File("a")}}));
    // The file that was there first is still empty: a taken name is passed over, not overwritten.
    EXPECT_EQ(QFileInfo(folder.File("a")).size(), 0);
    EXPECT_EQ(QFileInfo(folder.File("b")).size(), 3);
    // Writes four bytes and then reports failure, as an encoder does that stops halfway.
    const auto failing = [](PendingFile& file) { return file.WriteAt("half", 4, 0) && false; };
    EXPECT_EQ(WriteNewFile(folder.Path(), names, failing), std::nullopt);
    EXPECT_EQ(WriteNewFile(folder.File("missing"), names, fill), std::nullopt);
    // This must directly follow the failed call, since any call in between could change errno.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(folder.Entries(), (QStringList{"a", "b"}));
}

TEST(OutputFiles, FailedWriteLeavesNothing) {
    ScratchFolder folder;
    const QString blocker = folder.File("plain");
    QFile(blocker).open(QIODevice::WriteOnly);
    // The parent is a plain file here, a missing folder in the next line, and /proc after that.
    // Missing parents are not created by the write.
    EXPECT_FALSE(WriteFileAtomically(blocker + "/out.PNG", "bytes"));
    EXPECT_FALSE(WriteFileAtomically(folder.File("missing/out.PNG"), "bytes"));
    EXPECT_FALSE(WriteFileAtomically("/proc/out.PNG", "bytes"));
    const auto failingEncoder = [](QIODevice& file) { return file.write("half an image") > 0 && false; };
    EXPECT_FALSE(WriteFileAtomically(folder.File("out.TIFF"), failingEncoder));
    // The half image must be gone as well: neither out.TIFF nor a temporary file may remain.
    EXPECT_EQ(folder.Entries(), QStringList{"plain"});
}
