// The JP2 file form around a JPEG 2000 codestream: signature, file type, header (image header and colour
// specification) and the codestream box. Written here because OpenJPEG 2.5.0 cannot put an ICC profile in the
// colour box of the files it writes.
#pragma once

#include <QByteArray>

struct Jp2Header {
    quint32 width = 0;
    quint32 height = 0;
    quint16 components = 3;  // 3: RGB, 1: grey; 8 bits each, unsigned
    QByteArray iccProfile;   // empty: the enumerated sRGB or grey colour space
};

// The complete JP2 file for the codestream.
QByteArray Jp2File(const Jp2Header& header, const QByteArray& codestream);
