#pragma once
#include <QString>

class DocumentSet_DeviceDescription;
class Document_Instances;
class Document_Launch;
class Document_Devicetypes;
class DocumentSet_ComplexSpec;

// Interfaces a main widget implements beside config_plugin_base and hands to
// its loaders and panels. They are never deleted through these types.

class DialogCallbacks
{
public:
    // Number NNNN of the input module file being edited; -1 when none is open.
    virtual int currentFileAcq() = 0;
protected:
    ~DialogCallbacks() = default;
};

class IGetDocuments
{
public:
    // Each returns null while the document's loader does not exist.
    virtual DocumentSet_DeviceDescription *deviceDescriptions() = 0;
    virtual Document_Instances *instances() = 0;
    virtual Document_Launch *launch() = 0;
    virtual Document_Devicetypes *deviceTypes() = 0;
    virtual DocumentSet_ComplexSpec *complexSpecs() = 0;
protected:
    ~IGetDocuments() = default;
};

class ISendCommand
{
public:
    virtual void sendCommand(const QString &op, const QString &arg) = 0;
protected:
    ~ISendCommand() = default;
};
