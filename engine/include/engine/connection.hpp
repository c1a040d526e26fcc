// The named database connection every dataset reaches by name.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class DataSet;
namespace detail {
class Statement;
struct Bindings;
}

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(const QString& name, QObject* parent = nullptr);
    ~Connection() override;

    QString name() const { return name_; }
    // Finds a connection by name in any letter case; nullptr when none has that name.
    static Connection* find(const QString& name);

    // The ordered NAME=VALUE parameter list.
    const QStringList& params() const { return params_; }
    QString param(const QString& key) const;
    bool hasParam(const QString& key) const;
    void setParam(const QString& key, const QString& value); // replaces in place, or appends
    void removeParam(const QString& key);
    void setParams(const QStringList& lines) { params_ = lines; }

    // A host's open connection is handed over through the backend's binding (engine/fleet.hpp, engine/sqlite.hpp).
    void close();
    bool connected() const { return handle_ != nullptr; }
    // Whether the fleet behind it could only be opened to read.
    bool readOnly() const;
    // Which open connection of the database this is, to tell handles apart; nullptr when closed.
    const void* identity() const { return handle_; }
    // Which attachment of a fleet this is, never the same twice in a process (a handle's address may be): what is
    // worked out from a fleet and kept may be kept by it. 0 while closed.
    quint64 attachment() const { return handle_ ? attachment_ : 0; }

    // Reading statements a dataset is done with stay prepared here for the next dataset that reads the same
    // text, so opening a window again parses nothing. Taking one clears its parameters; nullptr when none waits.
    std::unique_ptr<detail::Statement> takeStatement(const std::string& sql);
    void keepStatement(const std::string& sql, std::unique_ptr<detail::Statement> statement);

    // Closes every open dataset that uses this connection.
    void closeDataSets();
    // Lets go of every dataset's rows not read yet, so that no snapshot of the database stays pinned: lists see
    // what others wrote since, and a write never starts from an old snapshot.
    void suspendReading();
    // A dataset left rows to read: they are let go once the event loop is back (at the end of the user's action).
    void readerPending();
    void registerDataSet(DataSet* d);
    void unregisterDataSet(DataSet* d);

    // Groups statements into one atomic unit; nested units are savepoints. Rolls back unless committed.
    class Transaction {
    public:
        explicit Transaction(Connection& c);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Connection& connection_;
        QString name_;
        bool open_ = false;
        bool began_ = false; // the unit began the transaction (no unit or host transaction was open)
    };

private:
    QString name_;
    QStringList params_;
    friend class Binding; // the backend's binding, which alone knows what the handle is
    void attachHandle(void* handle, std::shared_ptr<void> owned);
    void* handle_ = nullptr; // the backend's connection, opaque here
    quint64 attachment_ = 0;
    std::shared_ptr<void> owned_; // what the binding made for the handle, if anything
    std::vector<DataSet*> dataSets_;
    std::vector<std::pair<std::string, std::unique_ptr<detail::Statement>>> idle_; // oldest first
    int transactionDepth_ = 0;
    bool suspendQueued_ = false;
};

} // namespace engine
