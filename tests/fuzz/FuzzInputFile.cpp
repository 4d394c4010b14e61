#include "tests/fuzz/FuzzInputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzzing {

QString inputFolder()
{
    // In memory where the system offers it: the stores sync every write, and a disk makes that
    // the whole cost of an input.
    static const QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                          ? QStringLiteral("/dev/shm/mirelo-fuzz-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/mirelo-fuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

QString writeInputFile(const uint8_t* data, size_t size, const QString& name)
{
    const QString path = inputFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort(); // the machine, not the reader, failed: stop rather than fuzz nothing
    return path;
}

} // namespace fuzzing
