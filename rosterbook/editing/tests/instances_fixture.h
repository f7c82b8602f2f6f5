#pragma once
// The small instance list and type list the instances editor's editing
// tests share (headless and through the panel): two devices of one id
// ("Twice"), two views with groups, and three known types.

#include <QByteArray>

namespace rosterbook::fixture {

inline const QByteArray kList =
    "<?xml version = '1.0' encoding='windows-1252' ?>\n"
    "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n"
    "<instances>\n"
    "    <instance id=\"Cam1\" alt_id=\"Front\" type=\"Camera\" ref=\"device=12,offset=100\" location=\"A\" composite=\"no\" />\n"
    "    <instance id=\"hall\" alt_id=\"H\" type=\"View\" location=\"L\" composite=\"yes\" >\n"
    "        <group id=\"g1\" instance=\"Cam1\" />\n"
    "        <group id=\"g2\" instance=\"Mix\" />\n"
    "    </instance>\n"
    "    <instance id=\"Mix\" type=\"Mixer\" ref=\"device=4,offset=16,complex=quad\" composite=\"no\" />\n"
    "    <instance id=\"Twice\" type=\"Camera\" ref=\"device=1,offset=1\" composite=\"no\" />\n"
    "    <instance id=\"yard\" type=\"View\" composite=\"yes\" >\n"
    "        <group id=\"y1\" instance=\"Mix\" />\n"
    "    </instance>\n"
    "    <instance id=\"Twice\" type=\"Mixer\" ref=\"device=2,offset=2\" composite=\"no\" />\n"
    "</instances>\n";

inline const QByteArray kTypes =
    "<devicetypes><type id=\"Camera\"/><type id=\"CamPro\"/><type id=\"Mixer\"/></devicetypes>";

} // namespace rosterbook::fixture
