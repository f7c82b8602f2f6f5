#pragma once
// Generated input module files for the benchmarks: count inputs whose
// numbers and names run in different orders (so a writer has to sort), a
// third of them on instances "Rack0".."Rack96" (parameter Temperature), the
// rest numeric infodriver inputs, with holdoff, chatter, pulse stretch and
// comments sprinkled over them.

#include <QByteArray>

inline QByteArray makeInputModule(int count)
{
    QByteArray out = "[System]\nModule=inwatch\nName=Bench\n"
                     "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n";
    for (int i = 1; i <= count; ++i) {
        const int n = (i * 7919) % count + 1;
        out += "[Input_" + QByteArray::number(n).rightJustified(4, '0') + "]\n";
        out += "Name=Plant_" + QByteArray::number(i) + "_Signal\n";
        if (i % 3 == 0) {
            out += "SourceInstance=Rack" + QByteArray::number(i % 97)
                + "\nSourceParameter=Temperature\nSourceType=Analogue\nOK=<40,>90\n";
        } else {
            out += "Source=I," + QByteArray::number(i % 250) + "," + QByteArray::number(i % 4096)
                + "\nSourceType=Discrete\nAlarm=1,3\n";
        }
        if (i % 2 == 0)
            out += "Holdoff=2.5\n";
        if (i % 5 == 0)
            out += "ChatterPeriod=10.0\nChatterThreshold=3\n";
        if (i % 7 == 0)
            out += "PulseStretchPeriod=1.5\nPulseStretchTrigger=negative\n";
        if (i % 11 == 0)
            out += ";checked " + QByteArray::number(i) + "\n";
    }
    return out;
}
