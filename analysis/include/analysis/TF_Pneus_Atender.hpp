// "Pneus a Atender": what on the fleet needs a tire manager's attention, most urgent first (operations::worklist):
// tread or removal near, a dual pair worn apart, a tire too long at a retreader, an empty position, a mounted tire
// without a tread reading. Only reads.
#pragma once

#include <framework/singleform.hpp>

#include <operations/wear.hpp>

#include <functional>
#include <vector>

class QCheckBox;
class QToolButton;

namespace Ui {
class TF_Pneus_Atender;
}

namespace analysis {

class FindingsModel;

class TF_Pneus_Atender : public framework::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Pneus_Atender(QWidget* parent = nullptr);
    ~TF_Pneus_Atender() override;

    // Enter or a double click on a row hands its finding here; without it the window only beeps. The window knows
    // nothing of who opened it and stays open: the movement screen sets this to select the finding's equipment
    // (`Finding::equipment`) and tire (`Finding::tire`; none for an empty position, whose `position` is the wheel)
    // for kinds 'a', 'b', 'd' and 'e', and to open the list of tires away (`Finding::dispatch`) for 'c', closing
    // this window first if it was shown modally and the screen must be seen.
    std::function<void(const operations::Finding&)> onGoTo;

    QToolButton* B_Atualizar = nullptr;

    // Everything the last reading found, and what the check boxes leave of it, both in order of urgency.
    const std::vector<operations::Finding>& findings() const { return read_; }
    const std::vector<operations::Finding>& shown() const;
    // The thresholds the last reading used.
    const operations::WorklistSettings& settings() const { return settings_; }

    // The list is read on each showing, with the fleet's thresholds in force then.
    void FormShow() override;
    // "&Atualizar" (F5): read again; the kinds stay as the user left them.
    void B_AtualizarClick();

    // The words the window uses, for whoever shows the same findings elsewhere.
    static QString kindName(char kind);
    static QString limitsText(const operations::WorklistSettings& settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readList();
    void showKinds();
    void goToCurrent();
    // The check box of a kind; none for a kind the window does not know, whose findings always show.
    QCheckBox* kindBox(char kind) const;

    Ui::TF_Pneus_Atender* ui_;
    FindingsModel* model_ = nullptr;
    operations::WearModel wear_;
    operations::WorklistSettings settings_;
    std::vector<operations::Finding> read_;
    bool kindsFromSettings_ = true; // until the first reading sets the check boxes; then they are the user's
};

} // namespace analysis
