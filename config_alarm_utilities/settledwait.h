#pragma once
// A read ahead of a file the host has just written. What a reader keeps of
// a file is shared by the file's signature only when the signature was
// settled before the read (files/filesignature.h): a change within the file
// clock's tick might not show in it. A read ahead runs on a thread of its
// own, ahead of the page that will ask for the file, so it can afford to
// wait those few milliseconds before it reads: what it reads is then known
// by the signature alone, and the page's own read becomes a status read.

#include "files/filesignature.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <thread>

namespace zelk {

// Waits until the regular file at path has a settled signature, when that
// is a matter of milliseconds (its newest time lies less than a tick of a
// fine file clock in the past); at once for anything else (nothing there,
// settled already, times ahead of the clock, a clock of whole seconds).
// For reader threads only: never the GUI thread's.
inline void waitUntilSettled(const QString &path)
{
    // The longest wait: a fine clock's tick and a little.
    constexpr std::int64_t kLongest = 40 * 1000 * 1000;
    // A file rewritten while waited for is waited for again, a few times.
    for (int round = 0; round < 3; ++round) {
        FileSignature signature;
        if (!FileSignature::ofRegularFile(path, &signature))
            return;
        const std::int64_t now = FileSignature::now();
        if (signature.settledBefore(now) || !signature.settledBefore(now + kLongest))
            return;
        // The shortest wait after which it is settled, to the millisecond.
        std::int64_t wait = 1000 * 1000;
        while (!signature.settledBefore(now + wait))
            wait += 1000 * 1000;
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
}

} // namespace zelk
