#include "heif/HeifRead.h"

#include <thread>

#include "base/MappedFile.h"
#include "heif/LibheifVersion.h"
#include "heif/SharedReferenceRewrite.h"

HeifContextPtr NewDecodingContext() {
    HeifContextPtr context(heif_context_alloc());
    // Grid tiles are decoded in parallel: one thread per core rather than the library's default of four.
    const unsigned cores = std::thread::hardware_concurrency();
    if (context && cores > 0) heif_context_set_max_decoding_threads(context.get(), static_cast<int>(cores));
    return context;
}

heif_error ReadHeifFile(HeifContextPtr& context, const char* path, std::vector<uint8_t>& fileBytes) {
    const heif_error error = heif_context_read_from_file(context.get(), path, nullptr);
    if (error.code == heif_error_Ok || !LibheifOlderThan(1, 18) || !IsSharedReferenceRefusal(error.message))
        return error;
    std::vector<uint8_t> bytes = ReadRegularFile(path);
    if (bytes.empty() || !RewriteSharedReferences(bytes)) return error;
    HeifContextPtr retry = NewDecodingContext();
    if (!retry ||
        heif_context_read_from_memory_without_copy(retry.get(), bytes.data(), bytes.size(), nullptr).code !=
            heif_error_Ok)
        return error;
    fileBytes = std::move(bytes);
    context = std::move(retry);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
}
