#include "framework/guard.hpp"

#include "framework/dialogs.hpp"

namespace framework {

namespace {
ApplicationHandler& installed() {
    static ApplicationHandler handler;
    return handler;
}
} // namespace

ApplicationHandler setApplicationHandler(ApplicationHandler handler) {
    ApplicationHandler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

void handleError(QObject* sender, const QString& message) {
    if (installed()) {
        // The handler itself must not throw into the event loop.
        try {
            installed()(sender, message);
            return;
        } catch (...) {
        }
    }
    DialogService::instance().messageDialog(message, MessageKind::Error, {mrOk});
}

} // namespace framework
