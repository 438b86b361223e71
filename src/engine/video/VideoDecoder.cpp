/*
 * Decodes video frames one at a time and a whole audio track in one go, using FFmpeg. OpenInput
 * and OpenDecoder are shared by both paths. Open keeps the demuxer, decoder and scratch objects in
 * an Impl; NextFrame feeds packets to the decoder until a frame comes out, then scales it to RGBA
 * and works out its time; Rewind seeks back and clears the decoder. DecodeAudio is independent of
 * an open decoder: it opens the file again, so it does not move the video's read position.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <mutex>

namespace eng {

namespace {

// Only the file protocol and the containers promotion videos come in: a downloaded file must not
// make the demuxer open other files or addresses (playlists and references can).
constexpr const char* kProtocols = "file";
constexpr const char* kContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
// Audio beyond this is dropped: a small file can hold hours of quiet sound.
constexpr double kMaxAudioSeconds = 600;

// The log level is global to the process, and files may be opened on several threads, so it is set
// once.
void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Opens `path` as a local media file; null (and the reason) on failure.
AVFormatContext* OpenInput(const std::string& path, std::string* error) {
    QuietLibraries();
    AVFormatContext* format = avformat_alloc_context();
    if (!format) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
    av_dict_set(&options, "format_whitelist", kContainers, 0);
    // The explicit prefix keeps a colon in the path from being read as a protocol name.
    int r = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) {  // the context is freed by the failed open
        if (error) *error = "cannot open " + path + ": " + AvError(r);
        return nullptr;
    }
    r = avformat_find_stream_info(format, nullptr);
    if (r < 0) {
        if (error) *error = "cannot read the streams of " + path + ": " + AvError(r);
        avformat_close_input(&format);
        return nullptr;
    }
    return format;
}

// The decoder of the best stream of `type`; null when there is none it can open.
AVCodecContext* OpenDecoder(AVFormatContext* format, AVMediaType type, int* streamIndex) {
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (index < 0 || !codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    if (avcodec_parameters_to_context(ctx, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    *streamIndex = index;
    return ctx;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool hasAudio = false;
    bool draining = false;
    double timeBase = 0;
    double startTime = 0;
    double frameRate = 25;
    int64_t framesRead = 0;

    // FFmpeg's free functions accept null, so an Impl left half built by a failing Open is
    // released here too.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string* error) {
    // The old file is closed first and the new Impl is stored only when complete, so a failed Open
    // leaves the decoder closed.
    mImpl.reset();
    auto impl = std::make_unique<Impl>();
    impl->format = OpenInput(path, error);
    if (!impl->format) return false;
    impl->codec = OpenDecoder(impl->format, AVMEDIA_TYPE_VIDEO, &impl->stream);
    if (!impl->codec) {
        if (error) *error = path + " has no video stream that can be decoded";
        return false;
    }
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->packet || !impl->frame) {
        if (error) *error = "out of memory";
        return false;
    }
    AVStream* st = impl->format->streams[impl->stream];
    impl->timeBase = av_q2d(st->time_base);
    // Subtracted from frame timestamps so that playback starts near 0: a start of 3000 in units of
    // 1/90000 s is 0.033 s.
    impl->startTime = st->start_time == AV_NOPTS_VALUE ? 0 : double(st->start_time) * impl->timeBase;
    AVRational rate = av_guess_frame_rate(impl->format, st, nullptr);
    if (rate.num > 0 && rate.den > 0) impl->frameRate = av_q2d(rate);
    impl->hasAudio = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    mImpl = std::move(impl);
    return true;
}

bool VideoDecoder::IsOpen() const { return bool(mImpl); }
int VideoDecoder::Width() const { return mImpl ? mImpl->codec->width : 0; }
int VideoDecoder::Height() const { return mImpl ? mImpl->codec->height : 0; }
double VideoDecoder::FrameRate() const { return mImpl ? mImpl->frameRate : 0; }
bool VideoDecoder::HasAudio() const { return mImpl && mImpl->hasAudio; }

bool VideoDecoder::NextFrame(Frame& out, int width, int height) {
    if (!mImpl) return false;
    Impl& d = *mImpl;
    // Takes a frame if one is ready and otherwise feeds one more packet, since a decoder may need
    // several packets before its first frame. EAGAIN means it wants input; another error, or
    // EAGAIN when draining has left no input to give, ends the loop.
    while (true) {
        int r = avcodec_receive_frame(d.codec, d.frame);
        if (r == 0) break;
        if (r != AVERROR(EAGAIN) || d.draining) return false;
        r = av_read_frame(d.format, d.packet);
        if (r < 0) {  // the end: let the decoder give up what it holds
            d.draining = true;
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        // Packets of other streams are skipped; r then still holds the result of the successful
        // read, so the check below passes.
        if (d.packet->stream_index == d.stream) r = avcodec_send_packet(d.codec, d.packet);
        av_packet_unref(d.packet);
        if (r < 0 && r != AVERROR(EAGAIN)) return false;
    }
    AVFrame* f = d.frame;
    int w = width > 0 ? width : f->width;
    int h = height > 0 ? height : f->height;
    // Reuses the scaler while sizes and format stay the same and replaces it when they change,
    // even in mid-stream.
    d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, AVPixelFormat(f->format), w, h, AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) {
        av_frame_unref(f);
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding: 1920 pixels take 7680 bytes, and a 1920 x 1080 frame takes
    // 8294400.
    int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(d.scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    int64_t stamp = f->best_effort_timestamp;
    // Without a timestamp the frame count stands in: after 50 frames at 25 per second the time is
    // 2.0 s. With one, 93000 / 90000 less a start of 0.033 s is 1.0 s.
    out.time = stamp == AV_NOPTS_VALUE ? double(d.framesRead) / d.frameRate : double(stamp) * d.timeBase - d.startTime;
    ++d.framesRead;
    av_frame_unref(f);
    return true;
}

bool VideoDecoder::Rewind() {
    if (!mImpl) return false;
    Impl& d = *mImpl;
    AVStream* st = d.format->streams[d.stream];
    int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    if (av_seek_frame(d.format, d.stream, start, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames from before the seek and ends draining; a drained decoder takes no packets
    // until it is flushed.
    avcodec_flush_buffers(d.codec);
    d.draining = false;
    d.framesRead = 0;
    return true;
}

std::vector<int16_t> VideoDecoder::DecodeAudio(const std::string& path, int sampleRate) {
    std::vector<int16_t> samples;
    AVFormatContext* format = OpenInput(path, nullptr);
    if (!format) return samples;
    int stream = -1;
    AVCodecContext* codec = OpenDecoder(format, AVMEDIA_TYPE_AUDIO, &stream);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwrContext* resampler = nullptr;
    if (codec && packet && frame) {
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_S16, sampleRate, &codec->ch_layout,
                                codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0)
            swr_free(&resampler);
    }
    // At 44100 Hz this is 26460000 samples, about 53 MB.
    const size_t limit = size_t(kMaxAudioSeconds * sampleRate);
    auto take = [&](const uint8_t** in, int count) {
        // An upper bound on what can come out, so the buffer is grown to it and then cut to the
        // count really made; an error adds nothing.
        int room = swr_get_out_samples(resampler, count);
        if (room <= 0) return;
        size_t at = samples.size();
        samples.resize(at + size_t(room));
        uint8_t* out = reinterpret_cast<uint8_t*>(samples.data() + at);
        int made = swr_convert(resampler, &out, room, in, count);
        samples.resize(at + size_t(made > 0 ? made : 0));
    };
    // Empties the decoder after each packet, so the next send is not refused. Past the limit,
    // frames are still taken out but not converted.
    auto drain = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            if (samples.size() < limit) take(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
        }
    };
    if (resampler) {
        while (samples.size() < limit && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) drain();
            av_packet_unref(packet);
        }
        // The null packet makes the decoder give up its last frames, and the null input does the
        // same for samples held in the resampler. The last frame can run past the limit, hence the
        // cut.
        avcodec_send_packet(codec, nullptr);
        drain();
        take(nullptr, 0);
        if (samples.size() > limit) samples.resize(limit);
    }
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return samples;
}

}  // namespace eng
