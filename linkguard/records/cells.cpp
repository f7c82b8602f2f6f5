/*
 * Turns list cell texts into input values: resilience mode and count in both directions, a comma
 * list of workstation numbers, a name:number driver cell, and a slot number with a fallback.
 */
#include "cells.h"

#include <array>

#include "config_alarm_utilities/modules/latin1text.h"

namespace linkguard {

ResilienceCell parseResilience(const QString &text)
{
    const QString upper = text.toUpper();
    // Compared upper-cased, so "yes", "Yes" and "YES" all give mode 2.
    if (upper == QLatin1String("YES"))
        return {2, 2};
    if (upper == QLatin1String("NO"))
        return {1, 1};
    if (upper.startsWith(QLatin1String("N:")))
        return {3, zelk::leadingInteger(QStringView(upper).mid(2))};
    return {};
}

QString resilienceText(int mode, int count)
{
    switch (mode) {
    case 1:
        return QStringLiteral("No");
    case 2:
        return QStringLiteral("Yes");
    case 3: {
        // The texts of small counts are made once and shared (a list shows
        // one per row).
        constexpr int kShared = 64;
        static const std::array<QString, kShared> shared = [] {
            std::array<QString, kShared> texts;
            for (int n = 0; n < kShared; ++n)
                texts[size_t(n)] = QLatin1String("N:") + QString::number(n);
            return texts;
        }();
        // Counts 0 to 63 return a shared copy built once; negative or larger counts build a new
        // text on each call.
        if (count >= 0 && count < kShared)
            return shared[size_t(count)];
        return QLatin1String("N:") + QString::number(count);
    }
    default:
        return QString();
    }
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

WorkstationList parseWorkstations(const QString &text)
{
    WorkstationList list;
    QStringView rest(text);
    for (;;) {
        qsizetype digits = 0;
        while (digits < rest.size() && isDigit(rest.at(digits)))
            ++digits;
        // Digits, a comma and at least one more character.
        if (digits == 0 || digits + 1 >= rest.size() || rest.at(digits) != QLatin1Char(','))
            break;
        bool ok = false;
        const int n = zelk::leadingInteger(rest.left(digits), &ok);
        if (ok)
            list.append(n);
        rest = rest.mid(digits + 1);
    }
    bool ok = false;
    // The remainder must be a whole number after trimming: from "3,7,12" it is "12"; from "3,7x"
    // it is "7x", so only 3 is kept.
    const int last = rest.trimmed().toInt(&ok, 10);
    if (ok)
        list.append(last);
    return list;
}

DriverNameCell parseDriverName(const QString &text)
{
    DriverNameCell cell;
    // Walks the colons from the last toward the first and takes the first one with a character
    // before and after it: in "drv:" the only colon has nothing after it, so byName stays false.
    for (qsizetype at = text.lastIndexOf(QLatin1Char(':')); at >= 0;
         at = at > 0 ? text.lastIndexOf(QLatin1Char(':'), at - 1) : -1) {
        if (at >= 1 && at + 1 < text.size()) {
            cell.byName = true;
            cell.name = text.left(at);
            cell.number = zelk::leadingInteger(QStringView(text).mid(at + 1));
            break;
        }
    }
    return cell;
}

int parseDriverNumber(const QString &text, int fallback)
{
    bool ok = false;
    const int n = zelk::leadingInteger(text, &ok);
    return ok ? n : fallback;
}

} // namespace linkguard
