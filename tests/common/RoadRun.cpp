/*
 * Converts one path synchronously and gathers the callbacks' reports into a RowOutcome. The
 * callbacks hold references to the local outcome, so they must not be called after ConvertRow
 * returns.
 */
#include "common/RoadRun.h"

namespace ormilo::test {

RowOutcome ConvertPath(const QString& heicPath, const ConversionSettings& settings) {
    RowOutcome outcome;
    RowCallbacks callbacks;
    callbacks.done = [&](const QString& path) { outcome.outputs << path; };
    callbacks.failed = [&](const char* key, const QString& reason) {
        outcome.failures << QString::fromLatin1(key);
        outcome.reasons << reason;
    };
    callbacks.imageReady = [&] { ++outcome.readyImages; };
    outcome.saved = ConvertRow(MakeRowSource(heicPath), settings, callbacks);
    return outcome;
}

}  // namespace ormilo::test
