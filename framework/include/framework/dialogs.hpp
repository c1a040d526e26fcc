// Every modal showing, message, beep and clipboard write of the module goes through one service, so that
// tests can answer dialogs in order and see what was shown without ever blocking on a modal loop.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class QDrag;
class QMenu;
class QPoint;
class QWidget;

namespace framework {

// Modal results, numbered as the windows compare them.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum class MessageKind { Error, Warning, Confirmation, Information };

class DialogService {
public:
    virtual ~DialogService() = default;
    // Shows a window modally and returns its modal result.
    virtual int showModal(QDialog& window) = 0;
    // A message dialog with a kind and buttons (mrOk, mrYes, ...); returns the button pressed. Enter presses
    // `defaultButton` (mrNone: the first button).
    virtual int messageDialog(const QString& text, MessageKind kind, const QList<int>& buttons, int defaultButton = mrNone) = 0;
    // A plain message with an OK button.
    virtual void showMessage(const QString& text) = 0;
    virtual void beep() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // A pop-up menu at a point of the screen; the action chosen, or none.
    virtual QAction* popupMenu(QMenu& menu, const QPoint& at) = 0;
    // A drag the user started; true when it was dropped somewhere that took it.
    virtual bool drag(QDrag& drag) = 0;

    static DialogService& instance();
    // Replaces the service (tests install a scripted one); returns the previous one.
    static std::unique_ptr<DialogService> install(std::unique_ptr<DialogService> service);
};

// The real service: Qt's modal loops, message boxes, beep and clipboard.
class QtDialogService : public DialogService {
public:
    int showModal(QDialog& window) override;
    int messageDialog(const QString& text, MessageKind kind, const QList<int>& buttons, int defaultButton = mrNone) override;
    void showMessage(const QString& text) override;
    void beep() override;
    void setClipboardText(const QString& text) override;
    QAction* popupMenu(QMenu& menu, const QPoint& at) override;
    bool drag(QDrag& drag) override;
};

// Answers in order what a test scripted, and records what was shown.
class ScriptedDialogService : public DialogService {
public:
    struct Shown {
        enum class What { Modal, MessageDialog, Message, Beep, Clipboard, Menu, Drag } what;
        // The window's object name, the message, the clipboard text, a menu's actions joined by "|", or what a
        // drag carries as text.
        QString text;
        MessageKind kind = MessageKind::Information;
        int defaultButton = mrNone; // of a message dialog
    };

    // What a modal window does while "shown": by default it returns the next scripted modal result (mrCancel
    // when none is left). A handler can drive the window (click its buttons) and return its result.
    std::function<int(QDialog&)> onModal;
    std::deque<int> modalResults;
    std::deque<int> answers; // message dialog buttons, in order (mrOk when none is left)
    std::deque<QString> menuChoices; // the text of the action chosen in each menu, in order (none when none is left)
    std::vector<Shown> shown;
    QString clipboard;

    int showModal(QDialog& window) override;
    int messageDialog(const QString& text, MessageKind kind, const QList<int>& buttons, int defaultButton = mrNone) override;
    void showMessage(const QString& text) override;
    void beep() override;
    void setClipboardText(const QString& text) override;
    QAction* popupMenu(QMenu& menu, const QPoint& at) override;
    bool drag(QDrag& drag) override; // recorded, never dropped

    QStringList messages() const; // texts of message dialogs and plain messages, in order
    int modalShowings(const QString& name) const; // times the window of that object name was shown modally
};

} // namespace framework
