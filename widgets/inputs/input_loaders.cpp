/*
 * Hands each host event of the two loaders to the page's callbacks along with the loader's own
 * path. Only the folder loader marks itself loaded, and it does so after its done callback.
 */
#include "input_loaders.h"

namespace zelk {

FileLoad_ProcDef::FileLoad_ProcDef(const QString &path, Calls calls)
    : FileLoad(path), m_calls(std::move(calls))
{
}

void FileLoad_ProcDef::fileArrived(const QString &path)
{
    // The reply's path becomes the local path before the callback runs.
    setLocalPath(path);
    // The loader's own path: the reply's may differ in letter case.
    m_calls.arrived(path, fileName());
}

void FileLoad_ProcDef::lockGranted(const QString &)
{
    m_calls.lockGranted(fileName());
}

DirLoad_Inputs::DirLoad_Inputs(const QString &path, Calls calls)
    : DirLoad(path), m_calls(std::move(calls))
{
}

void DirLoad_Inputs::fileArrived(const QString &path)
{
    m_calls.fileArrived(path);
}

void DirLoad_Inputs::dirDone(const QString &path)
{
    m_calls.done(path, dirPath());
    // The loader is marked loaded only after the done callback has run.
    setLoaded();
}

void DirLoad_Inputs::lockGranted(const QString &)
{
    m_calls.lockGranted(dirPath());
}

} // namespace zelk
