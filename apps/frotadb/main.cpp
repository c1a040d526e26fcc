// frotadb: creates, fills and checks fleet databases, embedded or on a PostgreSQL server.
#include "fleetdb/database.hpp"
#include "fleetdb/dialect.hpp"
#include "fleetdb/postgres.hpp"
#include "fleetdb/session.hpp"
#include "fleetdb/sqlite.hpp"
#include "fleetdb/tools.hpp"

#include <engine/connection.hpp>
#include <engine/fleet.hpp>
#include <operations/wear.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <regex>
#include <set>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Shown on every UsageError and for --help; it lists the commands main dispatches.
const char* kUsage =
    "usage:\n"
    "  frotadb init DIR [--replace]        create an empty fleet database in folder DIR\n"
    "  frotadb seed DIR [--equipment N] [--tires N] [--years N] [--seed S] [--until YYYY-MM-DD]\n"
    "                                      fill DIR (empty or missing) with a demo fleet\n"
    "  frotadb init|seed postgresql://...  the same on an empty database of a PostgreSQL server (libpq's\n"
    "                                      environment and password file apply; the address is never printed)\n"
    "  frotadb check DB                    report tires whose state disagrees across the tables\n"
    "  frotadb sql DB STATEMENT [--param NAME=VALUE | --text NAME=VALUE]...\n"
    "  frotadb sql DB -f FILE [--param ...]\n"
    "                                      run statements in the module's (Oracle) dialect; in a file,\n"
    "                                      statements are separated by a line holding only /\n"
    "  frotadb translate [--postgresql] STATEMENT | -f FILE\n"
    "                                      print what the dialect turns statements into (for the\n"
    "                                      embedded database, or for PostgreSQL)\n"
    "  frotadb setting DB NAME [VALUE | --clear]\n"
    "                                      show or change a server setting, e.g.\n"
    "                                      RELOGIO_DESLOCAMENTO_SEGUNDOS (server clock offset) or\n"
    "                                      CTB_ONLINE_RECUSA (writes the accounting integration refuses)\n"
    "  frotadb wear DB [--tire N]          each mounted tire's wear rate, estimated tread and predicted\n"
    "                                      removal (or the one tire), tab-separated\n"
    "  frotadb worklist DB                 the tires that need attention, most urgent first\n"
    "DB is a fleet's folder or a postgresql:// URI.\n";

// Kept apart from other errors so that main can answer it with the usage text and status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

long long number(const std::string& option, const char* text, long long min, long long max) {
    char* end = nullptr;
    errno = 0;
    // strtoll sets errno on overflow, and end shows how far it read.
    long long v = std::strtoll(text, &end, 10);
    // Rejects overflow, trailing text ("12x"), an empty string and values outside [min, max].
    if (errno || !end || *end || end == text || v < min || v > max)
        throw UsageError(option + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return v;
}

int64_t dayMinute(const std::string& text) {
    int y, m, d, n = 0;
    // %n records how many characters were consumed, so "2024-01-05x" fails the length test; the
    // day is only checked to lie in 1..31.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) != 3 || static_cast<size_t>(n) != text.size() ||
        m < 1 || m > 12 || d < 1 || d > 31)
        throw UsageError("--until takes a date as YYYY-MM-DD");
    auto days = std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(static_cast<unsigned>(m)) /
                                      std::chrono::day(static_cast<unsigned>(d)));
    // Minutes since the epoch at 18:00 of that day: 1970-01-02 gives 1×1440 + 1080 = 2520.
    return static_cast<int64_t>(days.time_since_epoch().count()) * 24 * 60 + 18 * 60;
}

// A database named by a PostgreSQL URI rather than a folder.
bool onServer(const std::string& name) { return fleetdb::isServerName(name); }

// The server's database, never its whole address: that may hold a password.
std::string serverName(fleetdb::pg::Connection& db) {
    // Only the database's name is read from the server, so nothing from the URI is printed; "?"
    // stands in if the value is null.
    return std::string("the PostgreSQL database ") + db.query("SELECT current_database()").at(0).at(0).value_or("?");
}

// A server database takes a fleet only when it holds none.
void needsEmptyServer(fleetdb::pg::Connection& db) {
    // Refuses before anything is written, so an existing fleet is never mixed with a new one.
    if (fleetdb::pg::holdsFleet(db)) throw fleetdb::DatabaseError(serverName(db) + " already holds a fleet database");
}

int init(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("init needs a folder");
    // A server takes neither --replace nor any other option.
    if (onServer(args[0])) {
        if (args.size() > 1) throw UsageError("init on a server takes no option");
        fleetdb::pg::Connection db(args[0]);
        needsEmptyServer(db);
        fleetdb::pg::createFleet(db);
        std::cout << "created an empty fleet database in " << serverName(db) << "\n";
        return 0;
    }
    bool replace = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--replace") replace = true;
        else throw UsageError("unknown option " + args[i]);
    }
    // On a folder, --replace is passed through to create.
    fleetdb::Database::create(args[0], replace);
    std::cout << "created an empty fleet database in " << args[0] << "\n";
    return 0;
}

int seed(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("seed needs a folder");
    fleetdb::SeedOptions o;
    o.equipment = 1000;
    o.tires = 10000;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every seed option takes a value, so a trailing option without one is a usage error.
        if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
        const char* v = args[++i].c_str();
        // Each value is range-checked by number before the narrowing cast, so the cast cannot
        // overflow.
        if (a == "--equipment") o.equipment = static_cast<int>(number(a, v, 1, 1000000));
        else if (a == "--tires") o.tires = static_cast<int>(number(a, v, 1, 10000000));
        else if (a == "--years") o.years = static_cast<int>(number(a, v, 1, 30));
        else if (a == "--seed") o.seed = static_cast<uint64_t>(number(a, v, 0, INT64_MAX));
        else if (a == "--until") o.until = dayMinute(v);
        else throw UsageError("unknown option " + a);
    }
    // Progress overwrites one line on a terminal; in a log it writes one timestamped line per
    // stage.
    const bool tty = isatty(fileno(stderr));
    const auto started = std::chrono::steady_clock::now();
    std::string lastStage;
    int lastPercent = -1;
    o.progress = [&](const std::string& stage, double done) {
        int percent = static_cast<int>(done * 100);
        // Skips calls that change neither stage nor whole percent, so a fine-grained progress
        // callback does not flood stderr.
        if (stage == lastStage && percent == lastPercent) return;
        if (tty) {
            std::fprintf(stderr, "\r\033[Kseeding: %s %d%%", stage.c_str(), percent);
            if (stage == "done") std::fputc('\n', stderr);
        } else if (stage != lastStage) {
            double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "seeding: %s (at %.1f s)\n", stage.c_str(), at);
        }
        std::fflush(stderr);
        lastStage = stage;
        lastPercent = percent;
    };
    std::string where = args[0];
    fleetdb::SeedSummary s;
    if (onServer(args[0])) {
        fleetdb::pg::Connection db(args[0]);
        needsEmptyServer(db);
        where = serverName(db);
        s = fleetdb::pg::seedFleet(db, o);
    } else {
        s = fleetdb::seedDatabase(args[0], o);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("seeded %s in %.1f s: %lld active equipment, %lld tires (%lld mounted, %lld scrapped, %lld away for "
                "retread), %lld lives, %lld movements, %lld trips\n",
                where.c_str(), seconds, static_cast<long long>(s.equipment), static_cast<long long>(s.tires),
                static_cast<long long>(s.mounted), static_cast<long long>(s.scrapped),
                static_cast<long long>(s.openDispatches), static_cast<long long>(s.lives),
                static_cast<long long>(s.movements), static_cast<long long>(s.trips));
    return 0;
}

int checkCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) throw UsageError("check needs exactly one folder or URI");
    std::vector<fleetdb::Problem> problems;
    if (onServer(args[0])) {
        // A server fleet is checked through a session; a folder is opened raw below.
        problems = fleetdb::checkConsistency(*fleetdb::openSession(args[0]));
    } else {
        if (auto why = fleetdb::notAFleetDatabase(args[0])) throw fleetdb::DatabaseError(*why);
        // Opened read-only, so that a read-only fleet can also be checked.
        sqlite3* db = fleetdb::openRaw(args[0], false, true); // checking writes nothing: a read-only fleet is checked too
        try {
            problems = fleetdb::checkConsistency(db);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        sqlite3_close(db);
    }
    for (const auto& p : problems) std::cout << "pneu " << p.tire << ": " << p.text << "\n";
    if (problems.empty()) {
        std::cout << "ok: the tire tables agree\n";
        return 0;
    }
    std::cout << problems.size() << " problem(s)\n";
    // Status 1 when any problem is found, so scripts can test the result.
    return 1;
}

// Guesses the type of a --param value: integer, then decimal, then date, date-time, the word NULL,
// and text for anything else.
fleetdb::Value typedValue(const std::string& v) {
    static const std::regex integer(R"(-?\d+)"), decimal(R"(-?(\d+\.\d*|\.\d+)([eE][-+]?\d+)?|-?\d+[eE][-+]?\d+)"),
        date(R"(\d{4}-\d{2}-\d{2})"), dateTime(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    try {
        if (std::regex_match(v, integer)) return fleetdb::Value::of(static_cast<int64_t>(std::stoll(v)));
        if (std::regex_match(v, decimal)) return fleetdb::Value::of(std::stod(v));
    } catch (const std::out_of_range&) {
        return fleetdb::Value::of(v);
    }
    // A bare date becomes midnight of that day.
    if (std::regex_match(v, date)) return fleetdb::Value::dateTime(v + " 00:00:00");
    if (std::regex_match(v, dateTime)) return fleetdb::Value::dateTime(v);
    if (v == "NULL") return fleetdb::Value::null();
    return fleetdb::Value::of(v);
}

// Statements of a file, separated by lines holding only '/'.
std::vector<std::string> readStatements(const std::string& path) {
    std::vector<std::string> statements;
    std::ifstream f(path);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::string line, current;
    while (std::getline(f, line)) {
        std::string trimmed = line;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
        if (trimmed == "/") {
            statements.push_back(current);
            current.clear();
        } else {
            // The line is kept as written, untrimmed, and newlines are put back.
            current += line + "\n";
        }
    }
    // A last statement with no closing '/' is kept only when it holds more than whitespace.
    if (current.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(current);
    return statements;
}

int translateCommand(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    fleetdb::Target target = fleetdb::Target::SQLite;
    // The target is named only in the first position; without it, statements are translated for
    // the embedded database.
    if (!rest.empty() && rest[0] == "--postgresql") {
        target = fleetdb::Target::PostgreSQL;
        rest.erase(rest.begin());
    }
    if (rest.empty()) throw UsageError("translate needs a statement (or -f FILE)");
    std::vector<std::string> statements;
    if (rest[0] == "-f") {
        if (rest.size() != 2) throw UsageError("-f needs a file");
        statements = readStatements(rest[1]);
    } else {
        statements.push_back(rest[0]);
    }
    int rc = 0;
    for (const auto& text : statements) {
        try {
            auto t = fleetdb::translateOracle(text, target);
            for (const auto& s : t->statements) std::cout << s << ";\n";
        } catch (const std::exception& e) {
            // A statement that fails to translate is reported as an SQL comment and the rest still
            // run; the exit status becomes 1.
            std::cout << "-- " << e.what() << "\n";
            rc = 1;
        }
        // Each statement's output ends with "/", mirroring the file format readStatements reads.
        std::cout << "/\n";
    }
    return rc;
}

int sqlCommand(const std::vector<std::string>& args) {
    if (args.size() < 2) throw UsageError("sql needs a folder and a statement (or -f FILE)");
    std::vector<std::string> statements;
    std::vector<std::pair<std::string, fleetdb::Value>> params;
    size_t i = 1;
    if (args[1] == "-f") {
        if (args.size() < 3) throw UsageError("-f needs a file");
        // Checked up front so that a missing file reads as a usage error with the help text.
        if (!std::filesystem::is_regular_file(args[2])) throw UsageError(args[2] + " is not a file of statements");
        statements = readStatements(args[2]);
        i = 3;
    } else {
        statements.push_back(args[1]);
        i = 2;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each remaining argument must be a --param or --text followed by its value.
        if ((a != "--param" && a != "--text") || i + 1 >= args.size()) throw UsageError("unexpected " + a);
        const std::string& assignment = args[++i];
        size_t eq = assignment.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError(a + " takes NAME=VALUE");
        std::string value = assignment.substr(eq + 1);
        // --text keeps the value as text (e.g. a code with leading zeros); --param guesses its
        // type.
        params.emplace_back(assignment.substr(0, eq), a == "--text" ? fleetdb::Value::of(value) : typedValue(value));
    }
    // A parameter named wrongly would leave the statement's own parameter empty: an update would write NULL.
    // Every parameter given is one a statement has, and every parameter a statement has is given.
    std::set<std::string> named;
    for (const auto& text : statements) {
        try {
            // Names are normalized on both sides so a given parameter matches however the
            // statement spells it.
            for (const auto& p : fleetdb::translateOracle(text)->parameters) named.insert(fleetdb::normalizeParameter(p));
        } catch (const fleetdb::DialectError&) {
            // reported when the statement runs
        }
    }
    std::set<std::string> given;
    for (const auto& [name, value] : params) {
        const std::string n = fleetdb::normalizeParameter(name);
        // Both checks run before the database is opened, so a usage error writes nothing.
        if (!named.count(n)) throw UsageError("no statement has a parameter :" + name);
        given.insert(n);
    }
    for (const auto& n : named)
        if (!given.count(n)) throw UsageError("parameter :" + n + " has no value (--param " + n + "=VALUE)");
    // Opened only after every parameter has been checked.
    auto db = fleetdb::openSession(args[0]);
    for (const auto& text : statements) {
        try {
            auto st = db->prepare(text);
            std::set<std::string> own;
            for (const auto& p : st->parameters()) own.insert(fleetdb::normalizeParameter(p));
            for (const auto& [name, value] : params)
                if (own.count(fleetdb::normalizeParameter(name))) st->bind(name, value);
            const int columns = st->columnCount();
            // A statement with no result columns is only executed; nothing is printed for it.
            if (columns == 0) {
                st->execute();
                continue;
            }
            for (int c = 0; c < columns; ++c) std::cout << (c ? "\t" : "") << st->columnName(c);
            std::cout << "\n";
            while (st->step()) {
                // Tab-separated rows under a header of column names.
                for (int c = 0; c < columns; ++c) std::cout << (c ? "\t" : "") << fleetdb::cellText(*st, c);
                std::cout << "\n";
            }
        } catch (const std::exception& e) {
            // Rows already printed go out before the error, so the error appears after them; the
            // first failing statement stops the run with status 1.
            std::cout.flush();
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    return 0;
}

int settingCommand(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) throw UsageError("setting needs a folder or URI, a name and maybe a value");
    if (onServer(args[0])) {
        auto db = fleetdb::openSession(args[0]);
        if (args.size() == 2) {
            auto v = fleetdb::getSetting(*db, args[1]);
            // An unset setting prints an empty line and gives status 1, so that unset can be told
            // apart from an empty value.
            std::cout << (v ? *v : "") << "\n";
            return v ? 0 : 1;
        }
        // --clear removes the setting; any other third argument becomes its value.
        fleetdb::setSetting(*db, args[1], args[2] == "--clear" ? std::nullopt : std::optional<std::string>(args[2]));
        return 0;
    }
    // The folder is opened with server set to false.
    auto db = fleetdb::Database::open(args[0], {.server = false});
    if (args.size() == 2) {
        auto v = fleetdb::getSetting(db.handle(), args[1]);
        std::cout << (v ? *v : "") << "\n";
        return v ? 0 : 1;
    }
    if (args[2] == "--clear") fleetdb::setSetting(db.handle(), args[1], std::nullopt);
    else fleetdb::setSetting(db.handle(), args[1], args[2]);
    return 0;
}

// The wear figures and the worklist through the module's own analyses, on the fleet's session.
struct ModuleOn {
    // Declared before connection, so the session is built first and outlives the connection, since
    // members are destroyed in reverse order.
    std::unique_ptr<fleetdb::Session> session;
    engine::Connection connection{"data_base"};
    // Attaches the module's connection to the session, so the analyses below read this fleet.
    explicit ModuleOn(const std::string& name) : session(fleetdb::openSession(name)) { engine::attach(connection, *session); }
};

std::string figure(const std::optional<double>& v, int decimals) {
    // Missing values print as empty fields, so the columns stay aligned.
    return v ? QString::number(*v, 'f', decimals).toStdString() : std::string();
}

int wearCommand(const std::vector<std::string>& args) {
    // Takes either just the database, or the database, --tire and a number.
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--tire"))
        throw UsageError("wear needs a folder or URI, and maybe --tire N");
    ModuleOn module(args[0]);
    operations::WearModel model;
    std::vector<operations::TireWear> tires;
    if (args.size() == 3) {
        auto one = model.tire(number("--tire", args[2].c_str(), 1, 999999999999LL));
        // A tire that is not mounted gives no wear figures, and this is an error rather than an
        // empty list.
        if (!one) throw fleetdb::DatabaseError("tire " + args[2] + " is on no equipment");
        tires.push_back(*one);
    } else {
        tires = model.mounted();
        // Sorted by tire number, so that the output is stable from one run to the next.
        std::sort(tires.begin(), tires.end(), [](const auto& a, const auto& b) { return a.tire < b.tire; });
    }
    // Names in the order of the source's integer values, which index this array.
    const char* sources[] = {"own", "fleet", "none"};
    std::cout << "TIRE\tEQUIPMENT\tPOSITION\tRATE_MM_PER_1000\tSOURCE\tTREAD_AT_MOUNTING\tKM_SINCE_MOUNTING\tTREAD_EST\t"
                 "PULL_POINT\tKM_LEFT\tREMOVAL_DATE\n";
    // One tab-separated line for each tire; a missing removal date prints as an empty field.
    for (const auto& w : tires)
        std::cout << w.tire << "\t" << w.equipment << "\t" << w.position << "\t" << figure(w.rate, 4) << "\t"
                  << sources[static_cast<int>(w.source)] << "\t" << figure(w.treadAtMounting, 1) << "\t"
                  << figure(w.runSinceMounting, 0) << "\t" << figure(w.estimate, 1) << "\t" << figure(w.pullPoint, 1)
                  << "\t" << figure(w.left, 0) << "\t"
                  << (w.removal.isValid() ? w.removal.toString("yyyy-MM-dd").toStdString() : std::string()) << "\n";
    return 0;
}

int worklistCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) throw UsageError("worklist needs exactly one folder or URI");
    ModuleOn module(args[0]);
    operations::WearModel model;
    std::cout << "KIND\tEQUIPMENT\tPOSITION\tTIRE\tDISPATCH\tFIGURE\tTEXT\n";
    // Uses the fleet's own thresholds and kinds, as read from its settings.
    for (const auto& f : operations::worklist(model, operations::WorklistSettings::read())) {
        // A code of zero means none and prints as an empty field.
        auto code = [](qint64 v) { return v ? std::to_string(v) : std::string(); };
        std::cout << f.kind << "\t" << code(f.equipment) << "\t" << code(f.position) << "\t" << code(f.tire) << "\t"
                  << code(f.dispatch) << "\t" << figure(f.figure, 1) << "\t" << f.text.toStdString() << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments, usage goes to stderr with status 2; --help prints it to stdout with
    // status 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "init") return init(args);
        if (command == "seed") return seed(args);
        if (command == "check") return checkCommand(args);
        if (command == "setting") return settingCommand(args);
        if (command == "sql") return sqlCommand(args);
        if (command == "translate") return translateCommand(args);
        if (command == "wear") return wearCommand(args);
        if (command == "worklist") return worklistCommand(args);
        // An unknown command is a usage error, so the help text follows the message.
        throw UsageError("unknown command " + command);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "frotadb: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frotadb: %s\n", e.what());
        // Any other failure prints only its message and gives status 1.
        return 1;
    }
}
