// The engine on the embedded fleet database: how a host or tool that holds an open connection of it hands that
// connection to the engine. Windows never include this header; they reach the database through datasets only.
#pragma once

#include <sqlite3.h>

namespace engine {

class Connection;

// Takes over a host's open connection; the host keeps owning it. Closes what was open first.
void attach(Connection& connection, sqlite3* handle);
// The open handle; throws EngineError when the connection is closed or is not on the embedded database.
sqlite3* nativeHandle(const Connection& connection);

} // namespace engine
