#include "engine/connection.hpp"
#include "engine/sqlite.hpp"

#include "detail.hpp"

#include "engine/dataset.hpp"
#include "engine/error.hpp"

#include <fleetdb/session.hpp>

#include <QCoreApplication>

#include <atomic>
#include <QTimer>

#include <algorithm>

namespace engine {
namespace {
std::vector<Connection*>& registry() {
    static std::vector<Connection*> all;
    return all;
}

QString keyOf(const QString& line) { return line.section('=', 0, 0); }
} // namespace

Connection::Connection(const QString& name, QObject* parent) : QObject(parent), name_(name) {
    registry().push_back(this);
}

Connection::~Connection() {
    closeDataSets();
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (DataSet* d : dataSets_) d->connection_ = nullptr;
}

Connection* Connection::find(const QString& name) {
    for (Connection* c : registry())
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

QString Connection::param(const QString& key) const {
    for (const auto& line : params_)
        if (keyOf(line).compare(key, Qt::CaseInsensitive) == 0) return line.section('=', 1);
    return {};
}

bool Connection::hasParam(const QString& key) const {
    return std::any_of(params_.begin(), params_.end(),
                       [&](const QString& l) { return keyOf(l).compare(key, Qt::CaseInsensitive) == 0; });
}

void Connection::setParam(const QString& key, const QString& value) {
    for (auto& line : params_) {
        if (keyOf(line).compare(key, Qt::CaseInsensitive) == 0) {
            line = keyOf(line) + "=" + value;
            return;
        }
    }
    params_.append(key + "=" + value);
}

void Connection::removeParam(const QString& key) {
    params_.erase(std::remove_if(params_.begin(), params_.end(),
                                 [&](const QString& l) { return keyOf(l).compare(key, Qt::CaseInsensitive) == 0; }),
                  params_.end());
}

void Connection::attachHandle(void* handle, std::shared_ptr<void> owned) {
    close();
    static std::atomic<quint64> attachments{0};
    handle_ = handle;
    attachment_ = ++attachments;
    owned_ = std::move(owned);
}

// The handle is the fleet session the host opened (or, for a host that holds a bare embedded connection, one
// made for it and owned here).
class Binding {
public:
    static void attach(Connection& c, fleetdb::Session* session, std::shared_ptr<void> owned) {
        c.attachHandle(session, std::move(owned));
    }
    static fleetdb::Session& session(const Connection& c) {
        if (!c.handle_) throw EngineError(QString("A conexão '%1' não está aberta").arg(c.name_));
        return *static_cast<fleetdb::Session*>(c.handle_);
    }
};

bool Connection::readOnly() const { return handle_ && Binding::session(*this).readOnly(); }

void attach(Connection& connection, sqlite3* handle) {
    std::shared_ptr<fleetdb::Session> session = fleetdb::sqliteSession(handle);
    Binding::attach(connection, session.get(), session);
}

void attach(Connection& connection, fleetdb::Session& session) { Binding::attach(connection, &session, nullptr); }

sqlite3* nativeHandle(const Connection& connection) {
    sqlite3* db = Binding::session(connection).embeddedHandle();
    if (!db) throw EngineError(QString("A conexão '%1' não é da base de dados embutida").arg(connection.name()));
    return db;
}

fleetdb::Session& detail::session(const Connection& connection) { return Binding::session(connection); }

void Connection::close() {
    closeDataSets();
    idle_.clear(); // its statements belong to the handle
    handle_ = nullptr; // the host owns the handle
    owned_.reset();
}

std::unique_ptr<detail::Statement> Connection::takeStatement(const std::string& sql) {
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->first != sql) continue;
        auto st = std::move(it->second);
        idle_.erase(std::next(it).base());
        st->clearBindings();
        return st;
    }
    return nullptr;
}

void Connection::keepStatement(const std::string& sql, std::unique_ptr<detail::Statement> statement) {
    if (!statement || !handle_) return;
    constexpr size_t kKept = 32; // a few windows' worth of lists and tables
    statement->reset(); // no read lock held while it waits
    idle_.emplace_back(sql, std::move(statement));
    if (idle_.size() > kKept) idle_.erase(idle_.begin());
}

void Connection::closeDataSets() {
    // Closing may make other datasets close (details of a master), so work on a copy.
    const auto open = dataSets_;
    for (DataSet* d : open)
        if (std::find(dataSets_.begin(), dataSets_.end(), d) != dataSets_.end()) d->close();
}

void Connection::suspendReading() {
    for (DataSet* d : dataSets_) d->suspendReading();
}

void Connection::readerPending() {
    if (suspendQueued_ || !QCoreApplication::instance()) return;
    suspendQueued_ = true;
    // A zero timer runs once the events the action posted (layout, painting, a grid reading its first rows)
    // are handled, so that one action reads its rows on one snapshot.
    QTimer::singleShot(0, this, [this] {
        suspendQueued_ = false;
        suspendReading();
    });
}

void Connection::registerDataSet(DataSet* d) {
    if (std::find(dataSets_.begin(), dataSets_.end(), d) == dataSets_.end()) dataSets_.push_back(d);
}

void Connection::unregisterDataSet(DataSet* d) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), d), dataSets_.end());
}

Connection::Transaction::Transaction(Connection& c) : connection_(c) {
    name_ = QString("unidade_%1").arg(++connection_.transactionDepth_);
    try {
        fleetdb::Session& session = detail::session(connection_);
        began_ = !session.inTransaction();
        if (began_) {
            // A write starts on the database as it is now, holding the write lock from the start: a list's
            // snapshot would turn it away ("database is locked"), and so would a deferred start that another
            // writer overtook.
            connection_.suspendReading();
            session.beginWrite();
        }
        session.savepoint(name_.toStdString());
    } catch (...) {
        if (began_ && connection_.handle_) detail::session(connection_).rollback();
        --connection_.transactionDepth_;
        throw;
    }
    open_ = true;
}

Connection::Transaction::~Transaction() {
    if (open_ && connection_.handle_) {
        // A unit that began the transaction rolls it back whole; a nested one only its own part.
        fleetdb::Session& session = *static_cast<fleetdb::Session*>(connection_.handle_);
        if (began_) session.rollback();
        else session.rollbackTo(name_.toStdString());
    }
    if (open_) --connection_.transactionDepth_;
}

void Connection::Transaction::commit() {
    fleetdb::Session& session = detail::session(connection_);
    session.release(name_.toStdString());
    if (began_) session.commit();
    open_ = false;
    --connection_.transactionDepth_;
}

} // namespace engine
