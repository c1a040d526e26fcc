// The module's data module: its one database connection and its language dispatcher.
#pragma once

#include <engine/connection.hpp>

#include <QObject>
#include <QStringList>

namespace host {

// The multi-language dispatcher: three languages, numbered from 1. No window registers texts with it, so it
// only keeps the active language's number.
class LangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LangDispatcher(QObject* parent = nullptr) : QObject(parent) { setObjectName("siLangDispatcher_Main"); }
    const QStringList& languages() const { return languages_; }
    int activeLanguage() const { return active_; }
    void setActiveLanguage(int n) { active_ = n; }

private:
    QStringList languages_{"Portuguese", "Spanish", "English"};
    int active_ = 1;
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);

    engine::Connection Database1{"data_base", this};
    LangDispatcher siLangDispatcher_Main{this};

    // The connection's parameter list at load, in order.
    static QStringList initialParams();
};

} // namespace host
