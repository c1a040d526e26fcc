// What the windows' tests put in place for the life of a test, and take away after it.
#pragma once

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <memory>

namespace testing_windows {

// A scripted dialog service installed in place of the current one.
class ScriptedDialogs {
public:
    ScriptedDialogs() {
        auto scripted = std::make_unique<framework::ScriptedDialogService>();
        service = scripted.get();
        previous_ = framework::DialogService::install(std::move(scripted));
    }
    ~ScriptedDialogs() { framework::DialogService::install(std::move(previous_)); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    framework::ScriptedDialogService* service = nullptr;

private:
    std::unique_ptr<framework::DialogService> previous_;
};

// The messages of the exceptions that escape a handler, collected instead of shown.
class CollectedErrors {
public:
    CollectedErrors() : previous_(framework::setApplicationHandler([this](QObject*, const QString& m) { messages << m; })) {}
    ~CollectedErrors() { framework::setApplicationHandler(previous_); }
    CollectedErrors(const CollectedErrors&) = delete;
    CollectedErrors& operator=(const CollectedErrors&) = delete;

    QStringList messages;

private:
    framework::ApplicationHandler previous_;
};

// Shows a window and makes it the active one, as a user's click on it would; false when it never becomes active.
inline bool showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

} // namespace testing_windows
