#include "fleetdb/database.hpp"

#include "fleetdb/schema.hpp"
#include "fleetdb/server.hpp"
#include "fleetdb/sqlite.hpp"
#include "internal.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <mutex>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace fleetdb {
namespace {

constexpr const char* kSchemaVersionValue = "1";

std::string uriEscape(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

fs::path schemaFile(const fs::path& dir, const std::string& schema) { return dir / (schema + ".db"); }

void configure(sqlite3* db, int busyTimeoutMs) {
    sqlite3_busy_timeout(db, busyTimeoutMs);
    exec(db, "PRAGMA foreign_keys = OFF; PRAGMA temp_store = MEMORY;");
    for (const auto& s : schemaNames()) {
        exec(db, "PRAGMA " + s + ".synchronous = NORMAL; PRAGMA " + s + ".cache_size = -65536; PRAGMA " + s +
                     ".mmap_size = 268435456;");
    }
}

} // namespace

namespace {

// Every program that has a fleet open holds a shared lock on the fleet's lock file; replacing the fleet takes it
// exclusively. Locks on a file of their own, since SQLite's locks on the schema files are its own business.
constexpr int kFleetBusy = -2;

constexpr const char* kLockFile = ".fleet.lock";

int lockFleet(const fs::path& dir, int how) {
    const int fd = ::open((dir / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1; // a fleet nobody may write to cannot be replaced either
    if (::flock(fd, how | LOCK_NB) != 0) {
        ::close(fd);
        return kFleetBusy;
    }
    return fd;
}

std::mutex& locksMutex() {
    static std::mutex m;
    return m;
}
std::map<sqlite3*, int>& openLocks() {
    static std::map<sqlite3*, int> locks;
    return locks;
}

} // namespace

namespace detail {

namespace {

fs::path absoluteFolder(const fs::path& dir) {
    fs::path abs = fs::absolute(dir).lexically_normal();
    if (abs.filename().empty()) abs = abs.parent_path();
    return abs;
}

// A staging folder's name ends in a word no one names a folder by, then its builder's process; inside it, a
// file of that name holds the process again. Only a folder with both is ever taken for a leftover build.
constexpr const char* kStagingWord = "fleetdb-staging";
constexpr const char* kStagingMark = ".fleetdb-staging";

std::string stagingPrefix(const fs::path& dir) { return "." + absoluteFolder(dir).filename().string() + "." + kStagingWord + "-"; }

void writeMark(const fs::path& folder, const std::string& pid) {
    const int fd = ::open((folder / kStagingMark).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const std::string text = pid + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// The process a folder's mark names, when the folder is a real folder (no link) holding a mark that is a plain file.
std::optional<std::string> markedBy(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return std::nullopt;
    const fs::path mark = folder / kStagingMark;
    if (!fs::is_regular_file(fs::symlink_status(mark, ec)) || fs::file_size(mark, ec) > 32) return std::nullopt;
    const int fd = ::open(mark.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    char buf[33] = {};
    const ssize_t n = ::read(fd, buf, 32);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    std::string text(buf, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A fleet is its owner's alone until shared on purpose: SQLite makes its files as the umask allows, and the
// write-ahead log and shared-memory files it adds later take the mode of their database file.
void ownerOnly(const fs::path& folder) {
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (fs::is_regular_file(fs::symlink_status(entry.path(), ec)))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

} // namespace

fs::path siblingPath(const fs::path& dir, const char* tag) {
    const fs::path abs = absoluteFolder(dir);
    return abs.parent_path() / (stagingPrefix(abs) + tag + "-" + std::to_string(::getpid()));
}

void makeStaging(const fs::path& staging) {
    fs::create_directories(staging.parent_path());
    if (::mkdir(staging.c_str(), 0700) != 0)
        throw DatabaseError("cannot create " + staging.string() + ": " + std::strerror(errno));
    writeMark(staging, std::to_string(::getpid()));
    const int lock = ::open((staging / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) ::close(lock);
}

void createTables(sqlite3* db) {
    Transaction tx(db);
    for (const auto& s : schemaNames()) exec(db, tableDdl(s));
    exec(db, "INSERT INTO TRIVO.PARAMETRO_SERVIDOR (NOME, VALOR) VALUES ('" + std::string(setting::kSchemaVersion) +
                 "', '" + kSchemaVersionValue + "'), ('" + kLifeFiguresSetting + "', '1')");
    tx.commit();
}

void createIndexesAndTriggers(sqlite3* db) {
    Transaction tx(db);
    for (const auto& s : schemaNames()) {
        exec(db, indexDdl(s));
        exec(db, triggerDdl(s));
    }
    tx.commit();
}

void replaceFolder(const fs::path& staging, const fs::path& dir) {
    std::error_code ec;
    ownerOnly(staging);
    if (fs::exists(dir, ec)) {
        // Nobody may have the fleet open while it is replaced: their next write would go to the removed files.
        const int lock = lockFleet(dir, LOCK_EX);
        if (lock == kFleetBusy)
            throw DatabaseError("the fleet in " + dir.string() +
                                " is open in another program; close it there before replacing the fleet");
        // The two folders trade places in one step, then the old fleet (now at the staging path) goes.
        const int rc = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE);
        const int error = errno;
        if (lock >= 0) ::close(lock);
        if (rc != 0) throw DatabaseError("cannot put the new fleet in place of " + dir.string() + ": " + std::strerror(error));
        // The old fleet, now at the staging path, is marked as a leftover first, so that a kill before it is
        // gone leaves something the next build clears.
        writeMark(staging, std::to_string(::getpid()));
        fs::remove(dir / kStagingMark, ec);
        fs::remove_all(staging, ec);
    } else {
        fs::path parent = fs::absolute(dir).parent_path();
        fs::create_directories(parent);
        fs::rename(staging, dir);
        fs::remove(dir / kStagingMark, ec);
    }
}

} // namespace detail

namespace {

// The tables whose definitions still carry a date check of fleets made before, with their definitions.
std::vector<std::tuple<const Table*, std::string>> olderDateTables(sqlite3* db) {
    std::vector<std::tuple<const Table*, std::string>> out;
    for (const auto& t : tables()) {
        const auto checks = olderDateChecks(t);
        if (checks.empty()) continue;
        Statement q(db, "SELECT sql FROM " + t.schema + ".sqlite_schema WHERE type = 'table' AND name = ?");
        q.bind(1, t.name);
        if (!q.step()) continue;
        const std::string sql = q.text(0);
        for (const auto& [older, current] : checks)
            if (sql.find(older) != std::string::npos) {
                out.emplace_back(&t, sql);
                break;
            }
    }
    return out;
}

// A fleet made while its date checks let a day the calendar does not have through (2024-13-01, 2024-02-00) gets
// the stricter checks: only the checks' text changes in the tables' definitions, which SQLite documents as safe
// for a change that leaves the stored rows as they are. Rows stored before stay; a write that gives an impossible
// day is refused from now on.
void tightenDateChecks(sqlite3* db) {
    if (olderDateTables(db).empty()) return;
    Transaction tx(db);
    const auto older = olderDateTables(db); // again, under the write lock: another program may have done it
    if (older.empty()) return;
    exec(db, "PRAGMA writable_schema = ON");
    try {
        std::set<std::string> schemas;
        for (const auto& [table, definition] : older) {
            std::string sql = definition;
            for (const auto& [before, current] : olderDateChecks(*table))
                for (size_t at = sql.find(before); at != std::string::npos; at = sql.find(before, at + current.size()))
                    sql.replace(at, before.size(), current);
            Statement u(db, "UPDATE " + table->schema + ".sqlite_schema SET sql = ? WHERE type = 'table' AND name = ?");
            u.bind(1, sql).bind(2, table->name).run();
            schemas.insert(table->schema);
        }
        for (const auto& schema : schemas) {
            Statement v(db, "PRAGMA " + schema + ".schema_version");
            v.step();
            const int64_t version = v.integer(0);
            v = Statement();
            exec(db, "PRAGMA " + schema + ".schema_version = " + std::to_string(version + 1));
        }
    } catch (...) {
        sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    exec(db, "PRAGMA writable_schema = OFF");
    tx.commit();
}

} // namespace

// Attaches the schema files of `dir`, opened in `mode` (a URI parameter).
static void attachSchemas(sqlite3* db, const fs::path& dir, const char* mode) {
    for (const auto& s : schemaNames()) {
        std::string uri = "file:" + uriEscape(fs::absolute(schemaFile(dir, s)).string()) + "?" + mode;
        exec(db, "ATTACH DATABASE " + quoteLiteral(uri) + " AS " + s);
    }
}

sqlite3* openRaw(const fs::path& dir, bool create, bool readOnly) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw DatabaseError("cannot open a connection: " + message);
    }
    try {
        sqlite3_extended_result_codes(db, 1);
        if (!readOnly) {
            attachSchemas(db, dir, create ? "mode=rwc" : "mode=rw");
        } else {
            // On a medium nobody may write to, a fleet closed cleanly has no shared-memory file to read
            // through: it is read as it lies on the disk.
            try {
                attachSchemas(db, dir, "mode=ro");
                exec(db, "SELECT count(*) FROM TRIVO.PARAMETRO_SERVIDOR");
            } catch (const std::exception&) {
                for (const auto& s : schemaNames()) sqlite3_exec(db, ("DETACH DATABASE " + s).c_str(), nullptr, nullptr, nullptr);
                attachSchemas(db, dir, "immutable=1");
            }
        }
        configure(db, 5000);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void detail::removeStaleStaging(const fs::path& dir) {
    std::error_code ec;
    const fs::path abs = absoluteFolder(dir);
    const std::string prefix = stagingPrefix(abs);
    for (const auto& entry : fs::directory_iterator(abs.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        const size_t dash = name.rfind('-');
        if (name.rfind(prefix, 0) != 0 || dash == std::string::npos || dash + 1 >= name.size())
            continue;
        const std::string pid = name.substr(dash + 1);
        if (pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // Named as a build of this program names its folder, but made by it only if its mark says so.
        if (markedBy(entry.path()) != pid) continue;
        const pid_t owner = static_cast<pid_t>(std::stol(pid));
        if (owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH)) fs::remove_all(entry.path(), ec);
    }
}

std::optional<std::string> notAFleetDatabase(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "folder " + dir.string() + " does not exist";
    if (!fs::is_directory(dir, ec)) return dir.string() + " is not a folder";
    for (const auto& s : schemaNames()) {
        if (!fs::is_regular_file(schemaFile(dir, s), ec))
            return dir.string() + " is not a fleet database (" + s + ".db is missing)";
    }
    sqlite3* db = nullptr;
    try {
        db = openRaw(dir, false, true);
        Statement q(db, "SELECT VALOR FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME = ?");
        q.bind(1, setting::kSchemaVersion);
        std::optional<std::string> version;
        if (q.step()) version = q.text(0);
        q = Statement();
        sqlite3_close(db);
        if (!version) return dir.string() + " is not a fleet database (no schema version)";
        if (*version != kSchemaVersionValue)
            return dir.string() + " holds a fleet database of an unknown version (" + *version + ")";
    } catch (const std::exception& e) {
        if (db) sqlite3_close(db);
        return dir.string() + " is not a fleet database (" + e.what() + ")";
    }
    return std::nullopt;
}

Database Database::open(const fs::path& dir, const OpenOptions& options) {
    if (auto why = notAFleetDatabase(dir)) throw DatabaseError(*why);
    const int lock = lockFleet(dir, LOCK_SH);
    if (lock == kFleetBusy) throw DatabaseError("the fleet in " + dir.string() + " is being replaced; try again shortly");
    sqlite3* db = nullptr;
    try {
        db = openRaw(dir, false);
    } catch (...) {
        // A fleet on a medium nobody may write to (a read-only mount, a folder without write permission) is
        // opened to read; the database itself refuses any write, which the user reads as the module's message
        // for a read-only database.
        try {
            if (::access(dir.c_str(), W_OK) == 0) throw;
            db = openRaw(dir, false, true);
        } catch (...) {
            if (lock >= 0) ::close(lock);
            throw;
        }
    }
    if (lock >= 0) {
        std::lock_guard guard(locksMutex());
        openLocks()[db] = lock;
    }
    try {
        sqlite3_busy_timeout(db, options.busyTimeoutMs);
        if (options.server) {
            installServer(db);
            // A fleet made before the occupancy triggers existed gets them; a fleet on a read-only medium
            // cannot take them and cannot be written to either.
            try {
                exec(db, occupancyTriggerDdl());
            } catch (const std::exception&) {
            }
            try {
                tightenDateChecks(db);
            } catch (const std::exception&) {
            }
            // A fleet made before the server kept the lives' figures gets them once; on a fleet nobody may write to,
            // the check reports the figures that disagree.
            try {
                if (!getSetting(db, detail::kLifeFiguresSetting)) {
                    Transaction tx(db);
                    if (!getSetting(db, detail::kLifeFiguresSetting)) {
                        detail::fillLifeFigures(db);
                        setSetting(db, detail::kLifeFiguresSetting, "1");
                    }
                    tx.commit();
                }
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception& e) {
        closeConnection(db);
        throw DatabaseError(std::string("cannot open the fleet database: ") + e.what());
    }
    return Database(db);
}

void Database::create(const fs::path& dir, bool replace) {
    std::error_code ec;
    bool exists = fs::exists(dir, ec);
    if (exists) {
        if (!fs::is_directory(dir, ec)) throw DatabaseError(dir.string() + " exists and is not a folder");
        bool isFleet = !notAFleetDatabase(dir).has_value();
        bool empty = fs::is_empty(dir, ec);
        if (isFleet && !replace)
            throw DatabaseError(dir.string() + " already holds a fleet database (use --replace to overwrite it)");
        if (!isFleet && !empty)
            throw DatabaseError(dir.string() + " is not empty and holds no fleet database; refusing to touch it");
    }

    detail::removeStaleStaging(dir);
    fs::path staging = detail::siblingPath(dir, "new");
    fs::remove_all(staging, ec);
    try {
        detail::makeStaging(staging);
        sqlite3* db = openRaw(staging, true);
        try {
            for (const auto& s : schemaNames()) exec(db, "PRAGMA " + s + ".journal_mode = WAL");
            detail::createTables(db);
            detail::createIndexesAndTriggers(db);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        check(db, sqlite3_close(db), "closing the new database");
        detail::replaceFolder(staging, dir);
    } catch (const std::exception& e) {
        fs::remove_all(staging, ec);
        throw DatabaseError("cannot create the database in " + dir.string() + ": " + e.what());
    }
}

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

sqlite3* Database::release() { return std::exchange(db_, nullptr); }

void Database::close() {
    if (db_) closeConnection(std::exchange(db_, nullptr));
}

void closeConnection(sqlite3* db) {
    if (!db) return;
    uninstallServer(db);
    sqlite3_close_v2(db);
    std::lock_guard lock(locksMutex());
    if (auto it = openLocks().find(db); it != openLocks().end()) {
        ::close(it->second);
        openLocks().erase(it);
    }
}

std::optional<std::string> getSetting(sqlite3* db, const std::string& name) {
    Statement q(db, "SELECT VALOR FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME = ?");
    q.bind(1, name);
    if (q.step()) return q.optText(0);
    return std::nullopt;
}

void setSetting(sqlite3* db, const std::string& name, const std::optional<std::string>& value) {
    if (!value) {
        Statement d(db, "DELETE FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME = ?");
        d.bind(1, name).run();
        return;
    }
    Statement u(db, "INSERT INTO TRIVO.PARAMETRO_SERVIDOR (NOME, VALOR) VALUES (?, ?) "
                    "ON CONFLICT (NOME) DO UPDATE SET VALOR = excluded.VALOR");
    u.bind(1, name).bind(2, *value).run();
}

std::string formatDateTime(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::optional<std::chrono::system_clock::time_point> parseDateTime(const std::string& text) {
    std::tm tm{};
    int n = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &n) != 6 ||
        static_cast<size_t>(n) != text.size())
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    std::time_t tt = std::mktime(&tm);
    if (tt == -1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(tt);
}

} // namespace fleetdb
