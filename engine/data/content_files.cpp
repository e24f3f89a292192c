/*
 * Finds content files under an ordered list of root folders and reads them whole into memory. The
 * list is shared by the whole process, and earlier roots win. resolve_content_file checks that a
 * name stays inside a root and yields the path, which read_content_file can then load up to a size
 * limit.
 */
#include "engine/data/content_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/data/scene_file.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path>& root_dirs() {
    // The list always holds at least one entry, as front() needs; an empty path stands for the
    // current directory.
    static std::vector<fs::path> roots{fs::path()};
    return roots;
}

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool inside(const fs::path& base, const fs::path& candidate) {
    // Compares whole path parts, not characters: from /data, /data/a gives "a" and is inside,
    // while /database gives "../database" and is not. The base itself gives "." and is refused
    // too.
    fs::path rel = candidate.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

void set_content_root(fs::path root) { root_dirs() = {std::move(root)}; }
void set_content_roots(std::vector<fs::path> roots) {
    if (roots.empty()) roots.emplace_back();
    root_dirs() = std::move(roots);
}
const fs::path& content_root() { return root_dirs().front(); }

fs::path content_path(const std::string& file) {
    std::error_code ec;
    for (const auto& root : root_dirs())
        if (fs::exists(root / file, ec)) return root / file;
    // When no root has the file, the path under the first root is returned, so the caller's open
    // fails with a sensible name.
    return root_dirs().front() / file;
}

bool read_content_file(const fs::path& path, const std::string& label, std::string& out, std::string& error) {
    // Non-blocking, so opening a pipe returns at once and is then refused below.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) return error = label + ": cannot open '" + path.string() + "'", false;
    struct stat st {};
    // Checked on the open descriptor, so the answer concerns the very file that is read below.
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return error = label + ": not a regular file", false;
    const std::string too_big =
        label + ": larger than " + std::to_string(max_content_file_bytes >> 20) + " MiB, not read";
    // Tested before reserve, so an oversized file costs no memory. Failures up to here leave out
    // untouched; later ones can leave part of the file in it.
    if (std::uintmax_t(st.st_size) > max_content_file_bytes) return error = too_big, false;
    out.clear();
    out.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        // A signal interrupted the read before any data arrived, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error = label + ": read failed: " + std::strerror(errno), false;
        if (n == 0) break;
        out.append(buf, std::size_t(n));
        // The file may grow while it is read.
        if (out.size() > max_content_file_bytes) return error = too_big, false;
    }
    return true;
}

bool resolve_content_file(const std::string& file, fs::path& out, std::string& error) {
    const fs::path rel(file);
    if (file.empty() || rel.has_root_name() || rel.has_root_directory())
        return error = "'" + file + "' is not a path inside the content folders", false;
    std::error_code ec;
    bool any_inside = false;
    for (const auto& root : root_dirs()) {
        fs::path base = fs::weakly_canonical(root.empty() ? fs::current_path(ec) : fs::absolute(root, ec), ec);
        if (ec) continue;
        // Resolves ".." and symbolic links before the inside test, so a link that leads out of the
        // root is refused. The file itself need not exist.
        fs::path candidate = fs::weakly_canonical(base / rel, ec);
        if (ec || !inside(base, candidate)) continue;
        // Keeps the first acceptable path as a fallback. With roots A and B, a file found only in
        // B resolves to B, and one found in neither resolves to A.
        if (!any_inside) out = candidate;
        any_inside = true;
        if (fs::exists(candidate, ec)) {
            out = candidate;
            return true;
        }
    }
    if (!any_inside) return error = "'" + file + "' is not a path inside the content folders", false;
    return true;  // not there: reading it says so
}

}  // namespace eng
