#pragma once
// The input module file of the device-input plug-in,
// config/alarms/<system>/inputs/al_acq_NNNN.cfg: Latin-1 text, one LF after
// every line, a [System] section (Module, Name, ConfigTool) and one section
// per input, written in ascending order of input name.

#include "cinput.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace inwatch {

// The Module word of its files ("db" may follow it).
extern const char kModuleWord[];

// The module number of an entry name "al_acq_NNNN.cfg" (four digits,
// letter case ignored); -1 for any other name.
int moduleNumberOfEntry(const QString &entryName);
// "al_acq_" + number with four digits + ".cfg".
QString moduleEntryName(int number);
// "config/alarms/<system>/inputs/al_acq_NNNN.cfg".
QString moduleFilePath(const QString &system, int number);

// The bytes without a leading UTF-8 byte-order mark (an editor's; the
// writer does not write it back).
QByteArrayView withoutByteOrderMark(QByteArrayView bytes);
// Whether the file starts with a UTF-8 byte-order mark.
bool startsWithByteOrderMark(const QString &path);

// One input module file in memory. What the reader does not understand is
// kept and written back: lines above the first header, the other lines of
// [System], unknown keys of the input sections (in cInput::otherLines) and
// whole sections that are neither [System] nor input sections.
class ModuleFile
{
public:
    // A new module: no inputs, this plug-in's ConfigTool, no "db".
    ModuleFile();
    ModuleFile(ModuleFile &&) = default;
    ModuleFile &operator=(ModuleFile &&) = default;
    ~ModuleFile();

    // What is read of each input section.
    enum class Reading {
        Whole,      // every key: the inputs of this plug-in's own modules
        NamesOnly   // its number and Name only, as readers of modules of any
                    // flavour need them (the driver-status plug-in's inputs
                    // have other keys); nothing is reported about the other
                    // keys, and they are not kept: such a file is only read,
                    // never saved
    };

    // Replaces the content with the file's. Input sections are those whose
    // name contains "Input_" and digits and that hold a key line; an input
    // section without key lines is skipped.
    void parse(const QByteArray &bytes, Reading reading = Reading::Whole);
    // Reads the file; false (content unchanged) when it cannot be read.
    bool load(const QString &path, Reading reading = Reading::Whole);

    // The file's bytes with the inputs held here, or with inputs held
    // elsewhere (written in ascending name order either way).
    QByteArray toBytes() const;
    QByteArray toBytes(QList<const cInput *> inputs) const;
    // Replaces the file atomically; false when it cannot be written (the
    // old file then stays as it was).
    bool save(const QString &path) const;
    bool save(const QString &path, const QList<const cInput *> &inputs) const;

    QList<const cInput *> inputList() const;
    // Hands the inputs over to the caller; the file keeps the rest.
    std::vector<std::unique_ptr<cInput>> takeInputs();

    QString name;         // [System] Name: the display name
    QString configTool;   // [System] ConfigTool; the writer writes this value
    QString moduleValue;  // [System] Module as read
    bool db = false;      // Module ended in "db"; written back as "inwatchdb"
    QStringList preamble;     // lines above the first header
    QStringList systemLines;  // other lines of [System] (comments, other keys)
    QList<QStringList> otherSections;  // header line first, as read
    std::vector<std::unique_ptr<cInput>> inputs;  // file order
};

} // namespace inwatch
