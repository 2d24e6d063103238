/*
 * Connects OpenJPEG's stream callbacks to byte arrays. Each stream owns a small heap object with a
 * reference to the array and the current position, which the callbacks receive as their user
 * pointer and which is freed with the stream. Output may move back and overwrite earlier bytes,
 * and moving past the end fills the gap with zeros; input never moves outside the array.
 */
#include "platform/OpenJpegHandles.h"

#include <QThread>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr OPJ_SIZE_T kStreamChunk = 1 << 20;
// OpenJPEG's read and write callbacks report failure with this value, as their result type is
// unsigned.
constexpr OPJ_SIZE_T kStreamFailed = static_cast<OPJ_SIZE_T>(-1);

struct OutputState {
    QByteArray& bytes;
    qsizetype position = 0;
};

struct InputState {
    const QByteArray& bytes;
    qsizetype position = 0;
};

// Makes the bytes at least end long (zero-filled), growing the capacity geometrically.
bool ExtendTo(QByteArray& bytes, qsizetype end) {
    if (end <= bytes.size()) return true;
    try {
        // Doubling keeps many small writes from copying the array each time: with capacity 100, an
        // end of 101 reserves 200.
        if (end > bytes.capacity()) bytes.reserve(std::max(end, 2 * bytes.capacity()));
        bytes.resize(end, '\0');
        return true;
    } catch (const std::bad_alloc&) {
        return false;  // OpenJPEG is C: no exception may pass through it.
    }
}

OPJ_SIZE_T WriteBytes(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* state = static_cast<OutputState*>(user);
    const qsizetype end = state->position + static_cast<qsizetype>(count);
    if (!ExtendTo(state->bytes, end)) return kStreamFailed;
    // data() is taken after ExtendTo, which may have moved the array to new memory.
    std::memcpy(state->bytes.data() + state->position, buffer, count);
    state->position = end;
    return count;
}

OPJ_OFF_T SkipOutput(OPJ_OFF_T count, void* user) {
    auto* state = static_cast<OutputState*>(user);
    // A negative count moves back; a target before the start is refused and leaves the position
    // unchanged.
    const qsizetype end = state->position + count;
    if (end < 0 || !ExtendTo(state->bytes, end)) return -1;
    state->position = end;
    return count;
}

OPJ_BOOL SeekOutput(OPJ_OFF_T position, void* user) {
    auto* state = static_cast<OutputState*>(user);
    if (position < 0 || !ExtendTo(state->bytes, position)) return OPJ_FALSE;
    state->position = position;
    return OPJ_TRUE;
}

OPJ_SIZE_T ReadBytes(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* state = static_cast<InputState*>(user);
    const qsizetype left = state->bytes.size() - state->position;
    // The end of the input is reported like a failure, not as 0 bytes read.
    if (left <= 0) return kStreamFailed;
    const qsizetype taken = std::min(left, static_cast<qsizetype>(count));
    std::memcpy(buffer, state->bytes.constData() + state->position, taken);
    state->position += taken;
    return static_cast<OPJ_SIZE_T>(taken);
}

OPJ_OFF_T SkipInput(OPJ_OFF_T count, void* user) {
    auto* state = static_cast<InputState*>(user);
    // Returns the distance really moved: at 90 of 100 bytes, a skip of 20 returns 10, and the next
    // one returns -1.
    const qsizetype target = std::clamp<qsizetype>(state->position + count, 0, state->bytes.size());
    const qsizetype skipped = target - state->position;
    if (skipped == 0 && count != 0) return -1;
    state->position = target;
    return skipped;
}

OPJ_BOOL SeekInput(OPJ_OFF_T position, void* user) {
    auto* state = static_cast<InputState*>(user);
    // A position equal to the size is allowed; the next read then reports the end.
    if (position < 0 || position > state->bytes.size()) return OPJ_FALSE;
    state->position = position;
    return OPJ_TRUE;
}

// The stream knows its state only as void*, so the deleter must name the same type that was
// allocated.
template <typename State>
void FreeState(void* user) {
    delete static_cast<State*>(user);
}

}  // namespace

OpjStream MakeOpjOutputStream(QByteArray& bytes) {
    OpjStream stream(opj_stream_create(kStreamChunk, OPJ_FALSE));
    if (!stream) return stream;
    opj_stream_set_user_data(stream.get(), new OutputState{bytes}, FreeState<OutputState>);
    opj_stream_set_write_function(stream.get(), WriteBytes);
    opj_stream_set_skip_function(stream.get(), SkipOutput);
    opj_stream_set_seek_function(stream.get(), SeekOutput);
    return stream;
}

OpjStream MakeOpjInputStream(const QByteArray& bytes) {
    OpjStream stream(opj_stream_create(kStreamChunk, OPJ_TRUE));
    if (!stream) return stream;
    opj_stream_set_user_data(stream.get(), new InputState{bytes}, FreeState<InputState>);
    // OpenJPEG cannot learn the total length from the callbacks, and uses it to tell how many
    // bytes remain.
    opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(bytes.size()));
    opj_stream_set_read_function(stream.get(), ReadBytes);
    opj_stream_set_skip_function(stream.get(), SkipInput);
    opj_stream_set_seek_function(stream.get(), SeekInput);
    return stream;
}

int OpjThreadCount() { return std::max(1, QThread::idealThreadCount()); }
