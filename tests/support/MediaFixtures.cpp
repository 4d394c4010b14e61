/*
 * Builds small media files with the ffmpeg command line tool, mostly from its synthetic lavfi
 * sources, and keeps them in one folder under the build directory. The single-file clips hand
 * their inputs and codec options to make; the HLS clip is a whole folder, so it runs ffmpeg
 * itself. Both ways return the final path if it exists, and otherwise write under a random name
 * and rename the result into place.
 */
#include "tests/support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace testsupport::media {

// The cache goes by name alone: after a change to the arguments, an existing file is still
// returned until it is deleted or the name changes.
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
    // The output comes last and keeps the real suffix, from which ffmpeg picks the container:
    // red.mp4 is first written as a dot, 32 hex digits and "-red.mp4".
    args << ffmpegArgs << partial;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    // The wait is at most two minutes and also returns false when ffmpeg could not be started. The
    // exit code only means something after a normal exit.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        // This marks the test as failed without ending it, so the caller goes on with an empty
        // path.
        ADD_FAILURE() << "ffmpeg failed for " << name.toStdString() << ": "
                      << ffmpeg.readAllStandardError().toStdString();
        QFile::remove(partial);
        return {};
    }
    // QFile::rename does not overwrite, so when two tests race the first file stays and the loser
    // drops its own copy.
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
    // There is a single video input, so this clip has no audio track.
    return make(QStringLiteral("red.mp4"),
                {"-f", "lavfi", "-i", "color=c=red:size=320x240:rate=25:duration=2",
                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

namespace {
QString fixtureDir()
{
    const QString dir = QStringLiteral(MIRELO_TEST_BUILD_DIR "/media-fixtures");
    QDir().mkpath(dir);
    return dir;
}

// Writes a text input for ffmpeg once, with the same random name and rename as make. An existing
// file is kept even if the content passed in differs.
QString writeSideFile(const QString& name, const QByteArray& content)
{
    const QString path = fixtureDir() + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path)) {
        const QString partial = path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
        QFile file(partial);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        // Closing flushes the data, so the file is complete before it gets its final name.
        file.close();
        if (!QFile::rename(partial, path))
            QFile::remove(partial);
    }
    return path;
}
} // namespace

QString multiTrackClip()
{
    const QString subtitles = writeSideFile(QStringLiteral("multitrack-subtitles.srt"),
        "1\n00:00:00,000 --> 00:00:02,500\nHello\n\n");
    // The time base of 1/1000 puts START and END in milliseconds, so 1000 to 2000 is the second
    // second.
    const QString chapters = writeSideFile(QStringLiteral("multitrack-chapters.txt"),
        ";FFMETADATA1\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Opening\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=3000\ntitle=Closing\n");
    // The -map numbers follow the order of the inputs: 0 is the video, 1 and 2 the tones, 3 the
    // subtitles, 4 the chapters. Without explicit maps ffmpeg would pick just one audio stream.
    return make(QStringLiteral("multitrack.mkv"),
                {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                 "-f", "lavfi", "-i", "sine=frequency=880:duration=3",
                 "-i", subtitles, "-i", chapters,
                 "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-map_chapters", "4",
                 "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=deu",
                 "-metadata:s:s:0", "language=eng",
                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-ac", "2", "-ar", "48000", "-c:s", "srt", "-t", "3"});
}

QString audioOnlyClip()
{
    return make(QStringLiteral("audio-only.m4a"),
                {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac"});
}

QString hlsClip()
{
    const QString dir = fixtureDir() + QStringLiteral("/hls");
    const QString playlist = dir + QStringLiteral("/index.m3u8");
    if (QFileInfo::exists(playlist))
        return playlist;
    // Made in a private folder and renamed whole, so a parallel test never sees half a stream.
    const QString partialDir = fixtureDir() + QStringLiteral("/.hls-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(partialDir);
    QProcess ffmpeg;
    // Running inside the folder lets the output names be relative, so the playlist still finds its
    // segments after the folder is renamed.
    ffmpeg.setWorkingDirectory(partialDir);
    // A keyframe every 25 frames at 25 fps gives one per second, so segments can be cut at the
    // one-second target. List size 0 keeps every segment in the playlist.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y",
                  "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4",
                  "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25",
                  "-c:a", "aac", "-shortest", "-f", "hls", "-hls_time", "1", "-hls_list_size", "0",
                  "-hls_segment_filename", "seg%d.ts", "index.m3u8"});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed for the HLS clip: " << ffmpeg.readAllStandardError().toStdString();
        QDir(partialDir).removeRecursively();
        return {};
    }
    if (!QDir().rename(partialDir, dir))
        QDir(partialDir).removeRecursively(); // another test made it first
    return playlist;
}

} // namespace testsupport::media
