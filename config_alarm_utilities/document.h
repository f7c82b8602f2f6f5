#pragma once
// Read-only views of the device-model XML files of the working copy:
// instances, device types, the launch list, device descriptions and complex
// instance specifications, with the caches that load the per-type and
// per-name files on demand.
//
// A file is read with a stream reader straight into the tables the views
// answer from (no element tree is kept), once per version of the file: the
// tables are shared read-only by every view of the same file while the
// file's signature (device, node, size, times) stays the same.
//
// These classes sit at global scope, like the frame's interfaces that hand
// them out (IGetDocuments in sdk/interfaces.h).

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "files/chunks.h"

#include <unordered_map>
#include <memory>
#include <vector>

class IGetDocuments;
class QXmlStreamReader;

// Ordered workstation numbers; duplicates allowed unless an operation says
// otherwise. Indexes outside 0..count-1 are ignored (at() gives 0).
class WorkstationList
{
public:
    WorkstationList() = default;
    WorkstationList(const WorkstationList &) = default;
    WorkstationList &operator=(const WorkstationList &) = default;
    virtual ~WorkstationList() = default;

    void clear() { m_numbers.clear(); }
    // Room for n numbers, for readers that know how many come.
    void reserve(int n) { m_numbers.reserve(n); }
    int count() const { return int(m_numbers.size()); }
    bool contains(int n) const { return m_numbers.contains(n); }
    // Adds n at the end, also when already held; returns the new count.
    int append(int n);
    // Adds n at the end unless already held.
    void addUnique(int n);
    int at(int index) const;
    void set(int index, int n);
    // Drops entries from n on, or pads with zeros up to n; a negative n
    // counts as 0. Returns the new count.
    int truncate(int n);
    // Removes the entry at index; returns the new count.
    int removeAt(int index);
    // Appends to target each number it does not hold yet, in this order.
    void mergeInto(WorkstationList &target) const;
    // "3,5,3"; "" when empty.
    QString toString() const;
    const QList<int> &numbers() const { return m_numbers; }

private:
    QList<int> m_numbers;
};

// One device-model XML file below <root>/config/. It is read at most once
// successfully: after that its tables never change.
class Document
{
public:
    explicit Document(const QString &name);
    virtual ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // Reads and parses the file unless already loaded. True when loaded.
    // A failed load (missing file, bad XML, wrong root tag, unsafe name) may
    // be tried again later. A file read already in this version (by any
    // view of it) is not read again: its tables are shared.
    bool load();
    // Starts reading the file on a thread of its own, for a load() to come
    // (the page shows itself and takes other replies meanwhile). load()
    // then waits for it and takes what it read when the file still holds
    // the same bytes, else reads the file as it does without. Of a file
    // written just now the thread reads the bytes again once its signature
    // is settled (a few milliseconds, config_alarm_utilities/settledwait.h):
    // the same bytes then, and the same signature at load(), mean the same
    // version, and load() does not read the file to compare. Nothing when
    // loaded, or when a read ahead is running. The read uses this view's
    // own reader: whoever starts it ends it (load() or endReadAhead())
    // before the view is destroyed.
    void readAhead();
    // Waits for a read ahead and drops what it read.
    void endReadAhead() { takeReadAhead(); }
    // Which of a view's readers reads bytes: its plain reader (the files of
    // the plain form the system writes, read without the stream reader,
    // where the view has one; it declines anything else), the stream
    // reader, or the plain one first and the stream reader for what it
    // declines (what load() does). Both give the same tables of the same
    // bytes.
    enum class Reader { Either, Plain, Stream };
    // The same from bytes the caller already holds (no file is read, nothing
    // is shared). reader: for tests that hold the readers to one result.
    bool loadContent(const QByteArray &bytes, Reader reader = Reader::Either);
    bool isLoaded() const { return m_loaded; }

    // "instances", "devicetypes/PumpCtl", ...: the path below config/
    // without ".xml".
    QString name() const { return m_name; }
    // The file's full path; empty when the name may not reach the file
    // system or no root directory is set.
    QString path() const;

    // The root of the working copy, shared by every document of this
    // library copy.
    static void setRootDirectory(const QString &dir);
    static QString rootDirectory();

    // Reads a device-model XML file into doc (no namespace processing).
    // A declared encoding is honoured; a file without a declaration that is
    // not valid UTF-8 is read as windows-1252. False when the file cannot be
    // opened, is not a regular file, or is not well-formed.
    static bool readFile(const QString &path, QDomDocument &doc);
    // The same for bytes in memory.
    static bool parseContent(const QByteArray &bytes, QDomDocument &doc);
    // The deepest nesting of elements a device-model file may have. The
    // files nest three or four levels (instances, instance, group); the
    // bound is far above any real file. The DOM parse takes time growing
    // with the square of the depth (20,000 levels took seconds), so a file
    // nested deeper is refused before it is parsed: parseContent and the
    // line editor refuse it as not well-formed.
    static constexpr int kMaxElementDepth = 256;
    // The line of the first start tag nested deeper than kMaxElementDepth,
    // found by one linear pass over the markup (comments, CDATA, processing
    // instructions, the document type and quoted values skipped); 0 when
    // the text nests no deeper. Text that is no XML gives 0 or a line; the
    // parser refuses it either way.
    static qsizetype tooDeepLine(const QByteArray &bytes);
    // The reason given for such a file.
    static QString tooDeepMessage(qsizetype line);

    // What a view answers from, read from one version of a file; never
    // changed once read, so views of the same version share it.
    struct Tables
    {
        virtual ~Tables() = default;
    };

protected:
    // Reads the root element's content (xml stands on its start tag, whose
    // name is expectedTag()) into new tables, to the root's end tag. The
    // tables are kept only when the whole file turns out well-formed.
    virtual std::shared_ptr<const Tables> read(QXmlStreamReader &xml) const = 0;
    // The tables of the whole file's bytes read without the stream reader,
    // for the plain form the system writes (see docs); null when the view
    // has no such reader or declines the bytes (then the stream reader
    // reads them). What it makes of bytes is what read() makes of them, and
    // it refuses nothing the stream reader takes: it declines instead.
    virtual std::shared_ptr<const Tables> readPlain(const QByteArray &bytes) const;
    // Takes the tables read (by this view or by another of the same file).
    virtual void adopt(std::shared_ptr<const Tables> tables) = 0;
    // The tag the root element must have (case-sensitive).
    virtual QString expectedTag() const = 0;
    // For names built from outside text: when false, the document never
    // touches the file system and stays unloaded.
    void setNameUsable(bool usable) { m_nameUsable = usable; }

private:
    // The tables of bytes as readFile reads them (the same encodings, the
    // same refusals); null when they are refused.
    std::shared_ptr<const Tables> readContent(const QByteArray &bytes,
                                              Reader reader = Reader::Either) const;
    std::shared_ptr<const Tables> readStream(QXmlStreamReader &xml) const;

    struct ReadAhead;
    // The read ahead, joined; null when none was started.
    std::shared_ptr<ReadAhead> takeReadAhead();

    QString m_name;
    bool m_nameUsable = true;
    bool m_loaded = false;
    std::shared_ptr<ReadAhead> m_readAhead;
};

// config/instances.xml: device instances by id.
class Document_Instances : public Document
{
public:
    struct Instance
    {
        QString type;
        int device = 0;
        int offset = 0;
        bool hasComplex = false;
        QString complex;
    };

    Document_Instances();
    ~Document_Instances() override;

    // Ids in ascending character-code order.
    QStringList instancesOfType(const QString &type) const;
    QString typeOfInstance(const QString &id) const;
    QStringList instancesOnDevice(int device) const;
    QStringList allInstances() const;
    // False, out-arguments untouched, when the id is not listed.
    bool instanceAddress(const QString &id, int &device, int &offset,
                         QString &type) const;
    // The record of id, or null.
    const Instance *instance(const QString &id) const;
    int count() const;

    // Device number and slot of a parameter of an instance, through its
    // device description and, for complex instances, the instance and
    // parameter its spec names. A chain that comes back to a
    // parameter already visited ends with false.
    bool resolveDriverSlot(IGetDocuments *docs, const QString &instance,
                           const QString &param, int &device, int &slot,
                           QString &driverType) const;
    bool resolveSlot(IGetDocuments *docs, const QString &instance,
                     const QString &param, int &device, int &slot) const;
    // resolveDriverSlot for a thread beside the documents' own while that
    // thread waits: it reads only descriptions and complex specs loaded
    // already, and writes no debug line. Unknown (out-arguments as far as it
    // got) when the answer needs a document not loaded yet (resolveDriverSlot
    // would load it) or the chain comes back to a pair asked already
    // (resolveDriverSlot writes a debug line about it): resolveDriverSlot on
    // the documents' thread answers those.
    enum class LoadedResolve { Failed, Resolved, Unknown };
    LoadedResolve resolveLoadedDriverSlot(IGetDocuments *docs, const QString &instance,
                                          const QString &param, int &device, int &slot,
                                          QString &driverType) const;
    // The same for a caller that looked the instance's record up already
    // (`record`, instance(instance); null: not listed).
    LoadedResolve resolveLoadedDriverSlot(IGetDocuments *docs, const Instance *record,
                                          const QString &instance, const QString &param,
                                          int &device, int &slot, QString &driverType) const;
    // 0: instance or parameter list unknown; 1: param not in the list;
    // 2: in the list. Fills type, params, driverType, device and slot as
    // far as it gets (device and slot -1 when unresolved).
    int checkInstanceParam(IGetDocuments *docs, const QString &instance,
                           const QString &param, QString &type,
                           QStringList *&params, QString &driverType,
                           int &device, int &slot) const;

    // Reads a "ref" text ("device=3,offset=10[,complex=name]", searched
    // anywhere in the text) into rec. False when it does not match.
    static bool parseRef(QStringView ref, Instance &rec);

    struct Data;

protected:
    std::shared_ptr<const Tables> read(QXmlStreamReader &xml) const override;
    std::shared_ptr<const Tables> readPlain(const QByteArray &bytes) const override;
    void adopt(std::shared_ptr<const Tables> tables) override;
    QString expectedTag() const override;

private:
    template<class Documents>
    LoadedResolve resolveChain(IGetDocuments *docs, const QString &instance,
                               const QString &param, int &device, int &slot,
                               QString &driverType, const Instance *record = nullptr,
                               bool recordKnown = false) const;
    std::shared_ptr<const Data> m_data;
};

// config/devicetypes.xml: the device type names in file order.
class Document_Devicetypes : public Document
{
public:
    Document_Devicetypes();
    QStringList types() const;

    struct Data;

protected:
    std::shared_ptr<const Tables> read(QXmlStreamReader &xml) const override;
    void adopt(std::shared_ptr<const Tables> tables) override;
    QString expectedTag() const override;

private:
    std::shared_ptr<const Data> m_data;
};

// config/launch.xml: which workstations start which application with which
// arguments.
class Document_Launch : public Document
{
public:
    Document_Launch();

    // Merges into out the workstations that start application (compared in
    // lower case; a base name without folder or extension) with exactly
    // these arguments.
    void workstationsOf(const QString &application, const QString &arguments,
                        WorkstationList &out) const;

    // The key of an application file name: base name (split at "/" and
    // "\"), cut before its first ".", in lower case.
    static QString applicationKey(const QString &fileName);

    struct Data;

protected:
    std::shared_ptr<const Tables> read(QXmlStreamReader &xml) const override;
    void adopt(std::shared_ptr<const Tables> tables) override;
    QString expectedTag() const override;

private:
    std::shared_ptr<const Data> m_data;
};

// config/devicetypes/<type>.xml: parameters of one device type.
class Document_DeviceDescription : public Document
{
public:
    explicit Document_DeviceDescription(const QString &type);

    QString type() const { return m_type; }
    QStringList *params() { return &m_params; }
    const QStringList &paramList() const { return m_params; }
    // "G", "R", "I" or empty.
    QString driverType() const;

    bool slotOfParam(const QString &param, int &slot) const;
    bool classOfParam(const QString &param, QString &cls) const;
    // Appends the states' "value" (which 0) or "caption" (which 1).
    void statesOfParam(const QString &param, int which, QStringList &out) const;
    // 0: no parameters; 1: name not among them; 2: among them.
    int checkParam(const QString &name, QStringList *&list);
    int checkParam(const QString &name) const;

    // The driver letter of a "drivertype" value.
    static QString driverLetter(const QString &drivertype);

    struct Data;

protected:
    std::shared_ptr<const Tables> read(QXmlStreamReader &xml) const override;
    void adopt(std::shared_ptr<const Tables> tables) override;
    QString expectedTag() const override;

private:
    QString m_type;
    // The list the tables hold (a shared copy), handed out for changing.
    QStringList m_params;
    std::shared_ptr<const Data> m_data;
};

// config/complex_instances/<name>.xml, whose root element carries the name.
class Document_ComplexSpec : public Document
{
public:
    struct Target
    {
        QString device;
        QString param;
    };

    explicit Document_ComplexSpec(const QString &specName);

    QString specName() const { return m_specName; }
    // False, out-arguments untouched, when instance or param is not listed.
    bool lookup(const QString &instance, const QString &param,
                QString &subInstance, QString &subParam) const;

    struct Data;

protected:
    std::shared_ptr<const Tables> read(QXmlStreamReader &xml) const override;
    void adopt(std::shared_ptr<const Tables> tables) override;
    QString expectedTag() const override;

private:
    QString m_specName;
    std::shared_ptr<const Data> m_data;
};

// Keeps the documents of one kind by name and loads each on first demand.
// A document whose file is missing or bad is kept as well and loaded again
// on each later get, so a file that arrives later is found.
template <class Doc>
class DocumentCache
{
public:
    DocumentCache() = default;
    virtual ~DocumentCache() = default;
    DocumentCache(const DocumentCache &) = delete;
    DocumentCache &operator=(const DocumentCache &) = delete;

    // Null for an empty name; else the document of that name, loaded when
    // its file could be read. The cache owns it.
    Doc *get(const QString &name)
    {
        if (name.isEmpty())
            return nullptr;
        auto it = m_docs.find(name);
        if (it == m_docs.end())
            it = m_docs.emplace(name, std::make_unique<Doc>(name)).first;
        it->second->load();
        return it->second.get();
    }
    // get() of each of names (no empty one), the files read and parsed
    // side by side on the chunk pool's threads: a document's load reads
    // its own file and writes only itself and the process's table store
    // (locked); the cache itself changes on the caller's thread only.
    void getAll(const QList<QString> &names)
    {
        std::vector<Doc *> docs;
        docs.reserve(size_t(names.size()));
        for (const QString &name : names) {
            auto it = m_docs.find(name);
            if (it == m_docs.end())
                it = m_docs.emplace(name, std::make_unique<Doc>(name)).first;
            if (!it->second->isLoaded())
                docs.push_back(it->second.get());
        }
        zelk::forEachInChunks(qsizetype(docs.size()), 1, [&docs](qsizetype i) {
            docs[size_t(i)]->load();
        });
    }
    // The document already kept under name (loaded or not), or null.
    Doc *find(const QString &name) const
    {
        auto it = m_docs.find(name);
        return it == m_docs.end() ? nullptr : it->second.get();
    }

private:
    // By name (looked up for every row a list checks).
    std::unordered_map<QString, std::unique_ptr<Doc>> m_docs;
};

class DocumentSet_DeviceDescription
    : public DocumentCache<Document_DeviceDescription>
{
};

class DocumentSet_ComplexSpec : public DocumentCache<Document_ComplexSpec>
{
};
