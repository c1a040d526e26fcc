#include "host/module.hpp"

#include "host/movpneus.h"
#include <operations/routines.hpp>

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>

#include <engine/format.hpp>
#include <engine/fleet.hpp>
#include <fleetdb/handle.hpp>

#include <stdexcept>

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace host {

Module& module() {
    // Never destroyed: the library's unload step still reads it after the process's static objects are gone.
    static Module* m = new Module;
    return *m;
}

const QStringList& syncedKeys() {
    static const QStringList keys{"SERVER NAME",     "USER NAME",      "PASSWORD",          "NET PROTOCOL",
                                  "OPEN MODE",       "SCHEMA CACHE SIZE", "LANGDRIVER",     "SQLQRYMODE",
                                  "SQLPASSTHRU MODE", "SCHEMA CACHE TIME", "MAX ROWS",       "BATCH COUNT",
                                  "ENABLE SCHEMA CACHE", "SCHEMA CACHE DIR", "ENABLE BCD",  "ENABLE INTEGERS",
                                  "LIST SYNONYMS",   "ROWSET SIZE",    "BLOBS TO CACHE",    "BLOB SIZE",
                                  "OBJECT MODE"};
    return keys;
}

void ensureLoaded() {
    Module& m = module();
    if (m.loaded) return;
    if (!qApp) {
        // A host written without Qt: the module makes the application object its windows need. Without any
        // display the toolkit would end the host's process; the call fails instead.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            throw std::runtime_error("não há tela disponível para as janelas do módulo (DISPLAY não definido)");
        static int argc = 1;
        static char name[] = "movpneus";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        m.ownApplication = true;
    }
    m.F_PesquisaGlobal = new framework::TF_PesquisaGlobal;
    framework::registerPesquisaGlobal(m.F_PesquisaGlobal);
    m.lifecycle << "create F_PesquisaGlobal";
    m.F_PesquisaGlobal2 = new framework::TF_PesquisaGlobal2;
    m.lifecycle << "create F_PesquisaGlobal2";
    m.F_PesquisaGlobal5 = new framework::TF_PesquisaGlobal5;
    m.lifecycle << "create F_PesquisaGlobal5";
    m.F_Erro = new TF_Erro;
    m.lifecycle << "create F_Erro";
    m.DataModule_Library = new TDataModule_Library;
    m.lifecycle << "create DataModule_Library";
    engine::setShortDateFormat("dd/mm/yyyy");
    m.loaded = true;
}

void resetModule() {
    Module& m = module();
    if (m.loaded && !m.released) LibExit();
    for (const auto& screen : m.screens) delete screen.data();
    m = Module{};
}

void releaseAtUnload() {
    Module& m = module();
    // Only while the host's own application object lives, on its thread: at the process's exit it is gone
    // already, and an application object the module made itself goes with the toolkit it belongs to.
    if (!qApp || m.ownApplication || QThread::currentThread() != qApp->thread()) return;
    for (const auto& screen : m.screens) delete screen.data(); // its Enter filter on the application goes with it
    m.screens.clear();
    if (m.loaded && !m.released) LibExit();
}

bool clockTooFarOff(const QDateTime& server, const QDateTime& localBefore, const QDateTime& localAfter) {
    // The server's clock has whole seconds; the local readings taken around the query are cut to whole seconds
    // too, and the one that favours the server is used, so that the time the query took never counts.
    constexpr qint64 limit = 10800; // 0.125 day
    const qint64 s = server.toSecsSinceEpoch();
    const qint64 before = localBefore.toSecsSinceEpoch();
    const qint64 after = localAfter.toSecsSinceEpoch();
    return s - limit > after || s + limit < before;
}

} // namespace host

using host::module;

namespace {
// Nothing may escape into a host that cannot catch C++ exceptions: an error goes to the error window when
// one is installed, else to the standard error stream.
template <typename F> void entryPoint(const char* name, F&& body) {
    if (module().released) {
        std::fprintf(stderr, "movpneus: %s called after LibExit; the module must be loaded again\n", name);
        return;
    }
    try {
        body();
    } catch (const std::exception& e) {
        if (module().F_Erro) framework::handleError(nullptr, QString::fromUtf8(e.what()));
        else std::fprintf(stderr, "movpneus: %s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "movpneus: %s failed\n", name);
    }
}
} // namespace

extern "C" void DBSync(int32_t, fleetdb_db* handle, const char* params) {
    entryPoint("DBSync", [&] {
        host::ensureLoaded();
        host::Module& m = module();
        host::TF_Erro* erro = m.F_Erro;
        framework::setApplicationHandler([erro](QObject* sender, const QString& message) { erro->Translate(sender, message); });
        engine::Connection& db = m.DataModule_Library->Database1;
        db.closeDataSets();
        db.close();
        // The host's NAME=VALUE lines.
        QStringList lines = QString::fromUtf8(params ? params : "").split('\n');
        auto hostValue = [&](const QString& key) -> QString {
            for (QString line : lines) {
                line.remove('\r');
                if (line.section('=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) return line.section('=', 1);
            }
            return {};
        };
        for (const QString& key : host::syncedKeys()) {
            const QString value = hostValue(key);
            if (value.isEmpty()) db.removeParam(key);
            else db.setParam(key, value);
        }
        if (!handle || !handle->session) throw std::invalid_argument("DBSync: no open fleet database was given");
        engine::attach(db, *handle->session);
        bool ok = false;
        const int language = hostValue("LANGUAGE").trimmed().toInt(&ok);
        m.DataModule_Library->siLangDispatcher_Main.setActiveLanguage(ok ? language : 1);
    });
}

extern "C" void ex_movimentacao_pneu(int32_t, bool modal) {
    entryPoint("ex_movimentacao_pneu", [&] {
        host::ensureLoaded();
        host::Module& m = module();
        auto* screen = new movement::Tf_Movimentacao_Pneus;
        m.F_Movimentacao_Pneus = screen;
        m.screens.removeAll(nullptr);
        m.screens << screen;
        if (!modal) {
            screen->show();
            return;
        }
        std::unique_ptr<movement::Tf_Movimentacao_Pneus> owned(screen);
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime server = operations::DataServidor();
        const QDateTime after = QDateTime::currentDateTime();
        if (host::clockTooFarOff(server, before, after)) {
            framework::DialogService::instance().messageDialog("Data/hora do servidor é muito diferente do computador local.",
                                                               framework::MessageKind::Warning, {framework::mrOk});
            return;
        }
        framework::DialogService::instance().showModal(*screen);
    });
}

extern "C" void LibExit(void) {
    entryPoint("LibExit", [] {
        host::Module& m = module();
        if (!m.loaded) {
            m.released = true;
            return;
        }
        framework::setApplicationHandler({});
        auto release = [&m](auto*& object, const char* name) {
            delete object;
            object = nullptr;
            m.lifecycle << QString("free ") + name;
        };
        release(m.F_PesquisaGlobal, "F_PesquisaGlobal");
        release(m.F_PesquisaGlobal2, "F_PesquisaGlobal2");
        release(m.F_PesquisaGlobal5, "F_PesquisaGlobal5");
        release(m.F_Erro, "F_Erro");
        // The host's connection stays open: only the module's use of it ends.
        m.DataModule_Library->Database1.closeDataSets();
        release(m.DataModule_Library, "DataModule_Library");
        m.released = true;
    });
}

namespace {
// Unloading the library (dlclose) runs this before its code goes away; at the process's exit it finds no
// application object and does nothing.
__attribute__((destructor)) void unloadLibrary() {
    try {
        host::releaseAtUnload();
    } catch (...) {
    }
}
} // namespace
