#pragma once
// The instance and launch lists the driver-status tests look inputs up in.

#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"

class TestDocuments : public IGetDocuments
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
    DocumentSet_DeviceDescription *deviceDescriptions() override { return nullptr; }
    Document_Instances *instances() override { return &instanceList; }
    Document_Launch *launch() override { return &launchList; }
    Document_Devicetypes *deviceTypes() override { return nullptr; }
    DocumentSet_ComplexSpec *complexSpecs() override { return nullptr; }

    Document_Instances instanceList;
    Document_Launch launchList;
};
