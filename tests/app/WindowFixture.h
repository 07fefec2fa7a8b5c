#pragma once

#include "FolderWatcher.h"
#include "MainWindow.h"
#include "ShellFixture.h"

// The main window on a store, panel and folder watcher of the test's own.
struct WindowFixture : ShellFixture {
    FolderWatcher folders { intake };
    MainWindow window { store, intake, panel, folders };
};
