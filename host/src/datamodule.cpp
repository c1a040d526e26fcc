/*
 * Builds the library's data module: a named object that owns the database connection and loads it,
 * at construction, with the fixed parameter list from initialParams.
 */
#include "host/datamodule.hpp"

namespace host {

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent) {
    setObjectName("DataModule_Library");
    Database1.setObjectName("Database1");
    // The 21 NAME=VALUE lines are set once here, in the order initialParams gives them; nothing in
    // this constructor opens the connection.
    Database1.setParams(initialParams());
}

QStringList TDataModule_Library::initialParams() {
    // Server, user and password are placeholders: the host's parameters replace them before any use.
    return {"SERVER NAME=FROTA",
            "NET PROTOCOL=TNS",
            "OPEN MODE=READ/WRITE",
            "SCHEMA CACHE SIZE=8",
            "LANGDRIVER=BLLT1PT0",
            "SQLQRYMODE=SERVER",
            "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
            "SCHEMA CACHE TIME=-1",
            "MAX ROWS=-1",
            "BATCH COUNT=200",
            "ENABLE SCHEMA CACHE=FALSE",
            "SCHEMA CACHE DIR=",
            "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE",
            "LIST SYNONYMS=NONE",
            "ROWSET SIZE=20",
            "BLOBS TO CACHE=6144",
            "BLOB SIZE=4096",
            "USER NAME=FROTA",
            "PASSWORD=",
            "DEFAULT COMPANY=1"};
}

} // namespace host
