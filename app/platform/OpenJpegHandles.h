// Owning handles for OpenJPEG objects and its memory streams over byte arrays.
#pragma once

#include <openjpeg.h>

#include <QByteArray>

#include <memory>

struct OpjCodecFree {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct OpjStreamFree {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct OpjImageFree {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

using OpjCodec = std::unique_ptr<opj_codec_t, OpjCodecFree>;
using OpjStream = std::unique_ptr<opj_stream_t, OpjStreamFree>;
using OpjImage = std::unique_ptr<opj_image_t, OpjImageFree>;

// A stream that writes into bytes (growing it, seeking within it); bytes must outlive the stream.
OpjStream MakeOpjOutputStream(QByteArray& bytes);

// A stream that reads the bytes; they must outlive the stream.
OpjStream MakeOpjInputStream(const QByteArray& bytes);

// The worker threads to give a codec: one per core.
int OpjThreadCount();
