#pragma once

#include <string>

namespace inkloop::platform {

// A shared library opened by its soname when it is first needed rather than
// linked, so that a run that never needs it never pays for loading it (and the
// libraries it brings). Opened libraries are never closed.
class SharedLibrary final {
public:
    // Opens the library; false, with the reason in error, when it cannot be.
    [[nodiscard]] bool Open(const char* soname, std::string& error);

    // Finds one function; false, with the reason in error, when it is missing.
    template <class Function>
    bool Find(const char* name, Function& function, std::string& error) const {
        function = reinterpret_cast<Function>(Symbol(name));
        if (function == nullptr) {
            error = library + " has no " + name;
        }
        return function != nullptr;
    }

private:
    [[nodiscard]] void* Symbol(const char* name) const;

    void* handle = nullptr;
    std::string library;
};

}  // namespace inkloop::platform
