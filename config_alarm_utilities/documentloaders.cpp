#include "documentloaders.h"

#include "config_alarm_utilities/logging.h"

namespace zelk {

void reportAbsentDocument(const QString &fileName, const char *why)
{
    qCDebug(lcUtilities).noquote() << "Document:" << fileName << why << "- it counts as absent";
}

FileLoad_DevTypes::FileLoad_DevTypes() : DocumentFileLoad(QStringLiteral("config/devicetypes.xml")) {}

FileLoad_Instances::FileLoad_Instances() : DocumentFileLoad(QStringLiteral("config/instances.xml")) {}

FileLoad_Launch::FileLoad_Launch() : DocumentFileLoad(QStringLiteral("config/launch.xml")) {}

DirLoad_DevDesc::DirLoad_DevDesc() : DocumentDirLoad(QStringLiteral("config/devicetypes")) {}

DirLoad_Complex::DirLoad_Complex() : DocumentDirLoad(QStringLiteral("config/complex_instances")) {}

DocumentLoaders::DocumentLoaders(ComplexSpecs complexSpecs) : m_withComplex(complexSpecs) {}

DocumentLoaders::~DocumentLoaders() = default;

void DocumentLoaders::request(Loaders &registry, ISendCommand *sender)
{
    if (!m_devTypes)
        registry.addFileLoad(m_devTypes = new FileLoad_DevTypes());
    if (!m_instances)
        registry.addFileLoad(m_instances = new FileLoad_Instances());
    if (!m_launch)
        registry.addFileLoad(m_launch = new FileLoad_Launch());
    if (!m_devDesc)
        registry.addDirLoad(m_devDesc = new DirLoad_DevDesc());
    if (!m_complex && m_withComplex == ComplexSpecs::With)
        registry.addDirLoad(m_complex = new DirLoad_Complex());
    m_devTypes->request(sender);
    m_instances->request(sender);
    m_launch->request(sender);
    // The instance list is by far the largest file: its read starts now
    // and runs while the page takes the replies before its own.
    m_instances->readAhead();
    m_devDesc->request(sender);
    if (m_complex)
        m_complex->request(sender);
}

void DocumentLoaders::forget()
{
    m_devTypes = nullptr;
    m_instances = nullptr;
    m_launch = nullptr;
    m_devDesc = nullptr;
    m_complex = nullptr;
}

DocumentSet_DeviceDescription *DocumentLoaders::deviceDescriptions()
{
    return m_devDesc ? m_devDesc->documents() : nullptr;
}

Document_Instances *DocumentLoaders::instances()
{
    return m_instances ? m_instances->loadedDocument() : nullptr;
}

Document_Launch *DocumentLoaders::launch()
{
    return m_launch ? m_launch->loadedDocument() : nullptr;
}

Document_Devicetypes *DocumentLoaders::deviceTypes()
{
    return m_devTypes ? m_devTypes->loadedDocument() : nullptr;
}

DocumentSet_ComplexSpec *DocumentLoaders::complexSpecs()
{
    return m_complex ? m_complex->documents() : nullptr;
}

} // namespace zelk
