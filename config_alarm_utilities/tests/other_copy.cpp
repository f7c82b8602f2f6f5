// A second copy of the device-model documents in one process, linked as a
// plug-in links them (a shared library with the static library compiled
// in, its own symbols hidden): what the tests' copy and this one share.

#include "config_alarm_utilities/document.h"

// The record of `id` in config/instances.xml below `root` as this copy's
// view reads it (the view goes; the tables it read stay shared), or null.
extern "C" Q_DECL_EXPORT const void *zelk_other_copy_instance(const QString &root, const QString &id)
{
    Document::setRootDirectory(root);
    Document_Instances doc;
    return doc.load() ? doc.instance(id) : nullptr;
}
