// frota: the demo host. It opens the fleet database, loads the tire movement module by its file name, as a
// real host does, binds it to the connection and opens the movement screen.
#include "fleetdb/database.hpp"
#include "fleetdb/fleetdb.h"
#include "fleetdb/session.hpp"
#include "fleetdb/tools.hpp"
#include "open_failure.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Printed after every usage error and for --help; the default database path and the library name
// given here match the code below.
const char* kUsage = "usage: frota [--db DIR|URI] [--language N] [--non-modal] [--lib PATH]\n"
                     "  --db DIR|URI   the fleet database: a folder, or a PostgreSQL server's\n"
                     "                 postgresql://user@host:port/dbname (libpq's PG* variables and\n"
                     "                 ~/.pgpass apply); default: a demo fleet in the user's data folder,\n"
                     "                 created on first run\n"
                     "  --language N   1 Portuguese, 2 Spanish, 3 English\n"
                     "  --non-modal    open the screen without waiting in it; frota ends when it is closed\n"
                     "  --lib PATH     the module library (default: libmovpneus.so beside frota)\n";

using DBSyncFn = void (*)(int32_t, fleetdb_db*, const char*);
using ExMovFn = void (*)(int32_t, bool);
using LibExitFn = void (*)();

// What the host tells the module its server is: a URI without its user, password and options.
std::string serverName(const QString& db) {
    // A folder is passed as it stands; only a server URI is reduced.
    if (!fleetdb::isServerName(db.toStdString())) return db.toStdString();
    QString rest = db.section("://", 1);
    const int end = static_cast<int>(rest.indexOf(QRegularExpression("[/?]")));
    QString authority = end < 0 ? rest : rest.left(end);
    QString path = end < 0 ? QString() : rest.mid(end).section('?', 0, 0);
    if (authority.contains('@')) authority = authority.section('@', -1);
    return (db.section("://", 0, 0) + "://" + authority + path).toStdString();
}

// Exit status 1 for a failure after the arguments were accepted; bad arguments return 2.
int fail(const std::string& message) {
    std::fprintf(stderr, "frota: %s\n", message.c_str());
    return 1;
}

// A fleet that cannot be opened is said in a dialog, not only on stderr: frota is started from a desktop as often
// as from a terminal. The technical text is the dialog's details.
int failOpening(const QString& name, const std::string& raw, bool creating) {
    // Both texts come from openFailure with the address and its secrets already taken out, so
    // stderr and the dialog show neither.
    const frota::OpenFailure failure = frota::openFailure(name.toStdString(), raw, creating);
    std::fprintf(stderr, "frota: %s\n", failure.technical.c_str());
    QMessageBox box(QMessageBox::Critical, "Abrir a frota", QString::fromStdString(failure.message), QMessageBox::Ok);
    box.setObjectName("FalhaAbrirFrota");
    box.setDetailedText(QString::fromStdString(failure.technical));
    // Modal: frota ends only once the user has closed the dialog.
    box.exec();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The module's screens were drawn for the classic Windows look its users know (raised panels, 3D titles);
    // its flat fills also paint in a fraction of the time of the gradients of Qt's default style.
    // QT_STYLE_OVERRIDE still picks another.
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) QApplication::setStyle("Windows");
    // The application name shapes AppDataLocation, where the demo fleet is created.
    QCoreApplication::setApplicationName("frota");
    QApplication::setApplicationDisplayName("Frota");

    QString dbDir, libPath = QCoreApplication::applicationDirPath() + "/libmovpneus.so";
    QString language = "1";
    // Modal by default: exMov returns only when the screen is closed.
    bool modal = true;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and advances i past it; with none left,
        // prints usage and exits with status 2.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "frota: %s needs a value\n%s", qPrintable(a), kUsage);
                std::exit(2);
            }
            return args[++i];
        };
        if (a == "--db") dbDir = value();
        else if (a == "--language") language = value();
        else if (a == "--lib") libPath = value();
        else if (a == "--non-modal") modal = false;
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "frota: unknown option %s\n%s", qPrintable(a), kUsage);
            return 2;
        }
    }

    // No --db: a demo fleet in the user's data folder is used, and seeded only when that folder
    // holds no fleet yet.
    if (dbDir.isEmpty()) {
        dbDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/demo";
        if (fleetdb::notAFleetDatabase(dbDir.toStdString())) {
            std::fprintf(stderr, "frota: creating the demo fleet in %s\n", qPrintable(dbDir));
            try {
                // Only the parent is created; seedDatabase is given the demo folder itself.
                QDir().mkpath(QFileInfo(dbDir).absolutePath());
                fleetdb::SeedOptions o;
                o.equipment = 1000;
                o.tires = 10000;
                // "\r\033[K" goes back to the start of the line and clears it, so each stage
                // overwrites the last on one terminal line; "done" ends the line.
                o.progress = [](const std::string& stage, double done) {
                    std::fprintf(stderr, "\r\033[Kfrota: demo fleet: %s %d%%", stage.c_str(), static_cast<int>(done * 100));
                    if (stage == "done") std::fputc('\n', stderr);
                };
                fleetdb::seedDatabase(dbDir.toStdString(), o);
            } catch (const std::exception& e) {
                // Ends the half-written progress line before the error is printed.
                std::fputc('\n', stderr);
                // creating is true, so the message says the demo fleet could not be created.
                return failOpening(dbDir, e.what(), true);
            }
        }
    }

    fleetdb_db* db = nullptr;
    char error[512];
    // Errors come back as text in a 512-byte buffer, which is passed to failOpening.
    if (fleetdb_open(dbDir.toUtf8().constData(), &db, error, sizeof error) != 0) return failOpening(dbDir, error, false);

    // RTLD_NOW resolves every symbol at load, so a library missing a dependency fails here and not
    // in mid-use; RTLD_LOCAL keeps its symbols out of later lookups.
    void* lib = dlopen(libPath.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fleetdb_close(db);
        // The fleet opened above is closed before leaving, since this error path returns before
        // the cleanup at the end.
        return fail(std::string("cannot load the module library: ") + dlerror());
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto exMov = reinterpret_cast<ExMovFn>(dlsym(lib, "ex_movimentacao_pneu"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    // All three entry points are needed; with any missing, nothing is called and both the library
    // and the fleet are closed.
    if (!dbSync || !exMov || !libExit) {
        dlclose(lib);
        fleetdb_close(db);
        return fail("the module library lacks its entry points");
    }

    // The server name reaches the module without credentials; the module's language comes from
    // --language.
    const std::string params = "SERVER NAME=" + serverName(dbDir) +
                               "\nUSER NAME=frota\nPASSWORD=\nNET PROTOCOL=LOCAL\nOPEN MODE=READ/WRITE\n"
                               "SCHEMA CACHE SIZE=8\nLANGDRIVER=BLLT1PT0\nSQLQRYMODE=SERVER\n"
                               "SQLPASSTHRU MODE=SHARED AUTOCOMMIT\nSCHEMA CACHE TIME=-1\nMAX ROWS=-1\n"
                               "BATCH COUNT=200\nENABLE SCHEMA CACHE=FALSE\nSCHEMA CACHE DIR=\nENABLE BCD=FALSE\n"
                               "ENABLE INTEGERS=FALSE\nLIST SYNONYMS=NONE\nROWSET SIZE=20\nBLOBS TO CACHE=6144\n"
                               "BLOB SIZE=4096\nOBJECT MODE=TRUE\nLANGUAGE=" + language.toStdString() + "\n";
    // The module is bound to the open connection before its screen is opened.
    dbSync(0, db, params.c_str());
    exMov(0, modal);
    if (!modal) {
        QApplication::setQuitOnLastWindowClosed(true);
        // Non-modal: the event loop runs here until the module's last window closes.
        app.exec();
    }
    // The module is shut down while the connection it was given is still open.
    libExit();
    fleetdb_close(db);
    return 0;
}
