#pragma once

#include "Intake.h"
#include "MailRecorder.h"
#include "ShelfPanel.h"
#include "Store.h"

#include <QTemporaryDir>

// A store in a temporary folder, an intake on it and a panel that shows it.
struct ShellFixture {
    QTemporaryDir root;
    Store store { root.filePath(QStringLiteral("Dovrel.json")), root.filePath(QStringLiteral("Shelf items")) };
    Intake intake { store };
    ShelfPanel panel;
    MailRecorder mail;

    ShellFixture() { panel.setStore(store); }
};
