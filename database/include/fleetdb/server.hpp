// The server routines and behaviour that the module relies on, installed on a connection.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace fleetdb {

// Registers the server functions and the accounting stand-in on `db`. Idempotent.
void installServer(sqlite3* db);
// Releases what installServer keeps for `db`; call before closing it.
void uninstallServer(sqlite3* db);

// The tables whose writes the accounting integration watches (every table the module writes, in TRIVO_FRO).
const std::vector<const char*>& accountedTables();

// The name under which a (schema- or package-qualified) server routine is registered in SQLite:
// "TRIVO_FRO.Kmhs_Vida_Pneu" -> "TRIVO_FRO__KMHS_VIDA_PNEU". Unqualified names map to themselves, upper-cased.
std::string routineSqlName(std::string_view qualifiedName);

// Registered names of Oracle built-ins that read server state.
inline constexpr const char* kSysdateFunction = "ORA_SYSDATE";
inline constexpr const char* kUidFunction = "ORA_UID";

// trivo.pkg_erro.mensagem_erro: a clear Portuguese message for a raw error text. Never fails.
std::string translateError(std::string_view raw);

} // namespace fleetdb
