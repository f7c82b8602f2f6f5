#include "modulefile.h"

#include "linkguard/constants.h"

#include <QDir>

#include <algorithm>

namespace linkguard {

QString InputCodec::defaultConfigTool()
{
    return QString(kMenuPath);
}

QLatin1String InputCodec::moduleWord()
{
    return kModuleWord;
}

bool InputCodec::Reader::read(const zelk::Latin1Section &s,
                              std::vector<std::unique_ptr<cInput>> &records)
{
    return zelk::readInputSection(s, records, [&](int number) {
        keys.clear();
        QStringList comments, others;
        zelk::takeSectionLines(s, keys, comments, others);
        keys.any = true;   // the section has key lines
        auto input = std::make_unique<cInput>(number, QString());
        // Most sections carry the name the writer gives the number: the
        // text made for it is kept.
        if (input->sectionName != s.name)
            input->sectionName = s.name.toString();
        input->read(keys, documents);
        input->otherLines = std::move(others);
        input->commentLines = std::move(comments);
        return input;
    });
}

void InputCodec::write(QByteArray &out, QList<const cInput *> list)
{
    zelk::sortInputsByName(list);
    qsizetype room = 0;
    for (const cInput *input : std::as_const(list))
        room += input->writeRoom();
    const qsizetype old = out.size();
    out.resize(old + room);
    char *at = out.data() + old;
    for (const cInput *input : std::as_const(list))
        at = input->write(at);
    out.truncate(at - out.constData());
}

bool saveModuleFile(cAcqFile *module, const QString &dir, const ModuleFile &frame,
                    const QList<const cInput *> &inputs)
{
    if (!module || module->fileName().isEmpty())
        return false;
    const QString path = dir + QLatin1Char('/') + module->fileName();
    if (!frame.save(path, inputs))
        return false;
    module->setLastModified(path);
    return true;
}

} // namespace linkguard
