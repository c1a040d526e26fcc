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
    // An error raised while the user is being told of another (a handler that runs again as the error window
    // opens or closes and hands the focus back) is the same failed action: one message, and never a second
    // error window over the first.
    static bool telling = false;
    if (telling) return;
    telling = true;
    struct Told {
        ~Told() { telling = false; }
    } told;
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
