#include "base/FileSystem.h"

#include "base/ClockTime.h"
#include "base/NoThrow.h"
#include "base/PathUrl.h"
#include "base/Seams.h"
#include "base/StringUtils.h"
#include "base/Tokenizers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace nuvbase {

namespace {

constexpr size_t kSearchPathLimit = 259;
constexpr size_t kCopyBlock = 262144;
// A temporary file is named ".", the target's name, this and six letters or
// digits chosen by mkostemp, so that its clean-up never takes a file of the
// user's such as ".name.backup".
constexpr std::string_view kTemporaryInfix = ".tmp.";

struct FileSearch {
    struct Item {
        std::string name;
        unsigned char type;
    };
    std::string directory; // up to and including its last "/"
    std::string pattern;
    std::vector<Item> items;
    size_t index = 0;
};

FileSearch* searchOf(FileSearchHandle handle)
{
    return handle == -1 || handle == 0 ? nullptr : reinterpret_cast<FileSearch*>(handle);
}

unsigned char typeFromStatus(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(status.st_mode))
        return DT_DIR;
    if (S_ISFIFO(status.st_mode))
        return DT_FIFO;
    if (S_ISLNK(status.st_mode))
        return DT_LNK;
    return S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
}

bool qualifies(const FileSearch& search, const FileSearch::Item& item)
{
    return item.type != DT_UNKNOWN && item.type != DT_FIFO
           && MatchFileName(item.name.c_str(), search.pattern.c_str());
}

void fillEntry(const FileSearch& search, const FileSearch::Item& item, FileSearchEntry* entry)
{
    if (!entry)
        return;
    *entry = FileSearchEntry{};
    entry->attributes = item.type == DT_DIR ? 16 : 0;
    const size_t length = std::min(item.name.size(), sizeof entry->name - 1);
    std::memcpy(entry->name, item.name.data(), length);
    struct stat status {};
    if (lstat((search.directory + item.name).c_str(), &status) == 0) {
        entry->changeTime = ToTimeValue(status.st_ctim.tv_sec);
        entry->accessTime = ToTimeValue(status.st_atim.tv_sec);
        entry->modifyTime = ToTimeValue(status.st_mtim.tv_sec);
        entry->size = uint32_t(uint64_t(status.st_size));
    }
}

// Moves to the first qualifying entry from index on; false when none is left.
bool advanceTo(FileSearch& search, size_t from, FileSearchEntry* entry)
{
    for (size_t i = from; i < search.items.size(); ++i) {
        if (qualifies(search, search.items[i])) {
            search.index = i;
            fillEntry(search, search.items[i], entry);
            return true;
        }
    }
    return false;
}

void fillFindData(const FileSearchEntry& entry, FileFindData* data)
{
    if (!data)
        return;
    *data = FileFindData{};
    data->attributes = entry.attributes == 16 ? 16 : 128;
    std::memcpy(data->name, entry.name, sizeof data->name);
    data->size = entry.size;
    data->creationTime = entry.changeTime;
    data->lastAccessTime = entry.accessTime;
    data->lastWriteTime = entry.modifyTime;
}

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// The text up to and including its last "/" or "\"; the whole text without one.
std::string folderPartOf(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(0, at + 1);
}

// A folder text names the folder only with its separator: without it, a
// search of the text followed by a pattern would take in the siblings whose
// names begin with the folder's.
std::string withSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool isTemporaryLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A kill between a temporary file's making and its rename leaves it behind.
// Those of this target older than an hour (no write takes that long; a
// younger one may belong to a write still going on) are removed; any other
// file stays.
void removeStaleTemporaries(const std::string& folder, const std::string& name)
{
    constexpr int64_t kStaleSeconds = 60 * 60;
    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (!directory)
        return;
    const std::string prefix = "." + name + std::string(kTemporaryInfix);
    const int64_t now = ActiveSeams().WallClock().seconds;
    while (const dirent* item = readdir(directory)) {
        const std::string_view entry = item->d_name;
        if (entry.size() != prefix.size() + 6 || !entry.starts_with(prefix)
            || !std::all_of(entry.end() - 6, entry.end(), isTemporaryLetter))
            continue;
        struct stat status {};
        if (fstatat(dirfd(directory), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
            && now - status.st_mtim.tv_sec > kStaleSeconds)
            unlinkat(dirfd(directory), item->d_name, 0);
    }
    closedir(directory);
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> scratch(16384);
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string realPathOf(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Calls visit with each qualifying entry of the search path.
template <typename Visit>
void forEachEntry(const std::string& path, Visit visit)
{
    FileSearchEntry entry;
    const FileSearchHandle search = FileSearchOpen(path.c_str(), &entry);
    if (search == -1)
        return;
    do {
        visit(entry);
    } while (FileSearchNext(search, &entry) == 0);
    FileSearchClose(search);
}

void deleteContentsOn(const std::string& directory, dev_t device)
{
    // A longer search path would be cut to another folder's.
    if (directory.size() + 3 > kSearchPathLimit)
        return;
    forEachEntry(directory + "*.*", [&](const FileSearchEntry& entry) {
        if (entry.name[0] == '.')
            return;
        const std::string path = directory + entry.name;
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0)
            return;
        if (!S_ISDIR(status.st_mode)) {
            RemoveFile(path.c_str()); // a link goes as a link
            return;
        }
        if (status.st_dev != device)
            return; // another file system mounted here
        deleteContentsOn(path + "/", device);
        RemoveDirectory(path.c_str());
    });
}

bool copyStream(int from, int to)
{
    std::vector<char> block(kCopyBlock);
    while (true) {
        const ssize_t n = read(from, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAllBytes(to, block.data(), size_t(n)))
            return false;
    }
}

bool renameNoReplace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link fails on an existing name too.
    if (link(from, to) != 0)
        return false;
    unlink(from);
    return true;
}

} // namespace

FileSearchHandle FileSearchOpen(const char* path, FileSearchEntry* entry)
{
    if (!path)
        return -1;
    // A longer path is refused rather than cut at 259 characters: the cut
    // text names another folder or pattern, whose entries the caller would
    // then take for those of its own.
    if (strnlen(path, kSearchPathLimit + 1) > kSearchPathLimit) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return ResultOrFailure<FileSearchHandle>(-1, [&]() -> FileSearchHandle {
        const std::string text = path;
        const size_t slash = text.rfind('/');
        if (slash == std::string::npos) {
            errno = ENOENT;
            return -1;
        }
        auto search = std::make_unique<FileSearch>();
        search->directory = text.substr(0, slash + 1);
        search->pattern = text.substr(slash + 1);
        DIR* folder = opendir(search->directory.c_str());
        if (!folder)
            return -1;
        while (const dirent* item = readdir(folder)) {
            unsigned char type = item->d_type;
            if (type == DT_UNKNOWN)
                type = typeFromStatus(search->directory + item->d_name);
            search->items.push_back({item->d_name, type});
        }
        closedir(folder);
        std::sort(search->items.begin(), search->items.end(),
                  [](const FileSearch::Item& a, const FileSearch::Item& b) { return a.name < b.name; });
        if (!advanceTo(*search, 0, entry)) {
            errno = ENOENT;
            return -1;
        }
        return reinterpret_cast<FileSearchHandle>(search.release());
    });
}

int32_t FileSearchNext(FileSearchHandle handle, FileSearchEntry* entry)
{
    FileSearch* search = searchOf(handle);
    if (!search)
        return -1;
    return ResultOrFailure<int32_t>(-1, [&] { return advanceTo(*search, search->index + 1, entry) ? 0 : -1; });
}

int32_t FileSearchClose(FileSearchHandle handle)
{
    delete searchOf(handle);
    return 0;
}

int32_t FileSearchRelease(FileSearchHandle handle)
{
    FileSearch* search = searchOf(handle);
    delete search;
    return search ? 1 : 0;
}

FileSearchHandle FindFirstFileData(const char* path, FileFindData* data)
{
    FileSearchEntry entry;
    const FileSearchHandle search = FileSearchOpen(path, &entry);
    if (search == -1)
        return 0;
    fillFindData(entry, data);
    return search;
}

int32_t FindNextFileData(FileSearchHandle search, FileFindData* data)
{
    FileSearchEntry entry;
    if (FileSearchNext(search, &entry) != 0)
        return 0;
    fillFindData(entry, data);
    return 1;
}

uint32_t GetFileAttributeBits(const char* path)
{
    struct stat status {};
    if (!path || lstat(path, &status) != 0)
        return 0;
    const uint32_t kind = S_ISDIR(status.st_mode) ? 16 : 128;
    return kind | (access(path, W_OK) != 0 ? 1 : 0);
}

int32_t SetFileAttributeBits(const char* /*path*/, uint32_t /*bits*/) { return 0; }

int32_t GetFileModifiedTime(const char* path)
{
    struct stat status {};
    if (!path || lstat(path, &status) != 0)
        return 0;
    return ToTimeValue(status.st_mtim.tv_sec);
}

int32_t FileExists(const char* path) { return path && access(path, F_OK) == 0 ? 1 : 0; }

int32_t IsFileReadable(const char* path)
{
    // Non-blocking, so that a FIFO with no writer does not hang the caller.
    const int fileDescriptor = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fileDescriptor < 0)
        return 0;
    close(fileDescriptor);
    return 1;
}

int32_t GetFileLength(int fileDescriptor)
{
    const off_t position = lseek(fileDescriptor, 0, SEEK_CUR);
    if (position < 0)
        return -1;
    const off_t end = lseek(fileDescriptor, 0, SEEK_END);
    lseek(fileDescriptor, position, SEEK_SET);
    // A length the signed 32-bit result cannot hold gives -1 rather than its
    // low bits: a caller reading that many bytes would take part of the file
    // for the whole.
    return end < 0 || end > INT32_MAX ? -1 : int32_t(end);
}

int32_t RemoveFile(const char* path) { return path && unlink(path) == 0 ? 1 : 0; }

int32_t RemoveDirectory(const char* path) { return path && rmdir(path) == 0 ? 1 : 0; }

int32_t MakeDirectory(const char* path) { return path && mkdir(path, 0700) == 0 ? 1 : 0; }

void MakeDirectoryPath(const char* path)
{
    if (!path)
        return;
    ResultOrFailure<int>(0, [&] {
        std::string text = path;
        std::replace(text.begin(), text.end(), '\\', '/');
        if (text.empty() || text.back() != '/')
            text += '/';
        for (size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', slash + 1)) {
            const std::string level = text.substr(0, slash);
            if (!level.empty() && level.back() != ':' && level.back() != '/')
                MakeDirectory(level.c_str()); // an existing level fails, as it may
        }
        return 0;
    });
}

bool WriteAllBytes(int fileDescriptor, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fileDescriptor, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

bool WriteFileWhole(const std::string& target, mode_t newFileMode, bool refuseExisting,
                    const std::function<bool(int)>& write, struct stat* written)
{
    return ResultOrFailure<bool>(false, [&] {
        std::string path = target;
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            // Replace the link's file; the link stays. A link that names no
            // file is refused rather than followed to make one: whoever
            // planted it would choose where the bytes land.
            path = realPathOf(target);
            if (path.empty())
                return false;
        }
        mode_t mode = newFileMode & 07777;
        if (stat(path.c_str(), &status) == 0) {
            // The rename needs only the folder's permission; a file its owner
            // made read-only for the caller stays as it is.
            if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
                return false;
            mode = status.st_mode & 07777;
        }

        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        removeStaleTemporaries(folder, name);
        std::string temporary = folder + "." + name + std::string(kTemporaryInfix) + "XXXXXX";
        const int fileDescriptor = mkostemp(temporary.data(), O_CLOEXEC);
        if (fileDescriptor < 0)
            return false;
        struct stat made {};
        bool ok = fchmod(fileDescriptor, mode) == 0 && write(fileDescriptor) && fsync(fileDescriptor) == 0
                  && fstat(fileDescriptor, &made) == 0;
        ok = close(fileDescriptor) == 0 && ok;
        if (ok)
            ok = refuseExisting ? renameNoReplace(temporary.c_str(), path.c_str())
                                : rename(temporary.c_str(), path.c_str()) == 0;
        if (!ok) {
            const int error = errno;
            unlink(temporary.c_str());
            errno = error;
            return false;
        }
        if (written)
            *written = made;
        return true;
    });
}

int32_t CopyOneFile(const char* source, const char* target, int32_t refuseExisting)
{
    struct stat sourceStatus {};
    if (!source || !target || stat(source, &sourceStatus) != 0)
        return 0;
    struct stat targetStatus {};
    if (refuseExisting && lstat(target, &targetStatus) == 0) {
        errno = EEXIST;
        return 0;
    }
    // Non-blocking, so that a FIFO put in the source's place does not hang
    // the caller; only a regular file is copied.
    const int input = open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (input < 0)
        return 0;
    if (fstat(input, &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode)) {
        close(input);
        errno = EINVAL;
        return 0;
    }
    const bool copied = WriteFileWhole(target, sourceStatus.st_mode, refuseExisting != 0,
                                       [input](int output) { return copyStream(input, output); }, nullptr);
    close(input);
    return copied ? 1 : 0;
}

void CopyFileTree(const char* source, const char* target, int32_t refuseExisting, int32_t clearReadOnly)
{
    if (!source || !target)
        return;
    ResultOrFailure<int>(0, [&] {
        const std::string sourceText = source;
        // A pattern's files go into the target folder; a single file's
        // target is the file, in its own folder.
        const std::string targetFolder = hasWildcard(sourceText) ? withSeparator(target) : folderPartOf(target);
        MakeDirectoryPath(targetFolder.c_str());
        const auto copyFile = [&](const std::string& from, const std::string& to) {
            CopyOneFile(from.c_str(), to.c_str(), refuseExisting);
            if (clearReadOnly)
                SetFileAttributeBits(to.c_str(), GetFileAttributeBits(to.c_str()) & ~1u);
        };
        if (!hasWildcard(sourceText)) {
            copyFile(sourceText, target);
            return 0;
        }
        const std::string sourceFolder = folderPartOf(sourceText);
        const std::string pattern = sourceText.substr(sourceFolder.size());
        MakeDirectoryPath(sourceFolder.c_str());
        forEachEntry(sourceText, [&](const FileSearchEntry& entry) {
            if (entry.name[0] == '.')
                return;
            if (entry.attributes & 16) {
                CopyFileTree((sourceFolder + entry.name + "/" + pattern).c_str(),
                             (targetFolder + entry.name + "/").c_str(), refuseExisting, clearReadOnly);
            } else {
                copyFile(sourceFolder + entry.name, targetFolder + entry.name);
            }
        });
        return 0;
    });
}

bool IsProtectedFromDeletion(const char* directory, int32_t guardRoot)
{
    if (!directory || !*directory)
        return true;
    return ResultOrFailure<bool>(true, [&] {
        const size_t length = std::strlen(directory);
        if (guardRoot && length >= 2 && directory[length - 2] == ':')
            return true;
        const std::string resolved = realPathOf(directory);
        if (resolved.empty())
            return false; // nothing there to delete
        const std::string home = homeFolder();
        return resolved == "/" || (!home.empty() && resolved == realPathOf(home));
    });
}

void DeleteDirectoryContents(const char* directory, int32_t guardRoot)
{
    if (!directory || !*directory)
        return;
    ResultOrFailure<int>(0, [&] {
        const std::string folder = withSeparator(directory);
        struct stat status {};
        if (IsProtectedFromDeletion(folder.c_str(), guardRoot) || stat(folder.c_str(), &status) != 0
            || !S_ISDIR(status.st_mode))
            return 0;
        deleteContentsOn(folder, status.st_dev);
        return 0;
    });
}

void DeleteMatchingFiles(const char* directory, const char* pattern)
{
    if (!directory || !*directory || !pattern)
        return;
    ResultOrFailure<int>(0, [&] {
        const std::string folder = withSeparator(directory);
        forEachEntry(folder + pattern, [&](const FileSearchEntry& entry) { RemoveFile((folder + entry.name).c_str()); });
        return 0;
    });
}

int32_t GetModulePath(LibraryHandle library, char* buffer, int32_t size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    std::string path;
    if (library) {
        void* symbol = FindLibrarySymbol(library, "_getsoname");
        if (!symbol)
            return 0;
        const char* text = reinterpret_cast<const char* (*)()>(symbol)();
        path = text ? text : "";
    } else {
        char link[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", link, sizeof link);
        if (length <= 0)
            return 0;
        path.assign(link, size_t(length));
    }
    if (!buffer || size <= 0 || path.empty())
        return 0;
    const size_t copied = std::min(path.size(), size_t(size - 1));
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return int32_t(copied);
}

char* GetModuleDirectory(LibraryHandle library, char* buffer, int32_t size)
{
    if (!buffer) {
        // The program's folder never changes, so one text filled once serves
        // every thread. A library's folder goes in a text of the calling
        // thread: one text shared without a lock could change under a
        // caller still reading it.
        static char programDirectory[260];
        thread_local char libraryDirectory[260];
        if (!library) {
            static std::once_flag filled;
            std::call_once(filled, [] { GetModuleDirectory(nullptr, programDirectory, sizeof programDirectory); });
            return programDirectory;
        }
        return GetModuleDirectory(library, libraryDirectory, sizeof libraryDirectory);
    }
    if (size <= 0)
        return buffer; // no room: the buffer is neither read nor written
    GetModulePath(library, buffer, size);
    if (const size_t last = std::string_view(buffer).find_last_of("/\\"); last != std::string_view::npos)
        buffer[last + 1] = '\0';
    return buffer;
}

std::string CompleteModulePath(const char* name, bool* cut)
{
    char base[260];
    GetModuleDirectory(nullptr, base, sizeof base);
    return ResolvePathText(base, name, 259, cut);
}

char* MakeModulePath(const char* name, char* buffer, int32_t size)
{
    char base[260];
    GetModuleDirectory(nullptr, base, sizeof base);
    return ResolvePath(base, name, buffer, size);
}

} // namespace nuvbase
