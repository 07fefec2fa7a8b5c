/*
 * Runs the built `dovrel` binary to its end and collects its exit code and output; a failed start,
 * a timeout or a crash returns the default call, without partial output.
 */
#include "DovrelCall.h"

#include <QProcess>

DovrelCall DovrelCall::run(const QStringList& arguments, const QString& folder, const QByteArray& input, int waitMilliseconds)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TEST_BINARY_DIR "/src/app/dovrel"), arguments);
    process.write(input);
    // Ends the input, so a program reading until end of file does not wait for more.
    process.closeWriteChannel();
    DovrelCall call;
    if (!process.waitForFinished(waitMilliseconds) || process.exitStatus() != QProcess::NormalExit)
        return call;
    call.exitCode = process.exitCode();
    call.out = process.readAllStandardOutput();
    call.err = process.readAllStandardError();
    return call;
}
