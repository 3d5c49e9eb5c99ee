#include "platform/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

RecordFileStepHook step_hook = nullptr;

void before_step() {
    if (step_hook != nullptr) step_hook();
}

std::string error_text(int number) {
    return std::strerror(number);
}

// The folder's entry for a new file is on the disk only once the folder itself is synced.
void sync_folder(const std::string& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    before_step();
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

std::string file_time_stamp(int64_t calendar_seconds) {
    std::time_t when = static_cast<std::time_t>(calendar_seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return stamp;
}

bool prepare_writable_folder(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "no folder named";
        return false;
    }
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        error = made.message();
        return false;
    }
    if (!fs::is_directory(folder, made)) {
        error = "not a folder";
        return false;
    }
    // access() answers for the real user and misses read-only mounts; making a file does not.
    std::string probe = folder + "/.quorvane-write-check-" + std::to_string(::getpid());
    int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = error_text(errno);
        return false;
    }
    ::close(descriptor);
    ::unlink(probe.c_str());
    return true;
}

bool record_file_create(const std::string& folder, const std::string& name, const char* extension,
                        RecordFile& file, std::string& error) {
    for (int n = 1; n < 100; ++n) {
        std::string path = folder + "/" + name;
        if (n > 1) {
            path += '-';
            path += std::to_string(n);
        }
        path += '.';
        path += extension;
        before_step();
        int descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            file.descriptor = descriptor;
            file.path = path;
            file.length = 0;
            sync_folder(folder);
            return true;
        }
        if (errno != EEXIST) {
            error = error_text(errno);
            return false;
        }
    }
    error = "too many files of that name";
    return false;
}

bool record_file_append(RecordFile& file, const std::string& bytes, std::string& error) {
    if (file.descriptor < 0) {
        error = "the file is not open";
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        before_step();
        ssize_t count = ::write(file.descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            error = error_text(count < 0 ? errno : ENOSPC);
            before_step();
            if (::ftruncate(file.descriptor, file.length) == 0) ::fsync(file.descriptor);
            return false;
        }
        written += static_cast<size_t>(count);
    }
    before_step();
    if (::fsync(file.descriptor) != 0) {
        error = error_text(errno);
        before_step();
        if (::ftruncate(file.descriptor, file.length) == 0) ::fsync(file.descriptor);
        return false;
    }
    file.length += static_cast<int64_t>(bytes.size());
    return true;
}

bool record_file_in_place(const RecordFile& file) {
    struct stat open_file, named;
    if (file.descriptor < 0 || ::fstat(file.descriptor, &open_file) != 0) return false;
    if (::stat(file.path.c_str(), &named) != 0) return false;
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

void record_file_close(RecordFile& file) {
    if (file.descriptor >= 0) ::close(file.descriptor);
    file.descriptor = -1;
}

void set_record_file_step_hook(RecordFileStepHook hook) {
    step_hook = hook;
}
