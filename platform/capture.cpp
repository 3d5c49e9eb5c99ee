#include "platform/capture.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/png.h"

namespace fs = std::filesystem;

namespace {

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : ".";
}

bool is_folder(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path, in
// double quotes; "" when it has none.
std::string dirs_file_pictures(const std::string& path, const std::string& home) {
    std::ifstream file(path);
    std::string line;
    std::string found;
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;
        }
        found = value;
    }
    return found;
}

}  // namespace

std::string pictures_folder() {
    std::string home = home_folder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string config_folder = config && *config == '/' ? config : home + "/.config";
    std::string chosen = dirs_file_pictures(config_folder + "/user-dirs.dirs", home);
    if (is_folder(chosen)) return chosen;
    if (is_folder(home + "/Pictures")) return home + "/Pictures";
    return home;
}

std::string save_screen_capture(const uint8_t* pixels, int64_t calendar_seconds) {
    std::time_t when = static_cast<std::time_t>(calendar_seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string base = pictures_folder() + "/quorvane-" + stamp;
    // Two captures in one second keep both pictures.
    std::string path = base + ".png";
    for (int n = 2; n < 100 && fs::exists(path); ++n)
        path = base + "-" + std::to_string(n) + ".png";
    if (fs::exists(path)) return "";
    return write_screen_png(path, pixels) ? path : "";
}
