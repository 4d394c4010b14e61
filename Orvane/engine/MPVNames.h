/*
 * Holds the exact strings that libmpv matches by name, grouped as options, properties and
 * commands, together with some of the values and flags passed along with them. A misspelt entry
 * still compiles and shows up only as an error status at run time. Being inline constexpr arrays,
 * they can be included from several sources and used as plain C strings.
 */
#pragma once

// Every name libmpv defines that this module sends or reads: options, properties, commands
// and their flags. One place, so a rename in a later libmpv is one edit.
namespace orvane::mpvname {

// Options set before mpv_initialize.
inline constexpr char logFile[] = "log-file";
// Two spellings of one option. The client API version decides which is known, so a caller has to
// choose between them; the watch-later pair below works the same way.
inline constexpr char screenshotDir[] = "screenshot-dir";         // "screenshot-directory" before client API 2.1
inline constexpr char screenshotDirectory[] = "screenshot-directory";
inline constexpr char watchLaterDir[] = "watch-later-dir";        // "watch-later-directory" before client API 2.1
inline constexpr char watchLaterDirectory[] = "watch-later-directory";
inline constexpr char streamLavfO[] = "stream-lavf-o";
// Not an option name but a key=value entry for stream-lavf-o, which hands it on to libavformat.
inline constexpr char reconnectStreamed[] = "reconnect_streamed=yes";
inline constexpr char subFont[] = "sub-font";
inline constexpr char alang[] = "alang";
inline constexpr char slang[] = "slang";
inline constexpr char subsMatchOsLanguage[] = "subs-match-os-language"; // client API 2.2 and later
inline constexpr char subsFallback[] = "subs-fallback";                 // client API 2.2 and later
inline constexpr char hwdec[] = "hwdec";
inline constexpr char vo[] = "vo";
inline constexpr char ao[] = "ao";
// Lets playback go on without sound when no audio device can be opened.
inline constexpr char audioFallbackToNull[] = "audio-fallback-to-null";
inline constexpr char hwdecImageFormat[] = "hwdec-image-format";
inline constexpr char hwdecCodecs[] = "hwdec-codecs";
inline constexpr char ditherDepth[] = "dither-depth";
inline constexpr char gpuHwdecInterop[] = "gpu-hwdec-interop";
inline constexpr char ytdl[] = "ytdl";
inline constexpr char loadScripts[] = "load-scripts";
inline constexpr char config[] = "config";
inline constexpr char cache[] = "cache";
inline constexpr char vf[] = "vf";
inline constexpr char screenshotFormat[] = "screenshot-format";
inline constexpr char screenshotPngCompression[] = "screenshot-png-compression";
inline constexpr char networkTimeout[] = "network-timeout";

// Properties.
inline constexpr char pause[] = "pause";
inline constexpr char speed[] = "speed";
inline constexpr char idleActive[] = "idle-active";
inline constexpr char pausedForCache[] = "paused-for-cache";
// The slash reaches into a structured property: this is the sig-peak field of video-params,
// readable as a single number without fetching the whole map.
inline constexpr char sigPeak[] = "video-params/sig-peak";
inline constexpr char colormatrix[] = "video-params/colormatrix";
inline constexpr char path[] = "path";
inline constexpr char mediaTitle[] = "media-title";
inline constexpr char width[] = "width";
inline constexpr char height[] = "height";
inline constexpr char duration[] = "duration";
// In seconds, like duration, and may be fractional, so it suits a read as double.
inline constexpr char timePos[] = "time-pos";
inline constexpr char seekable[] = "seekable";
inline constexpr char eofReached[] = "eof-reached";
// A map, so it has to be read as a node rather than as a number or flag.
inline constexpr char demuxerCacheState[] = "demuxer-cache-state";
// A key inside the demuxer-cache-state map, not a property that can be read by itself.
inline constexpr char fwBytes[] = "fw-bytes";
inline constexpr char cacheSpeed[] = "cache-speed";
inline constexpr char demuxerCacheTime[] = "demuxer-cache-time";
// A percentage from 0 to 100, not a flag.
inline constexpr char cacheBufferingState[] = "cache-buffering-state";
inline constexpr char videoBitrate[] = "video-bitrate";
inline constexpr char audioBitrate[] = "audio-bitrate";
// Counted from 0, so with a playlist-count of 3 the last entry is 2.
inline constexpr char playlistPos[] = "playlist-pos";
inline constexpr char playlistCount[] = "playlist-count";
// The count sub-property gives the number of tracks without reading the list; chapter-list/count
// does the same for chapters.
inline constexpr char trackListCount[] = "track-list/count";
inline constexpr char chapterListCount[] = "chapter-list/count";
inline constexpr char userAgent[] = "user-agent";
inline constexpr char referrer[] = "referrer";
inline constexpr char deinterlace[] = "deinterlace";
inline constexpr char mute[] = "mute";
inline constexpr char volume[] = "volume";
inline constexpr char brightness[] = "brightness";
// Track selectors. Besides a track number they accept words such as "no", which turns that kind of
// track off, so an integer read does not fit every state.
inline constexpr char aid[] = "aid";
inline constexpr char vid[] = "vid";
inline constexpr char sid[] = "sid";
inline constexpr char secondarySid[] = "secondary-sid";
inline constexpr char containerFps[] = "container-fps";
inline constexpr char clientApiDefaultUserAgent[] = "libmpv"; // the engine's own default user agent

// Commands and their arguments.
inline constexpr char loadfile[] = "loadfile";
// A flag of loadfile, as is append: replace stops the current file and plays the new one, append
// adds to the playlist.
inline constexpr char replace[] = "replace";
inline constexpr char append[] = "append";
inline constexpr char playlistPlayIndex[] = "playlist-play-index";
// Keeps the file that is playing; stop is the command that ends it.
inline constexpr char playlistClear[] = "playlist-clear";
inline constexpr char quit[] = "quit";
inline constexpr char stop[] = "stop";
inline constexpr char seek[] = "seek";
// Seek flags joined by a plus sign: the first part says what the number is measured from, the
// second asks for a precise position instead of a keyframe.
inline constexpr char absoluteExact[] = "absolute+exact";
inline constexpr char relativeExact[] = "relative+exact";
inline constexpr char screenshotToFile[] = "screenshot-to-file";
// A flag of screenshot-to-file that captures the picture without subtitles.
inline constexpr char screenshotVideo[] = "video";

// The text form of a flag, for calls that take strings; calls using MPV_FORMAT_FLAG take an int
// instead.
inline constexpr char yes[] = "yes";
inline constexpr char no[] = "no";

} // namespace orvane::mpvname
