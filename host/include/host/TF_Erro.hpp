// The error window: every error that escapes a window ends here, shown as the message the database's error
// package gives for it, with the raw text kept for support. Errors of the accounting integration list the
// inconsistencies they left instead.
#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace Ui {
class TF_Erro;
}

namespace host {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The application-wide handler. Never raises an error itself.
    void Translate(QObject* sender, const QString& message);
    const QString& technicalMessage() const { return technical_; }
    // The technical information as copied to the clipboard.
    QString technicalInformation() const;

private:
    // False when the accounting path itself failed (recording, listing or showing the inconsistencies).
    bool accountingInconsistencies(QString& failure);
    void present(const QString& shown, const QString& technical);
    Ui::TF_Erro* ui_;
    QString technical_;
};

} // namespace host
