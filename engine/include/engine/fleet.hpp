// The engine on a fleet database of either kind: how a host that opened a fleet session (fleetdb_open) hands it
// to the engine. Windows never include this header; they reach the database through datasets only.
#pragma once

namespace fleetdb {
class Session;
}

namespace engine {

class Connection;

// Takes over a host's open fleet session; the host keeps owning it. Closes what was open first.
void attach(Connection& connection, fleetdb::Session& session);

} // namespace engine
