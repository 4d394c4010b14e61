#include "platform/storage/FileManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <sys/stat.h>

namespace platform::storage {

QString FileManager::createDirectoryIfNeeded(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // mkdir each missing level ourselves: QDir::mkpath would make the parents with the umask's
    // permissions, and a later chmod leaves a moment in which others could open them.
    qsizetype slash = clean.startsWith(u'/') ? 1 : 0;
    while (slash >= 0) {
        slash = clean.indexOf(u'/', slash + 1);
        const QString level = slash < 0 ? clean : clean.left(slash);
        if (::mkdir(QFile::encodeName(level).constData(), 0700) != 0 && errno != EEXIST)
            return path;
    }
    return path;
}

std::optional<QString> FileManager::directorySize(const QString& path)
{
    const QFileInfo folder(path);
    if (!folder.isDir() || !folder.isReadable())
        return std::nullopt;
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            total += info.size();
    }
    const double megabytes = double(total) / 1e6;
    if (total == 0)
        return QStringLiteral("0 MB");
    return QLocale().toString(megabytes, 'f', megabytes < 100 ? 1 : 0) + QStringLiteral(" MB");
}

} // namespace platform::storage
