// The error window: every error that escapes a window ends here, shown as the message the database's error
// package gives for it.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QToolButton;
class QMenu;
class QAction;

namespace host {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The application-wide handler.
    void Translate(QObject* sender, const QString& message);
    const QString& technicalMessage() const { return technical_; }

private:
    QString technical_;
};

} // namespace host
