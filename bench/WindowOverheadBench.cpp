// The main window's own cost over the conversion road: the same photos converted by the road alone and by a
// whole window run (rows, worker thread, posted updates, table repaints), without the one-second wait before
// each row, with the window program's heap settings. Prints first what an idle window holds (the process's
// resident memory) before its first run and once that run has ended, then the median times of both and the
// window's overhead in per cent of the road's time.
//
// Usage: ormilo-window-bench [PHOTO_COUNT] [RUNS]   (default 20 photos, 5 runs; offscreen platform)
#include "window/ViewController.h"

#include "platform/LargeBlockReuse.h"
#include "road/ConversionRoad.h"

#include "common/ResidentMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Copies of the sample phone photos (the fixture grid when the samples are absent), count in all.
QStringList Photos(const QString& folder, int count) {
    QStringList originals;
    for (const char* name :
         {"ph_pug.heic", "vips_Example1.heic", "vips_heic-orientation-6.heic", "nconf_C004.heic"}) {
        const QString path = QStringLiteral(ORMILO_SAMPLES_DIR "/") + QLatin1String(name);
        if (QFile::exists(path)) originals << path;
    }
    if (originals.isEmpty()) originals << QStringLiteral(ORMILO_FIXTURE_DIR "/grid_4032x3024.heic");
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        const QString copy = QStringLiteral("%1/photo%2.heic").arg(folder).arg(i);
        QFile::copy(originals[i % originals.size()], copy);
        photos << copy;
    }
    return photos;
}

double RoadSeconds(const QStringList& photos, const QString& out, const QString& cache) {
    // The window's options at start: JPG, 100 %, quality 100, EXIF kept.
    ConversionSettings settings;
    settings.bExif = true;
    settings.SavePath = out;
    settings.CachePath = cache;
    QElapsedTimer timer;
    timer.start();
    for (const QString& photo : photos) ConvertRow(MakeRowSource(photo), settings, {});
    return timer.nsecsElapsed() / 1e9;
}

// A window with a row per photo, saving into out.
class BenchWindow {
  public:
    BenchWindow(const QStringList& photos, const QString& out) {
        controller_.setRowWait(std::chrono::milliseconds(0));
        for (const QString& photo : photos) controller_.AddHeicPath(photo);
        controller_.findChild<QRadioButton*>(QStringLiteral("SaveCustomPath"))->click();
        controller_.findChild<QLineEdit*>(QStringLiteral("ShowPath"))->setText(out);
    }
    // Converts every row and returns the run's time in seconds.
    double Run() {
        QEventLoop loop;
        QObject::connect(&controller_, &ViewController::RunEnded, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        controller_.OrmiloBtEvent();
        loop.exec();
        return timer.nsecsElapsed() / 1e9;
    }

  private:
    ViewController controller_;
};

// A fresh empty output folder.
QString Emptied(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    KeepLargeBlocksForReuse();
    AllocateFromTheMainHeap();
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString sources = home.path() + "/sources";
    QDir().mkpath(sources);
    const QString cache = home.path() + "/road-cache";
    QDir().mkpath(cache);
    const QStringList photos = Photos(sources, count);

    {
        BenchWindow idle(photos, Emptied(home.path() + "/out-window"));
        const double before = ormilo::test::ResidentMegabytes();
        idle.Run();
        std::printf("idle window  %.1f MB before its first run, %.1f MB after it\n", before,
                    ormilo::test::ResidentMegabytes());
    }
    std::vector<double> road, window;
    for (int run = 0; run < runs; ++run) {
        road.push_back(RoadSeconds(photos, Emptied(home.path() + "/out-road"), cache));
        window.push_back(BenchWindow(photos, Emptied(home.path() + "/out-window")).Run());
    }
    const double roadMedian = Median(road);
    const double windowMedian = Median(window);
    std::printf("photos %d, runs %d (median), one-second waits excluded\n", count, runs);
    std::printf("road alone   %.3f s\n", roadMedian);
    std::printf("window run   %.3f s\n", windowMedian);
    std::printf("overhead     %.3f s = %.1f %% of the road\n", windowMedian - roadMedian,
                100.0 * (windowMedian - roadMedian) / roadMedian);
    return 0;
}
