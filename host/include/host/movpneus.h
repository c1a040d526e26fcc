/* The tire movement module's entry points, for host programs.
 *
 * Load the library, call DBSync with the handle of an open fleet-database connection (fleetdb_open) and the
 * host's NAME=VALUE parameter lines, call ex_movimentacao_pneu to open the tire movement screen (modally, or
 * not), and LibExit before unloading. All calls run on the host's user-interface thread. */
#ifndef MOVPNEUS_H
#define MOVPNEUS_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct fleetdb_db fleetdb_db;

void DBSync(int32_t ignored, fleetdb_db *handle, const char *params);
void ex_movimentacao_pneu(int32_t ignored, bool modal);
void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
