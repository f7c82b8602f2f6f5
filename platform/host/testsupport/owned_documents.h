#pragma once
// An IGetDocuments that owns one document of each kind, for tests and fuzz
// targets that resolve parameters across documents.
#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"

class OwnedDocuments : public IGetDocuments
{
public:
    DocumentSet_DeviceDescription *deviceDescriptions() override { return &descriptions; }
    Document_Instances *instances() override { return &instanceList; }
    Document_Launch *launch() override { return &launchList; }
    Document_Devicetypes *deviceTypes() override { return &typeList; }
    DocumentSet_ComplexSpec *complexSpecs() override { return withSpecs ? &specs : nullptr; }

    DocumentSet_DeviceDescription descriptions;
    DocumentSet_ComplexSpec specs;
    Document_Instances instanceList;
    Document_Launch launchList;
    Document_Devicetypes typeList;
    bool withSpecs = true;
};

// Every getter answers null, as before a plug-in's loaders exist. A test
// that needs a document or two derives and overrides just those getters.
class NoDocuments : public IGetDocuments
{
public:
    DocumentSet_DeviceDescription *deviceDescriptions() override { return nullptr; }
    Document_Instances *instances() override { return nullptr; }
    Document_Launch *launch() override { return nullptr; }
    Document_Devicetypes *deviceTypes() override { return nullptr; }
    DocumentSet_ComplexSpec *complexSpecs() override { return nullptr; }
};
