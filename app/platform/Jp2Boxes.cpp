#include "platform/Jp2Boxes.h"

#include "base/ByteOrder.h"

namespace {

constexpr quint32 kEnumeratedSrgb = 16;
constexpr quint32 kEnumeratedGrey = 17;

// The big-endian byteCount bytes of value.
void AppendUInt(QByteArray& bytes, quint64 value, size_t byteCount) {
    uint8_t number[8];
    StoreUInt(number, value, byteCount, ByteOrder::Big);
    bytes.append(reinterpret_cast<const char*>(number), static_cast<qsizetype>(byteCount));
}

QByteArray Box(const char (&type)[5], const QByteArray& content) {
    QByteArray box;
    AppendUInt(box, static_cast<quint32>(8 + content.size()), 4);
    box.append(type, 4);
    box.append(content);
    return box;
}

QByteArray FileType() {
    QByteArray content("jp2 ", 4);
    AppendUInt(content, 0, 4);  // minor version
    content.append("jp2 ", 4);
    return Box("ftyp", content);
}

QByteArray ImageHeader(const Jp2Header& header) {
    QByteArray content;
    AppendUInt(content, header.height, 4);
    AppendUInt(content, header.width, 4);
    AppendUInt(content, header.components, 2);
    content.append(char(7));  // bits per component minus one, unsigned
    content.append(char(7));  // compression type: JPEG 2000
    content.append(char(0));  // colour space known
    content.append(char(0));  // no intellectual property box
    return Box("ihdr", content);
}

// Method 2 (restricted ICC profile) when there is a profile, else method 1 with the enumerated space.
QByteArray ColourSpecification(const Jp2Header& header) {
    QByteArray content;
    content.append(char(header.iccProfile.isEmpty() ? 1 : 2));
    content.append(char(0));  // precedence
    content.append(char(0));  // approximation
    if (header.iccProfile.isEmpty())
        AppendUInt(content, header.components == 1 ? kEnumeratedGrey : kEnumeratedSrgb, 4);
    else
        content.append(header.iccProfile);
    return Box("colr", content);
}

}  // namespace

QByteArray Jp2File(const Jp2Header& header, const QByteArray& codestream) {
    QByteArray file = Box("jP  ", QByteArray("\r\n\x87\n", 4));
    file.append(FileType());
    file.append(Box("jp2h", ImageHeader(header) + ColourSpecification(header)));
    file.reserve(file.size() + 8 + codestream.size());
    AppendUInt(file, static_cast<quint32>(8 + codestream.size()), 4);
    file.append("jp2c", 4);
    file.append(codestream);
    return file;
}
