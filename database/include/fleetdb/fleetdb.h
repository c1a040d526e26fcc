/* C interface of the fleet database, for host programs.
 *
 * A host opens a fleet by its name (a database folder, or a PostgreSQL connection URI), receives the handle of
 * an open connection with the server behaviour in place, hands that handle to the module (DBSync), and closes it
 * with fleetdb_close when it is done. */
#ifndef FLEETDB_H
#define FLEETDB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sqlite3 sqlite3;
/* An open fleet, on the embedded database or on a server. */
typedef struct fleetdb_db fleetdb_db;

#if defined(__GNUC__)
#define FLEETDB_API __attribute__((visibility("default")))
#else
#define FLEETDB_API
#endif

/* Opens the fleet named `name`: a database folder, or a URI "postgresql://user@host:port/dbname" (libpq's
 * environment variables and password file apply; the name is never repeated in a message). Returns 0 and sets
 * *db on success; otherwise returns non-zero, sets *db to NULL and writes a message into errbuf (when errbuf is
 * not NULL and errlen > 0). */
FLEETDB_API int fleetdb_open(const char *name, fleetdb_db **db, char *errbuf, size_t errlen);

/* Closes a fleet returned by fleetdb_open. NULL is ignored. */
FLEETDB_API void fleetdb_close(fleetdb_db *db);

/* The SQLite connection of a fleet on the embedded database, for a host that also reads it itself; NULL for a
 * fleet on a server. It stays the handle's: never close it. */
FLEETDB_API sqlite3 *fleetdb_sqlite(fleetdb_db *db);

#ifdef __cplusplus
}
#endif

#endif
