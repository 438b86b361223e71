#pragma once
// Reads a video file with FFmpeg's libraries: its first video stream as RGBA frames scaled to any
// size, and its first audio stream as mono 16-bit samples. Plain object, one thread at a time;
// every FFmpeg object it makes is freed with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a local file and its video decoder; false (with the reason) when it is missing, not
    // a video, or has no video stream it can decode.
    bool Open(const std::string& path, std::string* error = nullptr);
    bool IsOpen() const;
    int Width() const;
    int Height() const;
    // Frames per second as the file states it (25 when it states none).
    double FrameRate() const;
    bool HasAudio() const;

    struct Frame {
        std::vector<uint8_t> rgba;  // width x height x 4, rows from the top
        int width = 0, height = 0;
        double time = 0;  // seconds from the start
    };
    // Decodes the next frame, scaled to width x height (the video's own size when 0); false at
    // the end of the stream or on a damaged one.
    bool NextFrame(Frame& out, int width = 0, int height = 0);
    // Back to the first frame; false when the file cannot seek.
    bool Rewind();

    // The whole first audio track of `path`, mixed down to mono at `sampleRate`; empty when the
    // file has no audio it can decode.
    static std::vector<int16_t> DecodeAudio(const std::string& path, int sampleRate);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
