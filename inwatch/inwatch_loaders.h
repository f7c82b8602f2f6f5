#pragma once
// The seven loaders of the device-input page. The page's registry owns
// them; the page routes each host reply to the one it belongs to.

#include "config_alarm_utilities/document.h"
#include "inwatch/page/inwatch.h"
#include "config_alarm_utilities/loaders.h"

#include <memory>

namespace inwatch {

// config/devicetypes.xml
class inwatch::FileLoad_DevTypes : public zelk::FileLoad
{
public:
    explicit FileLoad_DevTypes(inwatch *page);
    ~FileLoad_DevTypes() override;
    void fileArrived(const QString &path) override;
    Document_Devicetypes *document() { return m_document.get(); }

private:
    std::unique_ptr<Document_Devicetypes> m_document;
};

// config/instances.xml
class inwatch::FileLoad_Instances : public zelk::FileLoad
{
public:
    explicit FileLoad_Instances(inwatch *page);
    ~FileLoad_Instances() override;
    void fileArrived(const QString &path) override;
    Document_Instances *document() { return m_document.get(); }

private:
    std::unique_ptr<Document_Instances> m_document;
};

// config/launch.xml
class inwatch::FileLoad_Launch : public zelk::FileLoad
{
public:
    explicit FileLoad_Launch(inwatch *page);
    ~FileLoad_Launch() override;
    void fileArrived(const QString &path) override;
    Document_Launch *document() { return m_document.get(); }

private:
    std::unique_ptr<Document_Launch> m_document;
};

// config/alarms/<system>/proc_def.cfg; never marked loaded, so each
// selection of the system asks for it again unless the page holds it.
class inwatch::FileLoad_ProcDef : public zelk::FileLoad
{
public:
    FileLoad_ProcDef(const QString &path, inwatch *page);
    void fileArrived(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    inwatch *m_page;
};

// config/devicetypes: the device descriptions, read when first asked for.
class inwatch::DirLoad_DevDesc : public zelk::DirLoad
{
public:
    DirLoad_DevDesc();
    ~DirLoad_DevDesc() override;
    void fileArrived(const QString &path) override;
    void dirDone(const QString &path) override;
    DocumentSet_DeviceDescription *documents() { return m_documents.get(); }

private:
    std::unique_ptr<DocumentSet_DeviceDescription> m_documents;
};

// config/alarms/<system>/inputs: the input module files.
class inwatch::DirLoad_Inputs : public zelk::DirLoad
{
public:
    DirLoad_Inputs(const QString &path, inwatch *page);
    void fileArrived(const QString &path) override;
    void dirDone(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    inwatch *m_page;
};

// config/complex_instances: the complex specifications, read when first
// asked for.
class inwatch::DirLoad_Complex : public zelk::DirLoad
{
public:
    DirLoad_Complex();
    ~DirLoad_Complex() override;
    void fileArrived(const QString &path) override;
    void dirDone(const QString &path) override;
    DocumentSet_ComplexSpec *documents() { return m_documents.get(); }

private:
    std::unique_ptr<DocumentSet_ComplexSpec> m_documents;
};

} // namespace inwatch
