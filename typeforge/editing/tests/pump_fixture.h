#pragma once
// The small description the device type editor's operation tests share
// (headless and through the panel): an enum, a range, a string and a
// second enum parameter.

#include <QByteArray>

namespace typeforge_test {

inline const QByteArray kPump = R"(<?xml version="1.0"?>
<!DOCTYPE device_description SYSTEM "device_description.dtd">
<device_description name="Pump">
    <param name="Power" slot="1" style="" access="readwrite" class="enum">
        <state value="0" caption="Off" style="" msg="" />
        <state value="1" caption="On" style="red" msg="Alarm" />
    </param>
    <param name="Gain" slot="2" style="knob" access="readonly" class="range">
        <values min="0" max="100" step="1" bigstep="10" defaultvalue="50" />
    </param>
    <param name="Label" slot="3" style="" access="writeonly" class="string">
        <string case="upper" />
    </param>
    <param name="Mode" slot="4" style="" access="readwrite" class="enum">
        <state value="0" caption="Idle" style="" msg="" />
    </param>
</device_description>
)";

} // namespace typeforge_test
