// The module's global objects and lifecycle behind the three entry points.
#pragma once

#include "host/datamodule.hpp"
#include "host/TF_Erro.hpp"

#include <framework/TF_PesquisaGlobal.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>

#include <QPointer>
#include <QStringList>

namespace host {

struct Module {
    framework::TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
    framework::TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
    framework::TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
    TF_Erro* F_Erro = nullptr;
    TDataModule_Library* DataModule_Library = nullptr;
    // The screen of the latest ex_movimentacao_pneu call.
    QPointer<movement::Tf_Movimentacao_Pneus> F_Movimentacao_Pneus;
    // Every screen still alive: a non-modal one lives until the library is unloaded.
    QList<QPointer<movement::Tf_Movimentacao_Pneus>> screens;
    // The module made the application object itself (a host written without Qt).
    bool ownApplication = false;
    bool loaded = false;
    bool released = false;
    // Creations and releases of the global objects, in order (for support and tests).
    QStringList lifecycle;
};

Module& module();

// The library's load-time work, done on its first use (a window needs an application object, which is made
// here when the host has none).
void ensureLoaded();

// What unloading the library and loading it again does to its state (an in-process test uses this between
// cases; the application object stays).
void resetModule();

// Removes every window and event filter of the module while the host's application object can still take
// them, so that nothing of the library is left for the host's event loop once the library's code is unmapped.
void releaseAtUnload();

// Whether the server clock differs from the local clock by more than three hours.
bool clockTooFarOff(const QDateTime& server, const QDateTime& localBefore, const QDateTime& localAfter);

// The 21 connection keys DBSync copies from the host, in order.
const QStringList& syncedKeys();

} // namespace host
