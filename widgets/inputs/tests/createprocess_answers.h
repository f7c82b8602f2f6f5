#pragma once
// How the input editors' tests answer their "Create Process for Selected
// Inputs" dialog (zelk::CreateProcessForm, widgets/inputs/createprocessform.h)
// through the prompt seam, as a user fills it: "All" or "Selected", the
// prefix and group, and each overall box ticked or not with its name
// templates. Header only.

#include "widgets/formparts.h"
#include "widgets/inputs/createprocessform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <functional>
#include <optional>

namespace zelk {
namespace testing {

struct CreateProcessChoices
{
    bool all = false;   // "All"; else "Selected"
    QString prefix;
    QString group;
    // An overall box: ticked, and its process and group name templates
    // (unset: as the dialog shows them).
    struct Box
    {
        bool on = false;
        std::optional<QString> name;
        std::optional<QString> group;
    };
    // Top to bottom: the plug-in's two boxes, then the global one.
    std::array<Box, 3> boxes;
};

// Fills a dialog of class Dialog (a CreateProcessForm) with `choices` and
// ends it with `result`; any other dialog is rejected.
template<class Dialog>
std::function<int(QDialog *)> answerCreateProcess(const CreateProcessChoices &choices,
                                                  int result = QDialog::Accepted)
{
    return [choices, result](QDialog *d) {
        auto *dialog = dynamic_cast<Dialog *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        (choices.all ? dialog->radioAll : dialog->radioSelected)->setChecked(true);
        dialog->m_pqEditProcessPrefix->setText(choices.prefix);
        dialog->m_pqEditProcessGroup->setText(choices.group);
        for (std::size_t i = 0; i < choices.boxes.size(); ++i) {
            const formparts::OverallBox &box = dialog->overallBoxes()[i];
            const CreateProcessChoices::Box &chosen = choices.boxes[i];
            box.check->setChecked(chosen.on);
            if (chosen.name)
                box.nameEdit->setText(*chosen.name);
            if (chosen.group)
                box.groupEdit->setText(*chosen.group);
        }
        return result;
    };
}

} // namespace testing
} // namespace zelk
