#pragma once

#include <QString>
#include <QStringList>

namespace testsupport::media {

// Media files made by ffmpeg, once per build folder: a later test (or test run) reuses the file.
// `name` is the file name (its extension picks the container); `ffmpegArgs` are the inputs and
// codec options, without the output path. Returns the file's path; fails the test when ffmpeg does.
QString make(const QString& name, const QStringList& ffmpegArgs);

// Two seconds of 320x240 colour bars at 25 fps with a 440 Hz tone, as MP4.
QString testClip();
// Two seconds of solid red 320x240 video, as MP4.
QString redClip();

// Three seconds of 320x240 video with two audio tracks (eng, deu), an English subtitle track
// and three chapters of one second each, the second untitled, as Matroska.
QString multiTrackClip();
// Two seconds of a 440 Hz tone without video, as M4A.
QString audioOnlyClip();
// A short HLS stream of the test clip: "index.m3u8" and its segments in one folder; returns the
// playlist's path.
QString hlsClip();

} // namespace testsupport::media
