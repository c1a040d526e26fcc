/*
 * Provides one process-wide dialog service that callers reach through instance(). The default is a
 * Qt service that opens real message boxes, menus and drags. The other is a scripted service that
 * records each request in `shown` and answers from queued results. install swaps the service and
 * returns the previous one, so a test can put a scripted service in place before running the code
 * and restore the old one afterwards. Message dialogs turn result codes into standard buttons and
 * return the code of the button that was clicked.
 */
#include "framework/dialogs.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace framework {

namespace {
// A function-local static, so the default Qt service is built on first use. install replaces it in
// this same slot.
std::unique_ptr<DialogService>& current() {
    static std::unique_ptr<DialogService> service = std::make_unique<QtDialogService>();
    return service;
}
} // namespace

DialogService& DialogService::instance() { return *current(); }

std::unique_ptr<DialogService> DialogService::install(std::unique_ptr<DialogService> service) {
    // The old service is moved out before the slot is refilled. A null argument puts a fresh Qt
    // service back, so the slot is not left empty for instance() to dereference.
    std::unique_ptr<DialogService> previous = std::move(current());
    current() = service ? std::move(service) : std::make_unique<QtDialogService>();
    return previous;
}

int QtDialogService::showModal(QDialog& window) { return window.exec(); }

int QtDialogService::messageDialog(const QString& text, MessageKind kind, const QList<int>& buttons, int defaultButton) {
    QMessageBox box;
    box.setText(text);
    switch (kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle("Erro");
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle("Aviso");
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle("Confirmação");
        break;
    default:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle("Informação");
    }
    // clickedButton() gives back a button pointer, not a code, so each added button is paired with
    // the code it stands for.
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (int b : buttons) {
        // Any code other than yes, no or cancel gets an Ok button, but the code that was passed in
        // is still what gets returned. For example, mrOk shows "OK" and returns mrOk.
        QMessageBox::StandardButton sb = b == mrYes ? QMessageBox::Yes : b == mrNo ? QMessageBox::No
                                         : b == mrCancel ? QMessageBox::Cancel : QMessageBox::Ok;
        QAbstractButton* button = box.addButton(sb);
        if (b == mrYes) button->setText("&Sim");
        if (b == mrNo) button->setText("&Não");
        if (b == mrCancel) button->setText("Cancelar");
        map.emplace_back(button, b);
        // addButton with a standard button creates a push button, and setDefaultButton needs that
        // type, hence the cast.
        if (b == defaultButton) box.setDefaultButton(static_cast<QPushButton*>(button));
    }
    box.exec();
    for (const auto& [button, result] : map)
        if (box.clickedButton() == button) return result;
    return buttons.contains(mrCancel) ? mrCancel : mrNone; // closed without a button
}

void QtDialogService::showMessage(const QString& text) {
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.exec();
}

void QtDialogService::beep() { QApplication::beep(); }

void QtDialogService::setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

QAction* QtDialogService::popupMenu(QMenu& menu, const QPoint& at) { return menu.exec(at); }

bool QtDialogService::drag(QDrag& drag) { return drag.exec(Qt::CopyAction) != Qt::IgnoreAction; }

// Records the window by object name. The result comes from onModal if it is set, otherwise from
// the next queued modal result, otherwise it is mrCancel.
int ScriptedDialogService::showModal(QDialog& window) {
    shown.push_back({Shown::What::Modal, window.objectName()});
    // The window really shows (on the offscreen platform), so that its show and activation handlers run,
    // but no modal loop blocks the test.
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    int r = mrCancel;
    if (onModal) {
        r = onModal(window);
    } else if (!modalResults.empty()) {
        r = modalResults.front();
        modalResults.pop_front();
    }
    // Hidden again, so each showing starts and ends the way a returning exec would leave it.
    window.hide();
    return r;
}

int ScriptedDialogService::messageDialog(const QString& text, MessageKind kind, const QList<int>&, int defaultButton) {
    shown.push_back({Shown::What::MessageDialog, text, kind, defaultButton});
    // With no queued answer the result is mrOk, whatever buttons were offered. For a {mrYes, mrNo}
    // question this counts as "not yes", so B_ExcluiClick deletes nothing.
    if (answers.empty()) return mrOk;
    const int a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedDialogService::showMessage(const QString& text) { shown.push_back({Shown::What::Message, text}); }

void ScriptedDialogService::beep() { shown.push_back({Shown::What::Beep, {}}); }

void ScriptedDialogService::setClipboardText(const QString& text) {
    clipboard = text;
    shown.push_back({Shown::What::Clipboard, text});
}

// Records the non-separator action texts joined by "|". The next queued choice is then used up
// even when nothing matches. Matching is on exact text, accelerator "&" included, against the
// first enabled action.
QAction* ScriptedDialogService::popupMenu(QMenu& menu, const QPoint&) {
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) texts << a->text();
    shown.push_back({Shown::What::Menu, texts.join("|")});
    if (menuChoices.empty()) return nullptr;
    const QString choice = menuChoices.front();
    menuChoices.pop_front();
    for (QAction* a : menu.actions())
        if (a->text() == choice && a->isEnabled()) return a;
    return nullptr;
}

bool ScriptedDialogService::drag(QDrag& drag) {
    // Records the dragged text and reports that no drop happened.
    shown.push_back({Shown::What::Drag, drag.mimeData() ? drag.mimeData()->text() : QString()});
    return false;
}

// Returns plain messages and message dialogs together, in the order they were shown.
QStringList ScriptedDialogService::messages() const {
    QStringList out;
    for (const auto& s : shown)
        if (s.what == Shown::What::MessageDialog || s.what == Shown::What::Message) out << s.text;
    return out;
}

// Counts modal showings by the window's object name, so two windows with the same name are counted
// together.
int ScriptedDialogService::modalShowings(const QString& name) const {
    return static_cast<int>(std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.what == Shown::What::Modal && s.text == name; }));
}

} // namespace framework
