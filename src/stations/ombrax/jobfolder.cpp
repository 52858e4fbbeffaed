/*
 * Makes sure a job folder exists, creating any missing parent folders, and tells the technician
 * when it cannot.
 */
#include "jobfolder.h"

#include "uiseams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool EnsureDirectoryPath(const std::string& path)
{
    const QString folder = QFile::decodeName(path.c_str());
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return true;
    ShowMessage("Cannot create Directory: " + path, MsgIcon::Exclamation);
    return false;
}
