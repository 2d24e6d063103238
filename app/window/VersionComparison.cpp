#include "window/VersionComparison.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

#include "usage/ServerReply.h"

namespace {

QStringList Pieces(const QString& version) { return version.isNull() ? QStringList() : version.split('.'); }

int64_t PieceValue(const QString& piece) { return LeadingInteger(piece.toStdString()); }

}  // namespace

bool isVersionBiggerThanVersion(const QString& a, const QString& b) {
    const QStringList piecesA = Pieces(a);
    const QStringList piecesB = Pieces(b);
    const qsizetype shared = std::min(piecesA.size(), piecesB.size());
    for (qsizetype i = 0; i < shared; ++i) {
        const int64_t pieceA = PieceValue(piecesA[i]);
        const int64_t pieceB = PieceValue(piecesB[i]);
        if (pieceA != pieceB) return pieceA > pieceB;
    }
    // Each piece is within 64 bits and a text has far fewer than 2^63 pieces, so a 128-bit sum is exact.
    __int128 further = 0;
    for (qsizetype i = shared; i < piecesA.size(); ++i) further += PieceValue(piecesA[i]);
    return further > 0;
}
