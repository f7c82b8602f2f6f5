#pragma once
// The device-model loaders every page that edits alarm inputs nests: the
// device types, the instances, the launch list, the device descriptions
// and (for the device-input page) the complex specifications, as one bundle
// that serves IGetDocuments. The page's registry owns the loaders; the page
// routes its replies to them as to its other loaders.

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/loaders.h"
#include "sdk/interfaces.h"

#include <QStringList>

#include <memory>
#include <utility>

namespace zelk {

// The debug line of a device-model file that did not arrive or could not
// be read, and so counts as absent: "Document: <file> <why> - it counts as
// absent".
void reportAbsentDocument(const QString &fileName, const char *why);

// A device-model file the host delivers: its document, parsed when it
// arrives (the loader counts as loaded once it parsed). A file that arrived
// and could not be read (broken, wrong root), or did not arrive, counts as
// absent, not as an empty list: a debug line names it once, and
// loadedDocument() stays null.
template<class Doc>
class DocumentFileLoad : public FileLoad
{
public:
    explicit DocumentFileLoad(const QString &fileName)
        : FileLoad(fileName), m_document(std::make_unique<Doc>())
    {
    }
    ~DocumentFileLoad() override { m_document->endReadAhead(); }
    // Starts reading the file on a thread, once it was asked for: the read
    // runs while the page takes the host's other replies.
    void readAhead()
    {
        if (!isLoaded())
            m_document->readAhead();
    }
    void fileArrived(const QString &path) override
    {
        setLocalPath(path);
        if (m_document->load())
            setLoaded();
        else
            reportOnce("could not be read");
    }
    // The host could not deliver the file (a failed download).
    void fileFailed()
    {
        if (!isLoaded())
            reportOnce("did not arrive");
    }
    Doc *document() { return m_document.get(); }
    // The document once it loaded; null before (not arrived, missing,
    // unreadable).
    Doc *loadedDocument() { return isLoaded() ? m_document.get() : nullptr; }

private:
    // Said once per loader, however often the file is asked for again.
    void reportOnce(const char *why)
    {
        if (std::exchange(m_reported, true))
            return;
        reportAbsentDocument(fileName(), why);
    }

    std::unique_ptr<Doc> m_document;
    bool m_reported = false;
};

// A device-model folder: its documents, each read when first asked for (the
// loader counts as loaded once the folder's transfer is done).
template<class Set>
class DocumentDirLoad : public DirLoad
{
public:
    explicit DocumentDirLoad(const QString &dirPath)
        : DirLoad(dirPath), m_documents(std::make_unique<Set>())
    {
    }
    void fileArrived(const QString &) override {}
    void dirDone(const QString &) override { setLoaded(); }
    Set *documents() { return m_documents.get(); }

private:
    std::unique_ptr<Set> m_documents;
};

// config/devicetypes.xml
class FileLoad_DevTypes : public DocumentFileLoad<Document_Devicetypes>
{
public:
    FileLoad_DevTypes();
};

// config/instances.xml
class FileLoad_Instances : public DocumentFileLoad<Document_Instances>
{
public:
    FileLoad_Instances();
};

// config/launch.xml
class FileLoad_Launch : public DocumentFileLoad<Document_Launch>
{
public:
    FileLoad_Launch();
};

// config/devicetypes: the device descriptions.
class DirLoad_DevDesc : public DocumentDirLoad<DocumentSet_DeviceDescription>
{
public:
    DirLoad_DevDesc();
};

// config/complex_instances: the complex specifications.
class DirLoad_Complex : public DocumentDirLoad<DocumentSet_ComplexSpec>
{
public:
    DirLoad_Complex();
};

// The bundle. The getters of the three lists (device types, instances,
// launch) are null until their file arrived and was read: a list that is
// missing or unreadable is no list, so what an input's file holds stays as
// it is rather than being looked up in an empty one. The getters of the two
// description sets (read file by file when asked) are null until the first
// request() made their loader (and always for the complex specifications of
// a bundle without them).
class DocumentLoaders : public IGetDocuments
{
public:
    enum class ComplexSpecs { Without, With };

    explicit DocumentLoaders(ComplexSpecs complexSpecs);
    virtual ~DocumentLoaders();
    DocumentLoaders(const DocumentLoaders &) = delete;
    DocumentLoaders &operator=(const DocumentLoaders &) = delete;

    // Makes the loaders that are missing, registers them in `registry`
    // (which owns them from then on) and asks the host, through sender, for
    // each file and folder that has not loaded ("downloadFile" for the three
    // files, then "syncDirDownload" for the folders).
    void request(Loaders &registry, ISendCommand *sender);
    // Forgets the loaders: the registry that owned them deleted them.
    void forget();

    FileLoad_DevTypes *devTypesLoader() const { return m_devTypes; }
    FileLoad_Instances *instancesLoader() const { return m_instances; }
    FileLoad_Launch *launchLoader() const { return m_launch; }
    DirLoad_DevDesc *devDescLoader() const { return m_devDesc; }
    DirLoad_Complex *complexLoader() const { return m_complex; }

    // --- What the host delivers ---------------------------------------------
    // Whether a delivery was one of the bundle's, and whether a document
    // became readable by it (a page shows again what it looked up without).
    enum class Delivery { NotOurs, Taken, NowLoaded };
    // One of the three files arrived (path as the reply spells it).
    Delivery fileArrived(const QString &path);
    // The transfer of one of the two folders is done.
    Delivery dirDone(const QString &dir);
    // One of the three files did not arrive; false when path is none of them.
    bool fileFailed(const QString &path);
    // The paths of the three files (of the loaders made so far).
    QStringList fileNames() const;

    DocumentSet_DeviceDescription *deviceDescriptions() override;
    Document_Instances *instances() override;
    Document_Launch *launch() override;
    Document_Devicetypes *deviceTypes() override;
    DocumentSet_ComplexSpec *complexSpecs() override;

private:
    ComplexSpecs m_withComplex;
    FileLoad_DevTypes *m_devTypes = nullptr;
    FileLoad_Instances *m_instances = nullptr;
    FileLoad_Launch *m_launch = nullptr;
    DirLoad_DevDesc *m_devDesc = nullptr;
    DirLoad_Complex *m_complex = nullptr;
};

} // namespace zelk
