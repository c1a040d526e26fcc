/* C interface of the embedded fleet database, for host programs.
 *
 * A host opens a database folder, receives the handle of an open SQLite connection with the fleet schemas
 * attached and the server routines installed, hands that handle to the module (DBSync), and closes it with
 * fleetdb_close when it is done. */
#ifndef FLEETDB_H
#define FLEETDB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sqlite3 sqlite3;

#if defined(__GNUC__)
#define FLEETDB_API __attribute__((visibility("default")))
#else
#define FLEETDB_API
#endif

/* Opens the fleet database in folder `dir`. Returns 0 and sets *db on success; otherwise returns non-zero,
 * sets *db to NULL and writes a message into errbuf (when errbuf is not NULL and errlen > 0). */
FLEETDB_API int fleetdb_open(const char *dir, sqlite3 **db, char *errbuf, size_t errlen);

/* Closes a connection returned by fleetdb_open. NULL is ignored. */
FLEETDB_API void fleetdb_close(sqlite3 *db);

#ifdef __cplusplus
}
#endif

#endif
