// The device-output plug-in's file readers over any bytes. The first byte
// picks the file (its lowest bit), the rest is the file:
// - 0: a device output module file: read, written with its own slots, read
//   again: the same content (slots that read as 1 to 4090, as numbers; the
//   template sections only with template lines), and writing that again
//   gives the same bytes; each template line read as a slot template and
//   written back reads the same (name, base, offset, prefix), and so do its
//   instances;
// - 1: proc_def.cfg as the output plug-ins read it: the processes and
//   groups equal those of a plain line-by-line reading (a process only from
//   a header, a group only from a Group line).

#include "slotcast/editing/devtemplate.h"
#include "slotcast/records/modulefile.h"
#include "slotcast/records/slot.h"

#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/processlist.h"
#include "fuzz/fuzz_check.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

using slotcast::ModuleFile;
using slotcast::ProcessSlot;
using zelk::fuzz::check;

namespace {

bool sameSlots(const QList<ProcessSlot> &a, const QList<ProcessSlot> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].process != b[i].process || a[i].slot != b[i].slot)
            return false;
    }
    return true;
}

void moduleRoundTrip(QByteArrayView bytes)
{
    ModuleFile first;
    first.parse(bytes);
    const QByteArray written = first.toBytes(first.slotRows());

    ModuleFile second;
    second.parse(written);

    check(second.name == first.name && second.configTool == first.configTool
              && second.almSystem == first.almSystem,
          "[System] keys");
    check(second.hasModule
              && second.moduleValue == QLatin1String(first.db ? "alm_zelk_opdb" : "alm_zelk_op"),
          "Module");
    check(second.hasDriver && second.driver == first.driver && first.driver >= 0
              && first.driver <= slotcast::kMaxInfodriver,
          "Driver");
    check(second.preamble == first.preamble
              && second.systemLines == first.systemLines
              && second.configLines == first.configLines
              && second.processComments == first.processComments
              && second.otherSections == first.otherSections,
          "kept lines");
    if (first.templateLines.isEmpty())
        check(second.templateLines.isEmpty() && second.instanceLines.isEmpty(), "no templates");
    else
        check(second.templateLines == first.templateLines
                  && second.instanceLines == first.instanceLines,
              "template lines");
    for (const QString &line : first.templateLines) {
        const slotcast::devTemplate tpl(line);
        const slotcast::devTemplate again(tpl.templateLine());
        check(again.name() == tpl.name() && again.baseSlot == tpl.baseSlot
                  && again.slotOffset == tpl.slotOffset && again.prefix == tpl.prefix,
              "template line");
    }
    for (const QString &line : first.instanceLines) {
        slotcast::devTemplate tpl(slotcast::templateLineName(line));
        tpl.setInstancesText(slotcast::templateLineValue(line));
        slotcast::devTemplate again(tpl.name());
        again.setInstancesText(tpl.instancesText());
        check(again.instanceNames == tpl.instanceNames, "instance line");
    }

    QList<ProcessSlot> expected;
    for (const ProcessSlot &s : first.processSlots) {
        check(!s.process.isEmpty() && first.slotOf(s.process) == s.slot, "slot lookup");
        const int value = slotcast::slotValue(s.slot);
        if (slotcast::isSlot(value))
            expected.append({s.process, QString::number(value)});
    }
    check(sameSlots(second.processSlots, expected), "slots");

    check(second.toBytes(second.slotRows()) == written, "second write");
}

// proc_def.cfg read plainly: each line trimmed; "[" ... "]" starts a
// process (none for an empty name); Group= sets its group.
QString plainProcesses(QByteArrayView bytes)
{
    const QByteArrayView body = zelk::withoutByteOrderMark(bytes);
    const QString text = QString::fromLatin1(body.data(), body.size());
    QStringList out;
    bool open = false;
    QString name, group;
    auto close = [&] {
        if (open && !name.isEmpty())
            out << name + QChar(0x1) + group;
    };
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            close();
            open = true;
            name = line.mid(1, line.size() - 2);
            group.clear();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (open && eq >= 0 && QStringView(line).left(eq) == QLatin1String("Group"))
            group = line.mid(eq + 1);
    }
    close();
    return out.join(QChar(0x2));
}

void processList(QByteArrayView bytes)
{
    zelk::ProcessList list;
    list.read(bytes);
    QStringList got;
    for (const zelk::ProcessEntry &p : list.processes())
        got << p.name + QChar(0x1) + p.group;
    check(got.join(QChar(0x2)) == plainProcesses(bytes), "processes and groups");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(zelk::fuzz::quiet), true);
    (void)installed;
    if (size == 0)
        return 0;
    const QByteArrayView file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        processList(file);
    else
        moduleRoundTrip(file);
    return 0;
}
