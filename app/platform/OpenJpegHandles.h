// Owning handles for OpenJPEG objects and its memory streams over byte arrays.
#pragma once

#include <openjpeg.h>

#include <QByteArray>

#include "base/CHandle.h"

using OpjCodec = CHandle<opj_codec_t, opj_destroy_codec>;
using OpjStream = CHandle<opj_stream_t, opj_stream_destroy>;
using OpjImage = CHandle<opj_image_t, opj_image_destroy>;

// A stream that writes into bytes (growing it, seeking within it); bytes must outlive the stream.
OpjStream MakeOpjOutputStream(QByteArray& bytes);

// A stream that reads the bytes; they must outlive the stream.
OpjStream MakeOpjInputStream(const QByteArray& bytes);

// The worker threads to give a codec: one per core.
int OpjThreadCount();
