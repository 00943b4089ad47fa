/*
 * Creates a uniquely named temporary folder and deletes it again on destruction.
 */
#include "platform/core/ScratchFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace inkloop::platform {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    std::string pattern = ((error ? fs::path("/tmp") : temporary) / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X characters in pattern; on failure path stays empty
    // and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) {
        path = pattern;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    if (!path.empty()) {
        fs::remove_all(path, error);
    }
}

}  // namespace inkloop::platform
