/*
 * Unpacks a gzip or xz file into a plain one while capping, hashing and writing the result. The
 * first chunk picks the decompressor and is then handed to it, so the input is never rewound. The
 * decompressor reads further chunks itself and pushes its output through a short bounded queue to
 * a worker thread that hashes and writes. On success, finishing drains the queue and gives the
 * MD5; on an exception, discarding drops the queue and deletes the file. A worker failure is kept
 * as a flag that the calling thread turns into an exception.
 */
#include "app/guide/download/GuideUnpacker.h"

#include "app/guide/records/EPGError.h"

#include <QCryptographicHash>
#include <QFile>

#include <lzma.h>
#include <zlib.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace EPG {

namespace {
constexpr qsizetype chunkSize = 1 << 20;
// 15 window bits, +32: detect a gzip or zlib header by itself.
constexpr int gzipOrZlibWindowBits = 15 + 32;

bool isGzip(const QByteArray& head)
{
    // The casts matter where char is signed: 0x8b would otherwise compare as a negative number and
    // never match.
    return head.size() >= 2 && uchar(head[0]) == 0x1f && uchar(head[1]) == 0x8b;
}

// Receives the unpacked bytes: enforces the cap, and hashes and writes them on a thread of its
// own, beside the decompression: hashing costs about as much as inflating.
class Output {
public:
    Output(const QString& path, qint64 cap) : file_(path), cap_(cap)
    {
        // Removing the old file first makes the open create a new one instead of truncating it in
        // place.
        QFile::remove(path);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EPGError(EPGError::Kind::epgContentsNil);
        file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Started last, so a constructor that throws on a failed open leaves no running thread
        // behind; its destructor would not run to join one.
        worker_ = std::thread([this] { drain(); });
    }
    ~Output() { stopWorker(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(const char* data, qsizetype size)
    {
        if (size <= 0)
            return;
        // Counted before queueing, so the chunk that crosses the cap is never written. A total
        // exactly equal to the cap passes.
        written_ += size;
        if (written_ > cap_)
            throw EPGError(EPGError::Kind::tooLarge);
        std::unique_lock lock(mutex_);
        // Blocks while the disk lags behind, which keeps memory bounded.
        spaceFree_.wait(lock, [&] { return pending_.size() < maxPendingChunks || failed_; });
        if (failed_)
            throw EPGError(EPGError::Kind::epgContentsNil);
        // Copies the bytes, so the caller can reuse its buffer at once.
        pending_.emplace_back(data, size);
        available_.notify_one();
    }
    QString finish()
    {
        // Joining first lets the worker empty the queue; after that the hash, the file and the
        // failure flag can be read without the lock.
        stopWorker();
        file_.close();
        if (failed_ || file_.error() != QFileDevice::NoError)
            throw EPGError(EPGError::Kind::epgContentsNil);
        return QString::fromLatin1(hash_.result().toHex());
    }
    void discard()
    {
        {
            // Clearing the queue spares the worker from writing chunks that are about to be
            // deleted. This also works after a failed finish, as stopping twice is harmless.
            std::lock_guard lock(mutex_);
            pending_.clear();
        }
        stopWorker();
        file_.close();
        file_.remove();
    }

private:
    // With 1 MiB buffers, at most 4 MiB wait here, besides the chunk the worker has already taken.
    static constexpr size_t maxPendingChunks = 4;

    void drain()
    {
        for (;;) {
            QByteArray chunk;
            {
                std::unique_lock lock(mutex_);
                available_.wait(lock, [&] { return !pending_.empty() || closed_; });
                // Reached with an empty queue only once closed, so chunks queued before closing
                // are still written.
                if (pending_.empty())
                    return;
                chunk = std::move(pending_.front());
                pending_.pop_front();
                spaceFree_.notify_one();
            }
            // Runs outside the lock, so the decompressor can queue more meanwhile.
            hash_.addData(chunk);
            if (file_.write(chunk) != chunk.size()) {
                std::lock_guard lock(mutex_);
                failed_ = true;
                pending_.clear();
                // Wakes a writer blocked on a full queue, which then sees the flag and throws.
                spaceFree_.notify_one();
                return;
            }
        }
    }
    void stopWorker()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            available_.notify_one();
        }
        if (worker_.joinable())
            worker_.join();
    }

    QFile file_;
    qint64 cap_;
    qint64 written_ = 0;
    QCryptographicHash hash_{QCryptographicHash::Md5};
    std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable spaceFree_;
    std::deque<QByteArray> pending_;
    bool closed_ = false;
    bool failed_ = false;
    std::thread worker_;
};

void inflateAll(QFile& input, QByteArray chunk, Output& output)
{
    z_stream stream{};
    if (inflateInit2(&stream, gzipOrZlibWindowBits) != Z_OK)
        throw std::bad_alloc();
    // Frees zlib's state on every exit, including exceptions thrown by the output.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, inflateEnd);
    std::vector<char> out(chunkSize);
    bool ended = false;
    for (;;) {
        if (chunk.isEmpty()) {
            chunk = input.read(chunkSize);
            if (chunk.isEmpty())
                break;
        }
        stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_in = uInt(chunk.size());
        for (;;) {
            if (ended) {
                if (stream.avail_in == 0)
                    break;
                // Another gzip member follows (concatenated files are valid gzip).
                if (inflateReset(&stream) != Z_OK)
                    throw EPGError(EPGError::Kind::unpackFailed);
                // Reset only when more input exists. If a member ends exactly at a chunk's end,
                // the flag stays set until the next read shows whether another follows.
                ended = false;
            }
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible, as when the previous call used up
            // the input and exactly filled the buffer; the next pass then writes 0 bytes and
            // leaves the loop.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                throw EPGError(EPGError::Kind::unpackFailed);
            output.write(out.data(), qsizetype(out.size() - stream.avail_out));
            if (status == Z_STREAM_END) {
                ended = true;
                continue;
            }
            // Output space left over means zlib has nothing pending: it needs more input.
            if (stream.avail_out != 0)
                break;
        }
        chunk.clear();
    }
    if (!ended)
        throw EPGError(EPGError::Kind::unpackFailed); // empty or cut short
}

void decompressXz(QFile& input, QByteArray chunk, Output& output, quint64 memoryLimit)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    // In concatenated mode the decoder reports the stream end only after LZMA_FINISH, so several
    // xz streams in a row unpack as one.
    if (lzma_stream_decoder(&stream, memoryLimit, LZMA_CONCATENATED) != LZMA_OK)
        throw std::bad_alloc();
    std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&stream, lzma_end);
    std::vector<uint8_t> out(chunkSize);
    lzma_action action = LZMA_RUN;
    for (;;) {
        if (stream.avail_in == 0 && action == LZMA_RUN) {
            if (chunk.isEmpty())
                chunk = input.read(chunkSize);
            if (chunk.isEmpty()) {
                // Tells the decoder no more input will come; a truncated or empty file then ends
                // in an error status instead of looping.
                action = LZMA_FINISH;
            } else {
                stream.next_in = reinterpret_cast<const uint8_t*>(chunk.constData());
                stream.avail_in = size_t(chunk.size());
            }
        }
        stream.next_out = out.data();
        stream.avail_out = out.size();
        const lzma_ret status = lzma_code(&stream, action);
        output.write(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - stream.avail_out));
        if (status == LZMA_STREAM_END)
            return;
        if (status != LZMA_OK)
            throw EPGError(status == LZMA_MEMLIMIT_ERROR ? EPGError::Kind::tooLarge : EPGError::Kind::unpackFailed);
        // The chunk must outlive its use, since next_in points into it; it is released only when
        // fully consumed, which triggers the next read.
        if (stream.avail_in == 0 && action == LZMA_RUN)
            chunk.clear();
    }
}
} // namespace

QString GuideUnpacker::unpack(const QString& inputPath, const QString& outputPath, const Limits& limits)
{
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        throw EPGError(EPGError::Kind::epgContentsNil);
    QByteArray first = input.read(chunkSize);
    Output output(outputPath, limits.maxOutputBytes);
    try {
        if (isGzip(first))
            inflateAll(input, std::move(first), output);
        else
            decompressXz(input, std::move(first), output, limits.xzMemoryLimit);
        return output.finish();
    } catch (...) {
        // Catches everything, so allocation failures also remove the partial file before the
        // original exception goes on.
        output.discard();
        throw;
    }
}

} // namespace EPG
