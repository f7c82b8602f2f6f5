#pragma once
// The export of a device output into the device model, free of widgets:
// the output's device description file, its type and its templates' types
// in config/devicetypes.xml, its instance and its templates' instances in
// config/instances.xml, and the rename of all of them. The page decides when
// it runs and with which locks (docs/slotcast.md, "The export").
//
// The list files are edited as text through the shared line editor
// (zelk::ListFileEdit): only this output's own elements are replaced or
// dropped (`type` elements by id; `instance` elements with composite "no"
// by type), every other byte stays as it was, and a file the editor cannot
// follow is left untouched with the reason. New lines take the shared
// writer's layout (zelk::elementLine).

#include "devtemplate.h"

#include "config_alarm_utilities/listedit.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace slotcast {

// What is exported of one output.
struct ExportSource
{
    QString system;
    QString outputName;   // the module file's `Name`
    int infodriver = 0;
    // The output's own parameters: the rows that are not template-assigned
    // and have a slot of 1 to kMaxSlot, in display order.
    QList<DescriptionParam> params;
    // The templates, in name order.
    std::vector<devTemplate> templates;
};

// The output device type id: system + "_" + output name.
QString outputTypeId(const QString &system, const QString &outputName);

// The value of attribute name of a list file's element, as an XML reader
// reads it (either quote, blanks around "=", entities undone); found tells
// whether the element has it.
QString xmlAttribute(const zelk::ListFileEdit::Element &element, const QString &name,
                     bool *found = nullptr);

// A list file created new: declaration "<?xml version = '1.0'
// encoding='windows-1252' ?>", document type rootTag with the system id
// dtdFile, the empty root.
void newXmlDocument(const QString &rootTag, const QString &dtdFile, zelk::XmlDocument *doc);
// Writes it to config/<rootTag>.xml under rootDir (windows-1252, indent 4,
// atomically). False, with the reason, when it cannot be written.
bool saveXmlDocument(const zelk::XmlDocument &doc, const QString &rootDir, const QString &rootTag,
                     QString *error = nullptr);

class DeviceExport
{
public:
    DeviceExport(const QString &rootDir, ExportSource source);

    const ExportSource &source() const { return m_source; }
    QString outputTypeId() const;
    QString templateTypeId(const QString &templateName) const;
    // Why the output cannot be exported (its ids could not name a file in
    // config/devicetypes); empty when it can.
    QString idProblem() const;
    // The templates that can be exported (a name that makes a plain file
    // name), in name order.
    QList<const devTemplate *> exportedTemplates() const;

    // The lines the export writes (the shared writer's, at depth 1).
    QString typeLine(const QString &typeId) const;
    QString outputInstanceLine(const QString &typeId) const;
    // The template instance lines of the template of that type id, each
    // offset from the template's base slot on; an instance whose id an
    // earlier template (name order) or instance already gives is left out.
    QStringList instanceLine(const QString &templateTypeId) const;
    // The instance ids left out for that reason, with the template that
    // would have given them ("S1_OutA_X (template b)").
    QStringList leftOutInstances() const { return m_leftOut; }

    // Writes folder/fileName (relative to the root: the output's own
    // description). Empty when written, else the text of the box:
    // "slotcast::writeDevDescFile - Failed to create folder - " + folder or
    // "slotcast::writeDevDescFile - Failed to open file - " + file (+ why).
    QString writeDevDescFile(const QString &folder, const QString &fileName);
    // Writes a template's description file (removes it without parameters).
    bool writeTemplateDescription(const devTemplate &tpl, QString *error = nullptr);

    // A rename of the output from oldId (the output type id before) with
    // the templates named oldTemplates then: the next writeDeviceTypesFile
    // and writeInstances take the old ids' types and instances as the
    // output's own (in the same pass as the rest of the export: the type
    // lines where the old type stood, the old templates' types dropped, the
    // instances of the old ids rewritten, those of a template gone kept
    // under the renamed type). Nothing when oldId is the output's id now.
    void addRename(const QString &oldId, const QStringList &oldTemplates);
    // The removal of the old description files from the working copy.
    bool removeOldDescriptions(const QString &oldId, const QStringList &oldTemplates);

    // Puts the output's and its templates' type lines into the device type
    // list, and their instance lines into the instance list; a missing list
    // is created. False when the file could not be edited (problems() says
    // why).
    bool writeDeviceTypesFile();
    bool writeInstances();
    // The instance list read ahead while the page did other work (by the
    // path rootDir + "/" + kInstancesList); writeInstances takes it when
    // it still stands as read.
    void setInstancesAhead(zelk::ListFileAhead *ahead) { m_instancesAhead = ahead; }

    // What could not be done, "file: why", for the page's box.
    QStringList problems() const { return m_problems; }

private:
    QString listPath(const QString &rootTag) const;
    bool editList(const QString &rootTag, const QString &operation, const QString &readText,
                  const QString &writeText, const std::function<void(zelk::ListFileEdit &)> &edit,
                  zelk::ListFileAhead *ahead = nullptr);
    void noteProblem(const QString &file, const QString &why);
    // The instance lines of each of templates (exportedTemplates()), in one
    // pass; sets m_leftOut.
    std::vector<QStringList> templateInstanceLines(const QList<const devTemplate *> &templates) const;

    QString m_root;
    ExportSource m_source;
    QStringList m_problems;
    QSet<QString> m_oldIds;                  // the output's ids before renames
    QHash<QString, QString> m_renamedTypes;  // old template type -> new
    mutable QStringList m_leftOut;
    zelk::ListFileAhead *m_instancesAhead = nullptr;
};

} // namespace slotcast
