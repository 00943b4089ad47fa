/*
 * Loads a library at run time and looks up its symbols by name.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace inkloop::platform {

bool SharedLibrary::Open(const char* soname, std::string& error) {
    library = soname;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call.
    handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + library;
    }
    return handle != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const { return handle != nullptr ? dlsym(handle, name) : nullptr; }

}  // namespace inkloop::platform
