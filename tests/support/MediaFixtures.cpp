#include "tests/support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace testsupport::media {

QString make(const QString& name, const QStringList& ffmpegArgs)
{
    const QString dir = QStringLiteral(MIRELO_TEST_BUILD_DIR "/media-fixtures");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;

    // Write beside the final name and rename, so parallel tests never read a half-made file.
    const QString partial = dir + QStringLiteral("/.%1-%2.%3")
        .arg(QUuid::createUuid().toString(QUuid::Id128), QFileInfo(name).completeBaseName(), QFileInfo(name).suffix());
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    args << ffmpegArgs << partial;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed for " << name.toStdString() << ": "
                      << ffmpeg.readAllStandardError().toStdString();
        QFile::remove(partial);
        return {};
    }
    if (!QFile::rename(partial, path))
        QFile::remove(partial); // another test made it first
    return path;
}

QString testClip()
{
    return make(QStringLiteral("testclip.mp4"),
                {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-shortest"});
}

QString redClip()
{
    return make(QStringLiteral("red.mp4"),
                {"-f", "lavfi", "-i", "color=c=red:size=320x240:rate=25:duration=2",
                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

} // namespace testsupport::media
