#pragma once
// The "Manage Templates" dialog of the device-output page: picks a slot
// template of the current output (or makes a new one), sets its process-name
// prefix, base slot and offset, gives each parameter its slot inside the
// template and chooses its instances. It edits the records of the page's
// template dictionary it is given in place, and stores only the templates
// the user changed in it; the page's manageTemplate() runs it on a copy of
// its dictionary, takes the copy back and applies the templates on OK.

#include "slotcast/editing/templates.h"
#include "widgets/formclass.h"
#include "widgets/ticked_names_tab.h"

#include <QDialog>
#include <QSet>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTreeWidgetItem;
class QWidget;

namespace zelk {
class ModuleListView;
class TickedNamesModel;
}

namespace slotcast {

class manage_tempBase : public QDialog
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(manage_tempBase)

    QLabel *textLabel1;
    QComboBox *comboTemplates;
    QPushButton *buttonNew;
    QTabWidget *tabWidget;
    QWidget *tabConfiguration;
    QLabel *textLabel1_2;
    QLineEdit *editPrefix;
    QLabel *textLabel1_2_2_2;
    QSpinBox *spinBase;
    QLabel *textLabel1_2_2;
    QSpinBox *spinOffset;
    zelk::ModuleListView *listSlots;
    QPushButton *buttonAutoNumberSlots;
    QPushButton *buttonClearSlots;
    QWidget *tabInstances;
    QTableView *tableInstance;
    // The instance table's rows: each instance's name and tick.
    zelk::TickedNamesModel *instanceRows;
    QPushButton *buttonSelectAll;
    QPushButton *buttonUnselectAll;
    QPushButton *buttonSelectSelected;
    QPushButton *buttonUnselectSelected;
    // The instances tab the members above it are the widgets of.
    zelk::TickedNamesTab instanceTab;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

public slots:
    virtual void languageChange();
};

class manage_temp : public manage_tempBase
{
    Q_OBJECT

public:
    // Why a new template name cannot be taken (empty when it can): the
    // page's rules besides "already exists".
    using NameCheck = std::function<QString(const QString &)>;

    explicit manage_temp(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});
    ~manage_temp() override;

    Q_DISABLE_COPY_MOVE(manage_temp)

    // Fills the dialog: the process names (in the process file's order) and
    // the dictionary it edits (not owned).
    void setTemplates(const QStringList &processNames, TemplateDict *templates);
    void setNameCheck(NameCheck check) { m_nameCheck = std::move(check); }
    // Runs a modal manager (object name "manage_temp") over `edited`, a
    // copy of the page's templates, with the page's name rule: true when
    // the user chose OK, the template shown stored into the copy first.
    static bool editCopy(QWidget *parent, const QStringList &processNames, TemplateDict *edited, NameCheck check);
    // Refills the instance table for the current template.
    void currentTemplate();
    // The template the widgets show; null when none.
    devTemplate *current() const { return m_current; }
    // Whether the user changed the template named so in this dialog (its
    // prefix, a number, a slot, an instance check): only such a template
    // is stored, so one merely looked at stays exactly as it was.
    bool isEdited(const QString &name) const { return m_edited.contains(name); }

public slots:
    void dummy();
    void selectAllInstances();
    void unselectAllInstances();
    void selectSelectedInstances();
    void unselectSelectedInstances();
    void newTemplate();
    void changeTab(QWidget *page);
    void saveCurrentTemplate();
    void itemDoubleClicked(QTreeWidgetItem *item);
    void slotChange(QTreeWidgetItem *item, int column, const QString &text);
    void changePrefix(const QString &prefix);
    void selectTemplate(const QString &name);
    void autoNumberSlots();
    void clearSlots();

private:
    void setInstanceChecks(bool checked, bool selectedOnly);
    QList<QTreeWidgetItem *> selectedSlotRows() const;
    // Notes a change of the widgets as the user's edit of the current
    // template (not while the dialog fills them).
    void noteEdit();
    // The same for an edit of the parameter listing (prefix, slots).
    void noteListingEdit();

    devTemplate *m_current = nullptr;
    QStringList m_processNames;
    QSet<QString> m_processSet;
    bool m_repeatedNames = false;   // a name is listed more than once
    TemplateDict *m_templates = nullptr;
    NameCheck m_nameCheck;
    QSet<QString> m_edited;
    QSet<QString> m_listingEdited;
    bool m_filling = false;
};

} // namespace slotcast
