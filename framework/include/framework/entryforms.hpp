// Bases of entry windows: the record card frame, the detail window that edits one row of a caller's
// cached-update query, the list base, and the filter dialog base.
#pragma once

#include "framework/dbcontrols.hpp"
#include "framework/label3d.hpp"
#include "framework/singleform.hpp"

#include <engine/dataset.hpp>

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

class QLineEdit;

namespace framework {

// What becomes of typed text that is no value of its field when a window takes the focus from its controls.
enum class TypedText {
    Refused, // a save: the user is told which field, the focus goes there, the handler ends unseen
    Kept,    // leaving: the text stays typed, as a change the window may ask about
};
// Hands what the window's edits hold to their fields, running the focused one's exit handler, and takes the
// focus away.
void takeFocusFromControls(QWidget* window, TypedText typed = TypedText::Refused);
// Whether some edit of the window holds text that has not reached its field.
bool hasTypedText(QWidget* window);
// Drops such text: the edits show their fields again.
void discardTyped(QWidget* window);
// Puts the focus on the window's edit of `field` (a refused column); false when the window shows no such field.
bool focusField(QWidget* window, const QString& field);

class TF_Entry_Form : public BaseWindow {
    Q_OBJECT
public:
    explicit TF_Entry_Form(QWidget* parent = nullptr);

    TLabel3D* L_Titulo = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton *B_Grava = nullptr, *B_Altera = nullptr, *B_Novo = nullptr, *B_Exclui = nullptr, *B_Print = nullptr,
                *B_Sair = nullptr;
    DBNavigator* DB_Navigator = nullptr;

    void setDataSource(engine::DataSource* s);
    engine::DataSource* dataSource() const { return source_; }
    void setFirstControl(QWidget* w) { firstControl_ = w; }

    virtual void FormActivate();
    virtual void B_SairClick() { close(); }
    virtual void B_GravaClick();
    virtual void B_AlteraClick();
    virtual void B_NovoClick();
    virtual void B_ExcluiClick();

private:
    QPointer<engine::DataSource> source_;
    QPointer<QWidget> firstControl_;
};

class TF_DetailGrid2 : public BaseWindow {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QToolButton *B_Novo = nullptr, *B_Grava = nullptr, *B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr, *Grava1 = nullptr, *Sair1 = nullptr;

    // The caller's query whose current row the window edits.
    engine::DataSet* dataSet() const { return dataSet_; }
    void setDataSet(engine::DataSet* d) { dataSet_ = d; }
    void setFirstControl(QWidget* w) { firstControl_ = w; }
    std::function<void(bool deleted)> afterSave = [](bool) {};
    std::function<void()> afterCancel = [] {};

    // Puts the query into editing, shows the window modally, and cancels an edit still open afterwards.
    void AlteraRegistro(engine::DataSet* query);
    void NovoRegistro(engine::DataSet* query);
    void ExcluiRegistro(engine::DataSet* query);
    void ConsultaRegistro(engine::DataSet* query);

    virtual void FormShow();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    // Whether the user changed the record: what the caller filled in before showing the window is no change.
    virtual bool changedByUser() const;
    // Posts the row into the cache and writes the cached updates; a window whose write is an operation of its
    // own overrides it.
    virtual void Grava();
    void Novo();
    void Cancela();

protected:
    void showEvent(QShowEvent* event) override;
    // The record as the user is shown it: what `changedByUser` compares with.
    void recordShown();

private:
    QPointer<engine::DataSet> dataSet_;
    QPointer<QWidget> firstControl_;
    QVariantList shownValues_;
};

class TF_EntryGrid2 : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;
    // The list's query, which the window closes when it goes.
    void setGridQuery(engine::DataSet* q) { gridQuery_ = q; }

private:
    QPointer<engine::DataSet> gridQuery_;
    QStringList list_;
};

class TFilter : public BaseWindow {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QToolButton *B_OK = nullptr, *B_Cancela = nullptr;

    virtual void B_OKClick() { close(); }
    virtual void B_CancelaClick() { close(); }

protected:
    // Shows `message` as an error, puts the focus on `field` and ends the handler unseen.
    [[noreturn]] void refuse(const QString& message, QWidget* field) const;
    // The code an edit holds: nullopt when empty; refuses, naming the field, text that is no whole number.
    std::optional<qint64> codeIn(QLineEdit* edit, const QString& name) const;
    // The module's search on `sql` (result column 2, search panel shown); the code chosen is written into
    // `edit`. False when there is no search or the user cancelled: the edit is left as it was.
    bool searchInto(QLineEdit* edit, const char* sql);
};

} // namespace framework
