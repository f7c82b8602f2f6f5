#pragma once
// The device-model writer's own bytes told without building a document,
// and a child of a list file's root written into the bytes read in its
// place, so a save need not wait for the document (docs/
// config_alarm_utilities.md, "The writer's own form").

#include <QByteArrayView>
#include <QString>

namespace zelk {

class ListFileEdit;

// Whether bytes are exactly what XmlDocument::toBytes(4) writes for the
// document they read as, with the root rootTag, told without building the
// document: the declarations and the root's start tag as the writer puts
// them down (checked by writing them), then in the root only elements with
// their attributes, one per line, four blanks a level, attributes in the
// writer's order with values escaped as it escapes them, characters
// outside ASCII only in a UTF-8 file, and the root's end tag with a line
// feed last. False for anything else (text, comments, CDATA or references
// of other forms in the root's content), also where the writer would write
// the same: the caller then writes the document. Linear in the bytes.
bool isWrittenForm(QByteArrayView bytes, const QString &rootTag);

// Saves the bytes an open line editor holds (a file of the plain form,
// edited on its bytes) to path with the root's child element `index` put
// down as `text` (its lines as elementText gives them at depth 1; index
// -1: none replaced), when the result is in the writer's own form
// (isWrittenForm): then it is exactly what XmlDocument::save writes for
// the document read with that element replaced by the one written so.
// *taken false (nothing written, false returned): it is not, the element
// shares a line, or the text is not ASCII in a file other than UTF-8; the
// caller then writes the document. *taken true: the result of the save
// (false with the reason, as saveFileBytes gives it).
bool saveReplaced(const ListFileEdit &read, const QString &rootTag, const QString &path, int index,
                  const QString &text, bool *taken, QString *error = nullptr);

} // namespace zelk
