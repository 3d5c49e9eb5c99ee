// The system's graphics driver is unloaded when the display closes, before the leak check at
// exit; its leaks would then be reported without a library name that a suppression could match.
// Under the address sanitizer every library loaded by then stays loaded to the end.
#include "platform/sdl/sdl_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_LEAK_CHECK 1
#endif
#endif

#if defined(QUORVANE_LEAK_CHECK)

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

void sdl_keep_libraries_loaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    // Outside the iteration: it holds the loader's lock.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

#else

void sdl_keep_libraries_loaded() {}

#endif
