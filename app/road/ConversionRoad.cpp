#include "road/ConversionRoad.h"

#include "road/ExifOrientation.h"
#include "base/MappedFile.h"
#include "exif/ExifPtr.h"
#include "exif/HeicExif.h"
#include "exif/HeicExifEntries.h"
#include "jpeg/JpgAddExif.h"
#include "road/HeicGathering.h"
#include "platform/ImageEncoder.h"
#include "platform/JpegReader.h"
#include "road/OutputFiles.h"
#include "road/OutputNaming.h"
#include "road/OutputType.h"
#include "road/RowIntermediates.h"
#include "image/ZLImage.h"
#include "heif/heif_convert.h"
#include "jpeg/JpgWithExif.h"

#include <QFile>
#include <QImage>
#include <QSizeF>

#include <cerrno>
#include <exception>
#include <memory>
#include <span>
#include <system_error>
#include <string>
#include <vector>

namespace {

constexpr char kIntermediateName[] = "temp.hevc";

QByteArray EncodedName(const QString& path) { return QFile::encodeName(path); }

// Gives the EXIF data the Orientation of the image it goes with. The file's EXIF data goes with every image of
// it, but an image without an Exif block of its own was decoded upright, and the file's tag would turn it
// again. A tag that already says upright (1, or 0 when the photo had none) is left as it is.
void MatchOrientation(ExifData* exif, int orientation) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return;
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    const ExifShort stored = exif_get_short(entry->data, order);
    if (stored == orientation || (orientation == 1 && stored == 0)) return;
    exif_set_short(entry->data, order, static_cast<ExifShort>(orientation));
}

// One row on its way through the road: its EXIF data, its image orientations and its saved-file count.
class RowConversion {
  public:
    RowConversion(const RowSource& row, const ConversionSettings& settings, const RowCallbacks& callbacks)
        : row_(row), settings_(settings), callbacks_(callbacks), type_(OutputImageType(settings.SaveSuff)) {}

    int Run() {
        if (!ReadSource()) return 0;
        carriesExif_ = type_ == ImageType::Jpg && exif_ != nullptr;
        RowIntermediates intermediates(settings_.CachePath + QLatin1Char('/') +
                                       QLatin1String(kIntermediateName));
        std::vector<std::string>& writtenPaths = intermediates.Listed();
        if (!OrmiloJpg(EncodedName(row_.HeicPath).constData(),
                       EncodedName(intermediates.BasePath()).constData(), writtenPaths, settings_.nQuality,
                       false, orientations_)) {
            Fail(kConversionFailure);
            return 0;
        }
        const int count = static_cast<int>(writtenPaths.size());
        for (int index = 0; index < count; ++index)
            ConvertFile(QFile::decodeName(writtenPaths[index].c_str()), index, count);
        return savedFiles_;
    }

    int SavedFiles() const { return savedFiles_; }

  private:
    // Opens the source, a regular file; its bytes are mapped, not copied, and read only for its EXIF data.
    // False when it cannot be read, and the row has failed with the system's reason.
    bool ReadSource() {
        const MappedFile source(EncodedName(row_.HeicPath).constData());
        if (!source.IsMapped()) {
            Fail(kPathNotFile, source.Error());
            return false;
        }
        if (settings_.bExif) exif_.reset(GetHeicExif(source.Bytes().data(), source.Bytes().size()));
        return true;
    }

    void ConvertFile(const QString& intermediate, int index, int count) {
        auto jpeg = std::make_unique<const MappedFile>(EncodedName(intermediate).constData());
        if (jpeg->Bytes().empty()) return Fail(kConversionFailure);
        const bool keepsIntermediate = KeepsIntermediate(index);
        QImage image;
        if (!keepsIntermediate) {
            image = UprightImage(jpeg->Bytes(), index);
            jpeg.reset();  // its pages are not needed beside the encoder's
            if (image.isNull()) return Fail(kConversionFailure);
        }
        if (callbacks_.imageReady) callbacks_.imageReady();
        const QString folder = settings_.SavePath.value_or(row_.OriginalFilePath);
        if (!createDirectory(folder)) return Fail(kFileNotThereTitle, errno);
        const std::optional<QString> outputPath =
            WriteNewFile(folder, OutputNames(folder, index, count),
                         keepsIntermediate ? WriteIntermediate(intermediate, jpeg->Bytes(), index)
                                           : WriteImage(intermediate, image, index));
        const int error = errno;
        jpeg.reset();
        QFile::remove(intermediate);
        if (!outputPath) return Fail(kSaveFileFailure, error);
        ++savedFiles_;
        if (callbacks_.done) callbacks_.done(*outputPath);
    }

    // The output name with the current stamp; a name written earlier in the run or found taken in the
    // folder waits for the next stamp.
    NameChooser OutputNames(const QString& folder, int index, int count) const {
        return [this, folder, index, count](const QSet<QString>& refused) {
            const auto taken = [&](const QString& path) {
                return refused.contains(path) || (callbacks_.outputTaken && callbacks_.outputTaken(path));
            };
            return FreshOutputFilePath(folder, row_.FileName, index, count, settings_.SaveSuff, taken);
        };
    }

    // A JPG output that is neither scaled nor turned is the intermediate JPEG itself: the engine wrote it
    // with the chosen quality and the colour profile, so decoding and encoding it again would only lose
    // detail.
    bool KeepsIntermediate(int index) const {
        return type_ == ImageType::Jpg && settings_.ImageZooming >= 1.0 &&
               (carriesExif_ || OrientationOf(index) == 1);
    }

    // The intermediate JPEG decoded, scaled when asked and turned upright when the output carries no EXIF
    // data; null on failure. It is decoded into the pixels that the next step takes without converting a
    // copy: the smooth scaling and Qt's BMP writer work on 32-bit pixels, the other writers on 24-bit RGB
    // rows. Unscaled, it is turned while it is decoded, so that no second image of the whole size is made.
    QImage UprightImage(std::span<const uint8_t> jpeg, int index) const {
        const bool scales = settings_.ImageZooming < 1.0;
        const bool wants32Bits = scales || type_ == ImageType::Bmp;
        const int orientation = carriesExif_ ? 1 : OrientationOf(index);
        QImage image = DecodeJpeg(QByteArrayView(jpeg.data(), static_cast<qsizetype>(jpeg.size())),
                                  wants32Bits ? QImage::Format_RGB32 : QImage::Format_RGB888,
                                  scales ? 1 : orientation);
        if (image.isNull() || !scales) return image;
        const QSizeF size(image.width() * settings_.ImageZooming, image.height() * settings_.ImageZooming);
        return OrientUpright(ZLImage::resizeImageForSize(image, size), orientation);
    }

    int OrientationOf(int index) const {
        return index < static_cast<int>(orientations_.size()) ? orientations_[index] : 1;
    }

    // The intermediate JPEG as the output: given the EXIF block on its way, or copied.
    FileFiller WriteIntermediate(const QString& intermediate, std::span<const uint8_t> jpeg, int index) const {
        if (carriesExif_)
            return [this, &intermediate, jpeg, index](PendingFile& output) {
                return AddExif(intermediate, JpegSize(jpeg), output, index);
            };
        return [jpeg](PendingFile& output) { return output.WriteAt(jpeg.data(), jpeg.size(), 0); };
    }

    // The image encoded straight into the output file; with EXIF data into the intermediate file instead,
    // from which the EXIF block is inserted on the way to the output.
    FileFiller WriteImage(const QString& intermediate, const QImage& image, int index) const {
        const auto encode = [this, &image](QIODevice& file) {
            return EncodeImage(image, type_, settings_.nQuality, file);
        };
        if (!carriesExif_) return fillThroughDevice(encode);
        return [this, &intermediate, &image, encode, index](PendingFile& output) {
            return WriteFileAtomically(intermediate, encode) &&
                   AddExif(intermediate, image.size(), output, index);
        };
    }

    // The EXIF data made to fit the image at jpeg, whose stored size is given, and written with it.
    bool AddExif(const QString& jpeg, const QSize& stored, PendingFile& output, int index) const {
        if (!stored.isValid()) return false;
        MatchOrientation(exif_.get(), OrientationOf(index));
        SetPixelDimensions(exif_.get(), static_cast<uint32_t>(stored.width()),
                           static_cast<uint32_t>(stored.height()));
        return WriteJpgWithExif(EncodedName(jpeg).constData(), exif_.get(), output.Stream());
    }

    // Reports the key, with the system's reason when there is one.
    void Fail(const char* key, int error = 0) const {
        if (!callbacks_.failed) return;
        callbacks_.failed(
            key, error != 0 ? QString::fromStdString(std::generic_category().message(error)) : QString());
    }

    const RowSource& row_;
    const ConversionSettings& settings_;
    const RowCallbacks& callbacks_;
    const ImageType type_;
    ExifDataPtr exif_;
    bool carriesExif_ = false;
    std::vector<int> orientations_;
    int savedFiles_ = 0;
};

}  // namespace

RowSource MakeRowSource(const QString& heicPath) {
    return {heicPath, SourceFileName(heicPath), SourceFolder(heicPath)};
}

int ConvertRow(const RowSource& row, const ConversionSettings& settings, const RowCallbacks& callbacks) {
    RowConversion conversion(row, settings, callbacks);
    try {
        return conversion.Run();
    } catch (const std::exception&) {
        // Running out of memory in the engine or an image library: the row fails, the run goes on.
        if (callbacks.failed) callbacks.failed(kConversionFailure, QString());
        return conversion.SavedFiles();
    }
}
