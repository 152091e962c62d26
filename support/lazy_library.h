// A shared library opened on the first call into it rather than when the program starts:
// each function the caller uses is defined by it and forwards to the real one, found once.
// POSIX only.
#pragma once

#include <dlfcn.h>

namespace mfsupport {

// RTLD_LOCAL: the library's names stay out of the process's global scope, so they never
// stand in for another copy a host has loaded.
inline void* OpenLibrary(const char* soname) noexcept { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

template <class Function>
Function FindFunction(void* library, const char* name) noexcept {
    return library == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace mfsupport

// The real function of this name in LIBRARY() (a function giving the open library or
// null), looked up on the first call.
#define MF_REAL(library, name) \
    static const auto real = mfsupport::FindFunction<decltype(&name)>(library(), #name)

// A function that returns FAILURE when its library is absent.
#define MF_FORWARD(library, name, failure, ...) \
    MF_REAL(library, name);                     \
    return real != nullptr ? real(__VA_ARGS__) : (failure)

// A function without a result, that does nothing when its library is absent.
#define MF_FORWARD_VOID(library, name, ...) \
    MF_REAL(library, name);                 \
    if (real != nullptr) real(__VA_ARGS__)
