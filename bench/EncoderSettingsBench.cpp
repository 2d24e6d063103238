// Size and time of each output type's candidate settings on one image, beside `vips copy` to the same types.
// Usage: ormilo-encoder-bench IMAGE [RUNS]   (IMAGE: a decoded photo, e.g. heif-convert's PNG of a HEIC file)
#include "platform/EncoderDefaults.h"
#include "platform/ImageDecoder.h"
#include "platform/Jpeg2000Writer.h"
#include "platform/QtImageWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Encoded size and median time of one setting; both stay zero when an encode failed.
struct Figures {
    qint64 bytes = 0;
    double milliseconds = 0;
};

// Takes a copy, since sorting reorders it. An even count gives the upper of the two middle values:
// of 4 times, the third smallest. The list must not be empty, which main ensures by asking for at
// least one run.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each run encodes into a fresh array, so no run profits from memory the one before it allocated.
// The first failure drops the times gathered so far and returns zeros; the size is that of the
// last run.
Figures Measure(int runs, const std::function<bool(QByteArray&)>& encode) {
    Figures figures;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        if (!encode(out)) return {};
        times.push_back(timer.nsecsElapsed() / 1e6);
        figures.bytes = out.size();
    }
    figures.milliseconds = Median(times);
    return figures;
}

// Peak signal-to-noise ratio of the decoded bytes against the original, over R, G and B.
double Psnr(const QImage& original, const QByteArray& encoded) {
    // One common format gives both images three bytes a pixel in the same order, whatever the
    // decoder chose.
    const QImage a = original.convertToFormat(QImage::Format_RGB888);
    const QImage b = DecodeImageData(encoded).convertToFormat(QImage::Format_RGB888);
    // An image of another size, a null one included, scores 0 rather than being read past its
    // rows.
    if (b.size() != a.size()) return 0;
    double squares = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        // Counts the pixel bytes, not the row's stride, because QImage pads rows to four bytes.
        // The difference is taken as int, so it may be negative before squaring.
        for (int i = 0; i < a.width() * 3; ++i) squares += double(p[i] - q[i]) * (p[i] - q[i]);
    }
    const double mse = squares / (double(a.width()) * a.height() * 3);
    // A mean squared error of 1 gives about 48.13 dB; identical pixels would divide by zero and
    // count as infinite.
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// NAN stands for "not measured" and leaves the PSNR column out, as 0 and infinity are both real
// results of Psnr.
void Print(const char* type, const std::string& setting, const Figures& figures, double psnr = NAN) {
    std::printf("%-9s %-28s %10.2f MB %9.0f ms", type, setting.c_str(), figures.bytes / 1e6,
                figures.milliseconds);
    if (!std::isnan(psnr))
        std::printf("   PSNR %s dB", std::isinf(psnr) ? "inf" : std::to_string(psnr).substr(0, 5).c_str());
    std::printf("\n");
}

void QtCandidates(const QImage& image, int runs) {
    for (int quality : {75, 90}) {
        const QtWriterSettings settings = JpegSettings(quality);
        Print("JPG", "quality " + std::to_string(quality),
              Measure(runs, [&](QByteArray& out) { return WriteWithQt(image, settings, out); }));
    }
    for (int quality : {-1, 80, 70, 60, 50}) {
        const QtWriterSettings settings{"png", quality};
        // The integer formula by which Qt's PNG writer turns quality into a zlib level: 80, 70, 60
        // and 50 give 1, 2, 3 and 4. Quality -1 leaves zlib's default, level 6.
        const std::string level = std::to_string(quality < 0 ? 6 : (100 - quality) * 9 / 91);
        Print("PNG", "zlib level " + level,
              Measure(runs, [&](QByteArray& out) { return WriteWithQt(image, settings, out); }));
    }
    Print("BMP", "24 bits",
          Measure(runs, [&](QByteArray& out) { return WriteWithQt(image, kBmpSettings, out); }));
    for (int compression : {0, 1}) {
        const QtWriterSettings settings{"tiff", -1, compression};
        Print("TIFF", compression ? "LZW" : "none",
              Measure(runs, [&](QByteArray& out) { return WriteWithQt(image, settings, out); }));
    }
}

void Jpeg2000Candidates(const QImage& image, int runs) {
    // Target PSNR in dB, then tile size; a target of 0 means lossless.
    const std::vector<Jpeg2000Settings> candidates = {{0, 512},   {0, 1024}, {0, 2048},  {40, 1024},
                                                      {45, 1024}, {50, 512}, {50, 1024}, {50, 2048}};
    for (const Jpeg2000Settings& settings : candidates) {
        QByteArray last;
        const Figures figures = Measure(runs, [&](QByteArray& out) {
            const bool ok = EncodeJpeg2000(image, settings, out);
            // Keeps the last run's bytes for Psnr below. QByteArray shares its data, so this
            // assignment inside the timed call copies no bytes.
            last = out;
            return ok;
        });
        const std::string name =
            (settings.psnr > 0 ? "target " + std::to_string(int(settings.psnr)) + " dB" : "lossless") +
            ", tiles " + std::to_string(settings.tileSize);
        Print("JPEG2000", name, figures, Psnr(image, last));
    }
}

// `vips copy` from its own uncompressed format, so that only the encoding is timed.
void VipsReference(const QString& imagePath, int runs) {
    // These times include starting a process and writing a file, which the in-memory encodes above
    // do not.
    const QString vips = QStandardPaths::findExecutable("vips");
    QTemporaryDir dir;
    if (vips.isEmpty() || !dir.isValid()) {
        std::printf("vips not found: no reference figures\n");
        return;
    }
    const QString source = dir.filePath("source.v");
    if (QProcess::execute(vips, {"copy", imagePath, source}) != 0) return;
    for (const char* extension : {"jpg", "png", "tif", "jp2"}) {
        const QString target = dir.filePath(QString("out.") + extension);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            // A failed copy ends the reference altogether, later extensions included.
            if (QProcess::execute(vips, {"copy", source, target}) != 0) return;
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        Print("vips", std::string("copy to .") + extension, {QFileInfo(target).size(), Median(times)});
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ormilo-encoder-bench IMAGE [RUNS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for text that is no number, so such an argument means one run, not the default
    // of five.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QImage image = DecodeImageFile(path);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot decode %s\n", argv[1]);
        return 1;
    }
    std::printf("%dx%d, %d runs, medians\n", image.width(), image.height(), runs);
    QtCandidates(image, runs);
    Jpeg2000Candidates(image, runs);
    VipsReference(path, runs);
    return 0;
}
