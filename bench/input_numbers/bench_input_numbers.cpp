// Hands out the numbers of N new inputs one call at a time
// (InputSet::nextNumber from the last number handed out, the INPUT
// processes' numbers taken, the new input added), over a module of N
// inputs; against gathering every number in use into one set and looking
// each new number up in it. Printed for N/2 and N, so a cost per call that
// grows with the inputs shows.
// Then every input of a module of N inputs deleted and made again under its
// number, one after the other (what "Replace Same Name" does for a clipboard
// of all the module's rows), then the numbers read; against the same on a
// map of names and a count of the numbers in use.
//
// Usage: bench_input_numbers [inputs=10000] [rounds=5]

#include "config_alarm_utilities/modules/inputset.h"
#include "bench/bench_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Input
{
    int number;
    QString name;
};

// Numbers the processes name: every other one above the inputs'.
QSet<int> processNumbers(int n)
{
    QSet<int> taken;
    taken.reserve(n);
    for (int i = 0; i < n; ++i)
        taken.insert(n + 2 * i + 1);
    return taken;
}

double handOut(int n)
{
    zelk::InputSet<Input> set;
    for (int i = 1; i <= n; ++i)
        set.add(new Input {i, QStringLiteral("In_%1").arg(i)});
    const QSet<int> taken = processNumbers(n);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        const int number = set.nextNumber(taken);
        set.setSearchStart(number);
        set.add(new Input {number, QStringLiteral("Copy_%1").arg(i)});
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double gatherOnce(int n)
{
    std::vector<Input> inputs;
    inputs.reserve(size_t(n) * 2);
    for (int i = 1; i <= n; ++i)
        inputs.push_back({i, QStringLiteral("In_%1").arg(i)});
    const QSet<int> taken = processNumbers(n);
    QElapsedTimer t;
    t.start();
    QSet<int> used;
    used.reserve(n * 3);
    for (const Input &input : inputs)
        used.insert(input.number);
    used.unite(taken);
    int number = 1;
    for (int i = 0; i < n; ++i) {
        while (used.contains(number))
            ++number;
        used.insert(number);
        inputs.push_back({number, QStringLiteral("Copy_%1").arg(i)});
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double replaceEach(int n)
{
    zelk::InputSet<Input> set;
    for (int i = 1; i <= n; ++i)
        set.add(new Input {i, QStringLiteral("In_%1").arg(i)});
    QStringList names = set.byName().keys();
    (void)set.nextNumber();
    QElapsedTimer t;
    t.start();
    for (const QString &name : std::as_const(names)) {
        const int number = set.value(name)->number;
        set.remove(name);
        set.add(new Input {number, name});
    }
    if (set.numbers().size() != n)
        std::abort();
    return double(t.nsecsElapsed()) / 1e6;
}

double replaceCounted(int n)
{
    QMap<QString, Input *> byName;
    QHash<int, int> used;
    for (int i = 1; i <= n; ++i) {
        byName.insert(QStringLiteral("In_%1").arg(i), new Input {i, QStringLiteral("In_%1").arg(i)});
        ++used[i];
    }
    const QStringList names = byName.keys();
    QElapsedTimer t;
    t.start();
    for (const QString &name : names) {
        Input *old = byName.take(name);
        const int number = old->number;
        if (--used[number] == 0)
            used.remove(number);
        delete old;
        byName.insert(name, new Input {number, name});
        ++used[number];
    }
    if (used.size() != n)
        std::abort();
    const double elapsed = double(t.nsecsElapsed()) / 1e6;
    qDeleteAll(byName);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int inputs = argc > 1 ? std::max(2, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    for (const int n : {inputs / 2, inputs}) {
        std::vector<double> ours, base;
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(handOut(n));
            base.push_back(gatherOnce(n));
        }
        std::printf("%d inputs, %d numbers handed out\n", n, n);
        zelk::bench::report("nextNumber", "one set", ours, base, 4);
    }
    for (const int n : {inputs / 2, inputs}) {
        std::vector<double> ours, base;
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(replaceEach(n));
            base.push_back(replaceCounted(n));
        }
        std::printf("%d inputs, each deleted and made again\n", n);
        zelk::bench::report("remove + add", "map and count", ours, base, 4);
    }
    return 0;
}
