// Ownership of a C library's handle: a unique_ptr whose deleter calls the library's release function.
//   using CurlEasy = CHandle<CURL, curl_easy_cleanup>;
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

template <auto Release>
struct CallRelease {
    template <class T>
    void operator()(T* handle) const {
        Release(handle);
    }
};

template <class T, auto Release>
using CHandle = std::unique_ptr<T, CallRelease<Release>>;

// The C library's own functions are wrapped, since the standard does not let their addresses be taken.
inline void FreeMemory(void* memory) { std::free(memory); }
inline void CloseFile(std::FILE* file) { std::fclose(file); }

// Memory from malloc; T may be an array type (unsigned char[]).
template <class T>
using MallocPtr = std::unique_ptr<T, CallRelease<FreeMemory>>;
using FileHandle = CHandle<std::FILE, CloseFile>;
