// A finished run gives back the memory its photos took: with the window program's heap settings, set as the
// program sets them before any thread exists, the window holds less than 40 MB more once a run of eight
// 12-megapixel photos has ended than before it (about 100 MB more when the run's freed blocks stay kept).
#include "RunHarness.h"
#include "common/IsolatedQtTestMain.h"
#include "common/ResidentMemory.h"

#include "platform/LargeBlockReuse.h"

using namespace ormilo::test;

namespace {

const bool kProgramHeap = [] {
    KeepLargeBlocksForReuse();
    AllocateFromTheMainHeap();
    return true;
}();

constexpr double kMostKeptMegabytes = 40;

}  // namespace

class RunMemoryTest : public QObject {
    Q_OBJECT
  private slots:
    void finishedRunGivesBackItsMemory() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's allocator keeps freed blocks in its quarantine");
#endif
        QVERIFY(kProgramHeap);
        ScratchFolder sources;
        ScratchFolder out;
        ViewController controller;
        PrepareRun(controller, {}, out.Path());
        for (int number = 1; number <= 8; ++number)
            controller.AddHeicPath(
                CopyFixture("grid_4032x3024.heic", sources.Path(), QStringLiteral("p%1.heic").arg(number)));
        const double before = ResidentMegabytes();
        QVERIFY2(before > 0, "/proc/self/statm cannot be read");
        QVERIFY(RunToEnd(controller));
        const double after = ResidentMegabytes();
        QCOMPARE(out.Entries().size(), 8);
        QVERIFY2(after - before < kMostKeptMegabytes,
                 qPrintable(QStringLiteral("%1 MB before the run, %2 MB after it").arg(before).arg(after)));
    }
};

ORMILO_ISOLATED_QTEST_MAIN(RunMemoryTest)
#include "RunMemoryTest.moc"
