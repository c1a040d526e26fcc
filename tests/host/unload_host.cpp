// A Qt host that opens the movement screen without waiting in it, releases and unloads the module while the
// screen is still open, and keeps running its own event loop: nothing of the unloaded library may be left for
// that loop to call. Exits 0 when the host survived.
#include "loaded_module.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/fleetdb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: unload_host LIBRARY\n");
        return 2;
    }
    QApplication app(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("movpneus-unload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    fleetdb::Database::create(dir, true);
    testing_host::LoadedModule module;
    if (!module.open(dir, argv[1])) return 1;
    fleetdb_db* handle = module.db;
    void* lib = module.lib;
    auto dbSync = module.dbSync;
    auto exMov = module.exMov;
    auto libExit = module.libExit;

    dbSync(0, handle, "USER NAME=ana\n");
    exMov(0, false);
    exMov(0, false);
    app.processEvents();
    int screens = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_Movimentacao_Pneus" && w->isVisible()) ++screens;
    if (screens != 2) {
        std::fprintf(stderr, "FAILED: two screens shown, found %d\n", screens);
        return 1;
    }
    libExit();
    if (dlclose(lib) != 0) {
        std::fprintf(stderr, "unload: %s\n", dlerror());
        return 1;
    }
    // The host goes on: events of every kind pass through its loop, keys included.
    QWidget own;
    own.show();
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, &own, [&own] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&own, &press);
    });
    keys.start(50);
    QTimer::singleShot(1000, &app, &QCoreApplication::quit);
    app.exec();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_Movimentacao_Pneus") {
            std::fprintf(stderr, "FAILED: a movement screen outlived the library\n");
            return 1;
        }
    fleetdb_close(handle);
    std::filesystem::remove_all(dir);
    std::puts("unload host: ok");
    return 0;
}
