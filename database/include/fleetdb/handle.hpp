// What the C interface's handle is, for the C++ side that receives one (the module's DBSync) or makes one.
#pragma once

#include "fleetdb/fleetdb.h"
#include "fleetdb/session.hpp"

#include <memory>

struct fleetdb_db {
    std::unique_ptr<fleetdb::Session> session;
};
