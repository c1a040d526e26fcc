// Every event handler runs inside one guard: an escaping exception goes to the installed application
// handler (the error window); a silent abort stops the handler and is seen by nobody.
#pragma once

#include <QObject>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>

namespace framework {

// Stops a handler silently, as a validation does after its message.
struct SilentAbort {};
[[noreturn]] inline void abortSilently() { throw SilentAbort{}; }

using ApplicationHandler = std::function<void(QObject* sender, const QString& message)>;
// Installs the handler; returns the previous one. Without one, errors are shown in a plain message.
ApplicationHandler setApplicationHandler(ApplicationHandler handler);
void handleError(QObject* sender, const QString& message);

template <typename F> void guarded(QObject* sender, F&& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        handleError(sender, QString::fromUtf8(e.what()));
    } catch (...) {
        handleError(sender, "Erro desconhecido");
    }
}

// Connects a signal to an event handler of `receiver` that runs in the guard, with the signal's arguments.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection onEvent(Sender* sender, Signal signal, QObject* receiver, Handler handler) {
    // The handler takes as many of the signal's arguments as it declares, as with a plain connection.
    return QObject::connect(sender, signal, receiver,
                            [receiver, handler = std::move(handler)](auto... args)
                                requires std::invocable<const Handler&, decltype(args)...>
                            { guarded(receiver, [&] { handler(args...); }); });
}

} // namespace framework
