/*
 * Tests the name checks and the wildcard matcher. It covers which strings pass as path segments,
 * system names and item names, whether a file name fits in 255 UTF-8 bytes, and how glob-style
 * patterns match a whole name or any part of one. It also checks how NameKey and SectionKey
 * compare and hash with the process's hash seed. Each check is table driven: a _data slot lists
 * the rows, and the slot of the same name fetches each row and compares the call's result with the
 * expected column.
 */
#include "config_alarm_utilities/names.h"
#include "config_alarm_utilities/namekey.h"

#include <QtTest>

using namespace zelk;

class tst_names : public QObject
{
    Q_OBJECT
private slots:
    // Blanks, non-ASCII letters and inner dots are allowed, while empty or null names, . and ..,
    // slashes, backslashes, colons and control characters are refused.
    void pathSegments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "North" << true;
        QTest::newRow("blank inside") << "South Plant" << true;
        QTest::newRow("non-ASCII") << QString::fromUtf8("Süd") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // Only names made of exactly one or two dots are refused; three dots pass.
        QTest::newRow("three dots are a name") << "..." << true;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("colon") << "C:" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("newline") << "a\n" << false;
        QTest::newRow("DEL") << QString::fromLatin1("a\x7f") << false;
        QTest::newRow("null") << QString() << false;
        QTest::newRow("dots inside") << "v1.2" << true;
    }
    // Alarm system names are checked the same way.
    void pathSegments()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QCOMPARE(isPlainPathSegment(name), ok);
        // The same rows are checked against the system-name test, which must agree on every one.
        QCOMPARE(isValidSystemName(name), ok);
    }

    // A name plus its extension must fit in one file name of the file
    // system: 255 bytes of UTF-8, not 255 characters.
    void fileNameLength_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short") << "PumpCtl.xml" << true;
        // 251 letters plus ".xml" give 255 bytes, the limit; one more letter gives 256 and is
        // refused.
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('t')) + ".xml" << true;
        QTest::newRow("256 bytes") << QString(252, QLatin1Char('t')) + ".xml" << false;
        // 300 one-byte characters are 300 bytes, over the limit.
        QTest::newRow("300 characters") << QString(300, QLatin1Char('t')) << false;
        // 126 two-byte characters: 252 bytes, then ".xml".
        QTest::newRow("two-byte letters over") << QString(126, QChar(0xfc)) + ".xml" << false;
        // 125 two-byte letters are 250 bytes, and with ".xml" 254, which fits.
        QTest::newRow("two-byte letters within") << QString(125, QChar(0xfc)) + ".xml" << true;
    }
    void fileNameLength()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, fits);
        QCOMPARE(fileNameFits(fileName), fits);
    }

    // Item names allow blanks and semicolons inside and Latin-1 letters, but not brackets, commas,
    // equals signs, control characters, or a blank or semicolon at either end.
    void itemNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "Pump_1" << true;
        QTest::newRow("blank inside") << "Pump 1" << true;
        QTest::newRow("semicolon inside") << "a;b" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("open bracket") << "a[b" << false;
        QTest::newRow("close bracket") << "a]b" << false;
        QTest::newRow("comma") << "a,b" << false;
        QTest::newRow("equals") << "a=b" << false;
        // A semicolon is only allowed after the first character.
        QTest::newRow("leading semicolon") << ";a" << false;
        QTest::newRow("leading blank") << " a" << false;
        QTest::newRow("trailing blank") << "a " << false;
        QTest::newRow("tab inside") << "a\tb" << false;
        QTest::newRow("delete inside") << "a\x7f" "b" << false;
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("P\u00fcmpe \u00df\u00ff") << true;
        // The names go into Latin-1 files, which would hold "?" in their place.
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("P\u00fcmpe \u20ac") << false;
        QTest::newRow("arrow") << QString::fromUtf8("Pumpe\u2192A") << false;
        QTest::newRow("beyond the BMP") << QString::fromUtf8("Pumpe \U0001F525") << false;
        // A trailing no-break space is refused like a trailing blank.
        QTest::newRow("trailing no-break space") << QString::fromUtf8("a\u00a0") << false;
    }
    void itemNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QString why;
        QCOMPARE(isValidItemName(name, &why), ok);
        // The reason text must be filled exactly when the name is refused and left empty when it
        // is accepted.
        QCOMPARE(why.isEmpty(), ok);
    }

    // Patterns must match the whole name with case counting by default; * may cross slashes and
    // newlines, regex characters are taken literally, and unfinished brackets are plain text.
    void wildcards_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star") << "Pump*" << "Pump_12" << true;
        QTest::newRow("star empty") << "Pump*" << "Pump" << true;
        QTest::newRow("question") << "Pump?" << "Pump1" << true;
        QTest::newRow("question needs one") << "Pump?" << "Pump" << false;
        QTest::newRow("question only one") << "Pump?" << "Pump12" << false;
        QTest::newRow("case counts") << "pump" << "Pump" << false;
        QTest::newRow("whole name") << "pump" << "pumps" << false;
        QTest::newRow("star crosses slash") << "A*B" << "A/x/B" << true;
        QTest::newRow("set") << "P[ab]" << "Pb" << true;
        QTest::newRow("negated set") << "P[!ab]" << "Pb" << false;
        QTest::newRow("regex chars are plain") << "a.b+(c)" << "a.b+(c)" << true;
        QTest::newRow("dot is plain") << "a.b" << "axb" << false;
        // An unclosed [ has no set to open, so it and the letters after it match themselves.
        QTest::newRow("unclosed bracket is plain") << "a[b" << "a[b" << true;
        QTest::newRow("negated bracket alone is plain") << "[!]" << "[!]" << true;
        // A ] right after [ or [! belongs to the set instead of closing it, so "[]a]" is the set
        // of ] and a.
        QTest::newRow("bracket first in set") << "[]a]" << "]" << true;
        QTest::newRow("bracket first in negated set") << "[!]a]" << "b" << true;
        QTest::newRow("bracket first in negated set excludes") << "[!]a]" << "]" << false;
        QTest::newRow("star matches newline") << "a*b" << "a\nb" << true;
    }
    void wildcards()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(wildcardMatch(pattern, text), matches);
    }

    // Every malformed bracket pattern must still produce a valid regular expression, so no user
    // input can make matching fail.
    void wildcardPatternsAlwaysCompile()
    {
        for (const char *p : {"[", "[!", "[!]", "[]", "[^]", "a[]]b", "[\\]", "*[?"})
            QVERIFY2(wildcardRegex(QString::fromLatin1(p)).isValid(), p);
    }

    // In the contains scope the pattern may match any part of the text, so there are no implicit
    // anchors.
    void wildcardContains_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("part of the name") << "Door" << "Hall_Door_Open" << true;
        // An empty pattern is expected to match any text.
        QTest::newRow("empty matches all") << "" << "Anything" << true;
        QTest::newRow("case counts") << "door" << "Hall_Door" << false;
        QTest::newRow("star anywhere") << "H*D" << "xHall_Dx" << true;
        QTest::newRow("question") << "P?mp" << "A_Pump" << true;
        QTest::newRow("set") << "[ab]x" << "Tbx" << true;
        QTest::newRow("set misses") << "[ab]x" << "Tcx" << false;
        QTest::newRow("regex chars are plain") << "." << "abc" << false;
        // Plus, parentheses and a backslash are found as written, none of them read as regex
        // syntax.
        QTest::newRow("regex chars found as written") << "a+(b\\" << "x_a+(b\\_y" << true;
        QTest::newRow("plain text missing") << "Doors" << "Hall_Door" << false;
        // A character outside the BMP (two UTF-16 units).
        QTest::newRow("plain non-BMP character") << "\U0001F600" << "Fire_\U0001F600_Bell" << true;
        QTest::newRow("non-BMP character after a star") << "*\U0001F600" << "Fire_\U0001F600_Bell" << true;
        QTest::newRow("non-BMP character in a pattern") << "e_\U0001F600?B" << "Fire_\U0001F600_Bell" << true;
        // ? takes the whole two-unit character between the underscores, not half of it.
        QTest::newRow("question is one non-BMP character") << "_?_" << "Fire_\U0001F600_Bell" << true;
        QTest::newRow("non-BMP character missing") << "*\U0001F601" << "Fire_\U0001F600_Bell" << false;
    }
    void wildcardContains()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // The regex built for the contains scope and the name lists' filter must give the same
        // answer for every row.
        QCOMPARE(wildcardRegex(pattern, Qt::CaseSensitive, WildcardScope::Contains).match(text).hasMatch(),
                 matches);
        // The name lists' filter, plain text or not, agrees.
        QCOMPARE(containsFilter(pattern)(text), matches);
    }

    void wildcardIgnoringCase()
    {
        // Passing Qt::CaseInsensitive lets the lower-case pattern match the upper-case name.
        QVERIFY(wildcardMatch(QStringLiteral("pump*"), QStringLiteral("PUMP_1"), Qt::CaseInsensitive));
    }

    void keysHashWithTheProcessSeed_data()
    {
        QTest::addColumn<bool>("section");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("name, the same") << false << "S1_OutA_AMP_12" << "S1_OutA_AMP_12" << true;
        QTest::newRow("name, another") << false << "S1_OutA_AMP_12" << "S1_OutA_AMP_13" << false;
        QTest::newRow("name, other case") << false << "pump" << "PUMP" << false;
        // Section keys ignore case and surrounding blanks and tabs, whereas name keys keep case.
        QTest::newRow("section, case and blanks") << true << "Proc_Pump_Station" << " proc_PUMP_station\t" << true;
        QTest::newRow("section, another") << true << "Proc_Pump_Station" << "Proc_Pump_Statio" << false;
    }

    void keysHashWithTheProcessSeed()
    {
        // Equal keys hash alike; the hash a key keeps is seeded with the
        // process's seed, so colliding names cannot be made up in advance.
        QFETCH(bool, section);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        // QHashSeed::globalSeed is the seed Qt uses for this process; it is zero when hashing is
        // made deterministic, for example through the QT_HASH_SEED environment variable.
        const size_t seed = size_t(QHashSeed::globalSeed());
        size_t kept = 0;
        if (section) {
            const SectionKey x(a), y(b);
            QCOMPARE(x == y, equal);
            if (equal)
                QCOMPARE(qHash(x, 7), qHash(y, 7));
            // The hash stored in the key when it was built.
            kept = x.hash;
            // For a section key the stored hash is the trimmed text hashed with the process seed.
            QCOMPARE(kept, SectionKey::hashOf(x.trimmed(), seed));
            // Only with a nonzero seed can the seeded and unseeded hashes be expected to differ.
            if (seed != 0)
                QVERIFY(kept != SectionKey::hashOf(x.trimmed(), 0));
        } else {
            const NameKey x(a), y(b);
            QCOMPARE(x == y, equal);
            if (equal)
                QCOMPARE(qHash(x, 7), qHash(y, 7));
            kept = x.hash;
            QCOMPARE(kept, nameHash(a, seed));
            if (seed != 0)
                QVERIFY(kept != nameHash(a));
        }
        // A set of the two keys holds one entry when the strings are identical and two otherwise,
        // including the rows that differ only by case.
        QCOMPARE(QSet<NameKey>({NameKey(a), NameKey(b)}).size(), a == b ? 1 : 2);
    }
};

QTEST_GUILESS_MAIN(tst_names)
#include "tst_names.moc"
