#include "platform/Jp2Boxes.h"

#include <QtEndian>

namespace {

constexpr quint32 kEnumeratedSrgb = 16;
constexpr quint32 kEnumeratedGrey = 17;

void AppendUint32(QByteArray& bytes, quint32 value) {
    char big[4];
    qToBigEndian(value, big);
    bytes.append(big, 4);
}

void AppendUint16(QByteArray& bytes, quint16 value) {
    char big[2];
    qToBigEndian(value, big);
    bytes.append(big, 2);
}

QByteArray Box(const char (&type)[5], const QByteArray& content) {
    QByteArray box;
    AppendUint32(box, static_cast<quint32>(8 + content.size()));
    box.append(type, 4);
    box.append(content);
    return box;
}

QByteArray FileType() {
    QByteArray content("jp2 ", 4);
    AppendUint32(content, 0);  // minor version
    content.append("jp2 ", 4);
    return Box("ftyp", content);
}

QByteArray ImageHeader(const Jp2Header& header) {
    QByteArray content;
    AppendUint32(content, header.height);
    AppendUint32(content, header.width);
    AppendUint16(content, header.components);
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
        AppendUint32(content, header.components == 1 ? kEnumeratedGrey : kEnumeratedSrgb);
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
    AppendUint32(file, static_cast<quint32>(8 + codestream.size()));
    file.append("jp2c", 4);
    file.append(codestream);
    return file;
}
