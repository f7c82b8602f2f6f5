#pragma once
// A file delivered read-only: it exists and has no write bit at all (owner,
// group or others). Such a copy is never replaced by our writers, even for a
// user whom the system would let write (root), as the platform refuses to
// write a read-only file whoever asks. Only the mode bits are looked at:
// access() and Qt's "User" permissions ask the system, which lets root write
// anything. Header only (the platform's profile functions use it too).

#include <QFileDevice>
#include <QFileInfo>

namespace zelk {

inline bool isReadOnlyFile(const QFileInfo &info)
{
    const QFileDevice::Permissions anyWrite
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.exists() && !(info.permissions() & anyWrite);
}

} // namespace zelk
