// Running the main window's conversion in tests: copies of fixtures as sources, the output folder chosen in
// the window, a run started by the button and waited for.
#pragma once

#include "RecordingAlerts.h"

#include "window/ViewController.h"

#include "common/RoadTestSupport.h"
#include "common/TestPaths.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace ormilo::test {

inline QString Fixture(const char* name) { return QString::fromStdString(FixturePath(name).string()); }

// Copies the fixture into folder under name, and returns the copy's path.
inline QString CopyFixture(const char* fixture, const QString& folder, const QString& name) {
    const QString copy = folder + QLatin1Char('/') + name;
    QFile::copy(Fixture(fixture), copy);
    return copy;
}

// Saves into folderText, as typed in the window.
inline void ChooseCustomFolder(ViewController& controller, const QString& folderText) {
    controller.findChild<QRadioButton*>(QStringLiteral("SaveCustomPath"))->click();
    controller.findChild<QLineEdit*>(QStringLiteral("ShowPath"))->setText(folderText);
}

// Sets the window up for a run of the fixtures into the folder typed as folderText, with the given wait
// before each row; returns the log of its alerts.
inline std::shared_ptr<AlertLog> PrepareRun(
    ViewController& controller, std::initializer_list<const char*> fixtures, const QString& folderText,
    std::chrono::milliseconds rowWait = std::chrono::milliseconds(0)) {
    controller.setRowWait(rowWait);
    auto alerts = RecordAlerts(controller);
    for (const char* fixture : fixtures) controller.AddHeicPath(Fixture(fixture));
    ChooseCustomFolder(controller, folderText);
    return alerts;
}

// Presses the convert button and waits until the run has ended and its thread has been joined.
inline bool RunToEnd(ViewController& controller) {
    QSignalSpy ended(&controller, &ViewController::RunEnded);
    controller.OrmiloBtEvent();
    return ended.wait(120000);
}

// The type ImageMagick reads in the file ("JPEG", "PNG", "BMP", "JP2", "TIFF").
inline QString IdentifiedType(const QString& path) {
    return QString::fromLatin1(
               RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), path})
                   .output)
        .trimmed();
}

// Every file below folder, hidden ones included, relative to it.
inline QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace ormilo::test
