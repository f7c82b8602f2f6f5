/*
 * Builds and drives the bundle of device-model loaders. request() creates any loader still
 * missing, hands it to the registry that owns it, and asks the host for every file and folder; the
 * host's replies return through fileArrived, dirDone and fileFailed, which find the loader by its
 * path. The getters expose each loader's document or document set while the loader exists. Because
 * the pointers are not owned here, forget() must clear them once the registry has deleted the
 * loaders.
 */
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

// Repeated calls reuse the existing loaders and only ask the host again.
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
    // The complex folder loader exists only in a bundle built with ComplexSpecs::With.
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
    // Only clears the pointers; deleting them here would delete them twice, since the registry
    // owns them.
    m_devTypes = nullptr;
    m_instances = nullptr;
    m_launch = nullptr;
    m_devDesc = nullptr;
    m_complex = nullptr;
}

namespace {

// Hands path to the one of `loads` whose path (`pathOf`) it is; the loaded
// flag before and after says what the delivery did.
template<class Load, class PathOf, class Deliver>
DocumentLoaders::Delivery deliverTo(std::initializer_list<Load *> loads, const QString &path, PathOf pathOf,
                                    Deliver deliver)
{
    // Null loaders are skipped, and the first loader whose path matches takes the delivery.
    for (Load *load : loads) {
        if (load && (load->*pathOf)() == path) {
            const bool before = load->isLoaded();
            (load->*deliver)(path);
            // Example: a file not yet loaded that parses gives NowLoaded; one already loaded, or
            // still unloaded after an unreadable read, gives Taken.
            return !before && load->isLoaded() ? DocumentLoaders::Delivery::NowLoaded
                                               : DocumentLoaders::Delivery::Taken;
        }
    }
    return DocumentLoaders::Delivery::NotOurs;
}

} // namespace

DocumentLoaders::Delivery DocumentLoaders::fileArrived(const QString &path)
{
    // The template argument is named because the braced list mixes three derived pointer types and
    // could not deduce one Load.
    return deliverTo<FileLoad>({m_devTypes, m_instances, m_launch}, path, &FileLoad::fileName,
                               &FileLoad::fileArrived);
}

DocumentLoaders::Delivery DocumentLoaders::dirDone(const QString &dir)
{
    return deliverTo<DirLoad>({m_devDesc, m_complex}, dir, &DirLoad::dirPath, &DirLoad::dirDone);
}

bool DocumentLoaders::fileFailed(const QString &path)
{
    // Matched by hand, since fileFailed takes no path and does not fit deliverTo.
    if (m_devTypes && m_devTypes->fileName() == path)
        m_devTypes->fileFailed();
    else if (m_instances && m_instances->fileName() == path)
        m_instances->fileFailed();
    else if (m_launch && m_launch->fileName() == path)
        m_launch->fileFailed();
    else
        return false;
    return true;
}

QStringList DocumentLoaders::fileNames() const
{
    QStringList names;
    // The casts give the braced list a single element type.
    for (const FileLoad *load : {static_cast<const FileLoad *>(m_devTypes),
                                 static_cast<const FileLoad *>(m_instances),
                                 static_cast<const FileLoad *>(m_launch)}) {
        if (load)
            names << load->fileName();
    }
    return names;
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
