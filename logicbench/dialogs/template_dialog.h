#pragma once
// Copy by template: several copies of a set of processes in one step, each
// named by replacing the prefix the names share with a new prefix built from
// a first part, a counter, a letter or nothing, and a third part.

#include "logicbench/records/process.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zelk {
class ButtonGroupBox;
}

namespace logicbench {

// What one run of copies is told, free of widgets.
struct TemplateSettings
{
    enum SecondPart { NoAddition, AddNumber, AddLetter };

    bool replaceExisting = true;
    bool maintainRelationships = true;
    int copies = 0;
    QString oldPrefix;          // its length is how much of each name is replaced
    QString firstPart;
    SecondPart second = NoAddition;
    int initialCount = 1;
    int pad = 0;
    QString initialChar = QStringLiteral("A");   // an empty field counts as "A"
    QString thirdPart;

    // The new prefix of copy i (from 0): first part, then the number
    // initialCount + i padded with "0" to `pad` digits, or the character
    // whose code is that of the initial character plus i, or nothing; then
    // the third part.
    QString newPrefix(int i) const;
    // The name a source gets in copy i: its first oldPrefix.size()
    // characters replaced by the new prefix.
    QString copyName(const QString &source, int i) const;
};

// What the page does as copies are made.
struct TemplateSteps
{
    // An existing process is about to be replaced (destroyed): the page
    // drops its row and stops showing it.
    std::function<void(cProcess *)> replacing;
    // A copy has entered the registry: the page gives it a row.
    std::function<void(cProcess *)> created;
};

// Makes every copy of every source (sources in list order within each copy
// index). A copy whose name exists is skipped when that name is a source's,
// a section of the file that made no record, or replacing is off; otherwise
// the existing record is replaced and hands its non-zero block and slot to
// the copy. With maintainRelationships, inputs and a mask that begin with
// the old prefix are pointed at copy i.
//
// Before anything changes the run is refused (-1, `why` set, nothing made)
// when two copies would get one name or a copy's name is not a valid
// process name. Otherwise the number of copies made is returned.
int createTemplateCopies(const TemplateSettings &settings, const QStringList &sources,
                         ProcessRegistry &registry, const TemplateSteps &steps,
                         QString *why = nullptr);

class template_dialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit template_dialogBase(QWidget *parent = nullptr, const char *name = nullptr,
                                 bool modal = false, Qt::WindowFlags flags = {});
    ~template_dialogBase() override;

    QCheckBox *checkOverwrite;
    QCheckBox *checkRelation;
    QSpinBox *spinCopies;
    QLabel *textLabel1;
    QLabel *textLabel2;
    QLineEdit *editOldPrefix;
    QWidget *buttonGroup6;
    QLabel *textLabel2_2;
    QLineEdit *editNewPrefix;
    zelk::ButtonGroupBox *groupNames;
    QRadioButton *radioNo;
    QRadioButton *radioNum;
    QSpinBox *spinInitialCount;
    QLabel *labelPad;
    QSpinBox *spinPad;
    QRadioButton *radioLetter;
    QLineEdit *editInitialChar;
    QLabel *textLabel2_2_2;
    QLineEdit *editNewSuffix;
    QLabel *m_pqLabelExample;
    QLabel *m_pqLabelSelectedCount;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected slots:
    virtual void languageChange();
};

class template_dialog : public template_dialogBase
{
    Q_OBJECT

public:
    // The sources in list order; the first is the example.
    template_dialog(const QList<cProcess *> &sources, QWidget *parent = nullptr);

    // The new prefix of copy i (from 0), from the fields as they stand.
    QString newPrefix(int i) const;
    TemplateSettings settings() const;

    // Takes over the remembered values, then makes the copies (see
    // createTemplateCopies). A refused run is reported in a warning box.
    int createCopies(const QStringList &sources, ProcessRegistry &registry,
                     const TemplateSteps &steps);

    // Remembered from one OK to the next opening, for the life of the
    // loaded library.
    static bool sReplaceExisting;
    static bool sMaintainRelationships;
    static QString sLastNewPrefix;
    static QString sLastNewSuffix;

public slots:
    void oldPrefixChanged(const QString &text);
    void numCopies(int n);
    void showExample();

private:
    QString m_example;   // the name of the example process; empty for none
    bool m_hasExample = false;
};

} // namespace logicbench
