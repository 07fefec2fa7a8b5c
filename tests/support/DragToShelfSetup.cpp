/*
 * Writes the file to drag into a fresh folder under the home folder, then starts and ends the
 * program around it and watches its panel by polling.
 */
#include "DragToShelfSetup.h"

#include <QDir>
#include <QFile>
#include <QTest>

DragToShelfSetup::DragToShelfSetup()
    : folder(QDir::home().filePath(QStringLiteral("Documents-XXXXXX")))
{
    file = folder.filePath(QStringLiteral("report.txt"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write("a file to drag\n");
}

bool DragToShelfSetup::start()
{
    // The assignment destroys the previous object, if there is one, before the new program is
    // started.
    dovrel = std::make_unique<RunningDovrel>();
    return dovrel->start({ QStringLiteral("--background") });
}

void DragToShelfSetup::stop()
{
    dovrel.reset();
}

QByteArray DragToShelfSetup::kept() const
{
    return "file\treport.txt\t" + file.toUtf8() + "\n";
}

bool DragToShelfSetup::panelShown()
{
    return RunningDovrel::panel().has_value();
}

bool DragToShelfSetup::panelStays(bool shown, int milliseconds)
{
    // The wait ends early at the first change, which means failure here, so the result is negated;
    // success takes the full time.
    return !QTest::qWaitFor([&] { return panelShown() != shown; }, milliseconds);
}
