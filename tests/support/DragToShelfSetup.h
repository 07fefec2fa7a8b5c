#pragma once

#include "RunningDovrel.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// What the tests of another program's drags onto the real program share: a file to drag,
// kept outside the temporary folder (whose files the shelf keeps copies of), the program
// started as a login starts it, and its panel seen from outside.
class DragToShelfSetup {
public:
    DragToShelfSetup();

    // Starts a new program with an empty shelf, ending the one before.
    bool start();
    void stop();
    // The file's line in `dovrel list` once it is on the shelf.
    QByteArray kept() const;

    static bool panelShown();
    // True when the panel stayed shown or hidden, as `shown` says, for `milliseconds`: the
    // way to see that something does not happen.
    static bool panelStays(bool shown, int milliseconds);

    QString file;

private:
    QTemporaryDir folder;
    std::unique_ptr<RunningDovrel> dovrel;
};
