#pragma once

#include "Intake.h"
#include "Store.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A store and an intake on a private folder under the home folder. open() empties the folder
// and makes both afresh, so each test starts from an empty shelf; close() ends them, the
// intake first.
struct IntakeFixture {
    explicit IntakeFixture(const QString& name)
        : home(QDir::homePath() + u'/' + name + QStringLiteral("-XXXXXX"))
    {
    }

    QTemporaryDir home;
    std::unique_ptr<Store> store;
    std::unique_ptr<Intake> intake;

    void open()
    {
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        store = std::make_unique<Store>(home.filePath(QStringLiteral("Dovrel.json")), home.filePath(QStringLiteral("Shelf items")));
        intake = std::make_unique<Intake>(*store);
    }

    void close()
    {
        intake.reset();
        store.reset();
    }
};
