#pragma once
// What readers made of one version of a file, kept once per process: a
// reader that meets the same version of the file again (the same
// signature) takes what was made instead of reading the file again,
// whichever library it is compiled into. One shared library, so every
// plug-in's copy of a reader (the device-model documents are compiled
// into each plug-in) finds what another copy made.

#include "files/files_export.h"
#include "files/filesignature.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace zelk {

class ZELK_FILES_EXPORT FileReadCache
{
public:
    struct Entry
    {
        // What the reader made of the file: its kind of result (the same
        // name in every library copy of the reader, e.g. the class's
        // typeid name) and the result itself, never changed once kept.
        QByteArray kind;
        FileSignature signature;
        // Whether any later change of the file shows in the signature
        // (FileSignature::settledBefore the read).
        bool settled = false;
        std::shared_ptr<const void> made;
    };

    // What was made of the file at `path` in this version by a reader of
    // this kind; null when nothing was, when the file changed since, or
    // when the version kept was not settled (a change within the clock's
    // tick might not show).
    static std::shared_ptr<const void> find(const QString &path, const QByteArray &kind,
                                            const FileSignature &signature);
    // Keeps what was made of the file, in place of what was kept before
    // (one version per path: an older one lives on only while a reader
    // holds it).
    static void keep(const QString &path, Entry entry);
};

} // namespace zelk
