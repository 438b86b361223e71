/*
 * Encodes a short clip in one call. WriteTestVideo opens the encoders through detail::OpenEncoder,
 * adds a stream for each, writes the header, sends the pictures and then the tone through
 * detail::WritePackets, and ends with the trailer. The encoders must be open before the streams
 * are made, because each stream copies its encoder's parameters. One ok flag carries a failure
 * forward: later stages are skipped, but the release of the contexts at the end still runs.
 */
#pragma once
// Writes small MP4 videos for tests with FFmpeg's encoders: MPEG-4 part 2 pictures drawn by a
// pixel function, and an optional AAC tone. The files are made by the test, never committed.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The defaults give 6 / 12 = 0.5 s of video. fps must be above zero, since it is a divisor and the
// denominator of the time base. An empty pixel function selects a built-in gradient.
struct VideoSpec {
    int width = 64;
    int height = 36;
    int frames = 6;
    int fps = 12;
    bool withAudio = true;
    // RGB colour of pixel (x, y) of frame `frame`, each 0..255.
    std::function<void(int x, int y, int frame, uint8_t rgb[3])> pixel;
};

namespace detail {

// One frame may yield no packet or several, so the encoder is drained after each send. A null
// frame tells it to give up what it still holds.
inline bool WritePackets(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    while (avcodec_receive_packet(codec, packet) == 0) {
        // The header step may change the stream's time base. With 1/12 in the encoder and 1/12288
        // in the stream, pts 1 becomes 1024.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        ok = av_interleaved_write_frame(out, packet) >= 0 && ok;
    }
    av_packet_free(&packet);
    return ok;
}

// Returns null when the encoder is missing or does not open; otherwise the caller must free the
// context. The set callback runs before opening, when the settings are still free to change.
inline AVCodecContext* OpenEncoder(AVCodecID id, AVFormatContext* out, const std::function<void(AVCodecContext*)>& set) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    set(ctx);
    if (out->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Freeing also sets ctx to null, which makes the return below report the failure.
    if (avcodec_open2(ctx, codec, nullptr) < 0) avcodec_free_context(&ctx);
    return ctx;
}

}  // namespace detail

// True when the file was written.
inline bool WriteTestVideo(const std::string& path, const VideoSpec& spec) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()) < 0) return false;
    AVCodecContext* video = detail::OpenEncoder(AV_CODEC_ID_MPEG4, out, [&](AVCodecContext* c) {
        c->width = spec.width;
        c->height = spec.height;
        c->time_base = AVRational{1, spec.fps};
        c->framerate = AVRational{spec.fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = 12;
        c->bit_rate = 2'000'000;
    });
    AVCodecContext* audio = !spec.withAudio ? nullptr : detail::OpenEncoder(AV_CODEC_ID_AAC, out, [](AVCodecContext* c) {
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = 44100;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&c->ch_layout, &mono);
        c->bit_rate = 64000;
        c->time_base = AVRational{1, 44100};
    });
    bool ok = video && (!spec.withAudio || audio);
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    if (ok) {
        vs = avformat_new_stream(out, nullptr);
        avcodec_parameters_from_context(vs->codecpar, video);
        vs->time_base = video->time_base;
        if (audio) {
            as = avformat_new_stream(out, nullptr);
            avcodec_parameters_from_context(as->codecpar, audio);
            as->time_base = audio->time_base;
        }
        // The header goes through out->pb, so the file has to be opened first.
        ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    }
    if (ok) {
        AVFrame* picture = av_frame_alloc();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = spec.width;
        picture->height = spec.height;
        av_frame_get_buffer(picture, 0);
        SwsContext* toYuv = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height,
                                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // Padded: the scaler's vector code reads a little past the last row.
        std::vector<uint8_t> rgb(size_t(spec.width) * size_t(spec.height) * 3 + 64);
        for (int f = 0; f < spec.frames && ok; ++f) {
            for (int y = 0; y < spec.height; ++y)
                for (int x = 0; x < spec.width; ++x) {
                    uint8_t* p = &rgb[(size_t(y) * size_t(spec.width) + size_t(x)) * 3];
                    // In the gradient red steps by 40 a frame, 0 to 200 over the default six, and
                    // wraps past 255 from frame 7.
                    if (spec.pixel) spec.pixel(x, y, f, p);
                    else p[0] = uint8_t(40 * f), p[1] = uint8_t(255 * x / spec.width), p[2] = uint8_t(255 * y / spec.height);
                }
            // The encoder may still hold a reference to the last picture; this gives the frame its
            // own buffer before it is overwritten.
            av_frame_make_writable(picture);
            const uint8_t* src[1] = {rgb.data()};
            int srcStride[1] = {spec.width * 3};
            sws_scale(toYuv, src, srcStride, 0, spec.height, picture->data, picture->linesize);
            picture->pts = f;
            ok = detail::WritePackets(out, video, vs, picture);
        }
        ok = detail::WritePackets(out, video, vs, nullptr) && ok;
        sws_freeContext(toYuv);
        av_frame_free(&picture);
        if (audio && ok) {
            AVFrame* sound = av_frame_alloc();
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = 44100;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            sound->nb_samples = audio->frame_size;
            av_frame_get_buffer(sound, 0);
            // Six frames at 12 fps make 22050 samples. Only whole encoder frames are sent, so the
            // tone can run slightly past the pictures.
            int total = 44100 * spec.frames / spec.fps;
            for (int at = 0; at < total && ok; at += audio->frame_size) {
                av_frame_make_writable(sound);
                auto* samples = reinterpret_cast<float*>(sound->data[0]);
                for (int i = 0; i < audio->frame_size; ++i)
                    samples[i] = 0.3f * std::sin(2 * 3.14159265f * 440.0f * float(at + i) / 44100.0f);
                sound->pts = at;
                ok = detail::WritePackets(out, audio, as, sound);
            }
            ok = detail::WritePackets(out, audio, as, nullptr) && ok;
            av_frame_free(&sound);
        }
        // An MP4 gets its index here. The call stands before ok so that it runs even after a
        // failed packet.
        ok = av_write_trailer(out) >= 0 && ok;
    }
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace testing_support
