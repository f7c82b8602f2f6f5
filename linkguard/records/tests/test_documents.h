/*
 * Gives the tests a document source that overrides NoDocuments' instances and launch accessors
 * with lists loaded from fixed XML. The instances are two RouterDrv drivers, one InfoDrv, and one
 * composite view. In the launch list, workstations 3, 5 and 9 each run an application with
 * arguments "12", and workstation 3 also runs routerdrv.exe with "7".
 */
#pragma once
// The instance and launch lists the driver-status tests look inputs up in.

#include "platform/host/testsupport/owned_documents.h"

class TestDocuments : public NoDocuments
{
public:
    TestDocuments()
    {
        instanceList.loadContent(
            "<instances>\n"
            "  <instance id=\"Drv7\" type=\"RouterDrv\" composite=\"no\" ref=\"device=7,offset=0\"/>\n"
            "  <instance id=\"Drv9\" type=\"RouterDrv\" composite=\"no\" ref=\"device=9,offset=0\"/>\n"
            "  <instance id=\"Info12\" type=\"InfoDrv\" composite=\"no\" ref=\"device=12,offset=0\"/>\n"
            "  <instance id=\"PlantView\" type=\"view\" composite=\"yes\" ref=\"device=0,offset=0\"/>\n"
            "</instances>\n");
        // The same infodriver appears under differently written application names (a path, letter
        // case, an extension), and workstation 9 carries autostart_ws="false".
        launchList.loadContent(
            "<launch>\n"
            "  <workstation id=\"3\">\n"
            "    <application name=\"C:/drivers/Infodriver.exe\" arguments=\"12\"/>\n"
            "    <application name=\"routerdrv.exe\" arguments=\"7\"/>\n"
            "  </workstation>\n"
            "  <workstation id=\"5\">\n"
            "    <application name=\"infodriver\" arguments=\"12\"/>\n"
            "  </workstation>\n"
            "  <workstation id=\"9\" autostart_ws=\"false\">\n"
            "    <application name=\"infodriver\" arguments=\"12\"/>\n"
            "  </workstation>\n"
            "</launch>\n");
    }
    Document_Instances *instances() override { return &instanceList; }
    Document_Launch *launch() override { return &launchList; }

    Document_Instances instanceList;
    Document_Launch launchList;
};
