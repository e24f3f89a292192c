/*
 * Stores one clip per file and reads it back only if every check passes. Writing and reading go
 * field by field in the same order: magic, header, name, samples. The two functions must change
 * together, and a changed layout needs a new magic or version so that older files are refused.
 * Numbers are stored in the machine's own byte order.
 */
#include "engine/audio/clip_file.hpp"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace eng {

namespace {

constexpr std::array<char, 8> magic = {'B', 'R', 'C', 'L', 'I', 'P', '0', '1'};
// Longer than any clip we make (ten minutes of stereo); a bigger count is damage.
constexpr std::uint64_t max_samples = std::uint64_t(44100) * 2 * 600;
// Bounds the allocation for the name, whose length comes from the file.
constexpr std::uint32_t max_name = 256;

// Both constants are part of the file format: changing either makes the clips already kept fail
// their checksum.
std::uint64_t fnv1a(const void* data, std::size_t bytes, std::uint64_t h = 1469598103934665603ULL) {
    auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

// Read and written one member at a time, so compiler padding never reaches the file. `samples`
// counts single values over all channels, not frames. The fields take 32 bytes: a mono second at
// 44100 named "ding" makes 8 + 32 + 4 + 88200 = 88244 bytes.
struct Header {
    std::uint32_t version = 0;
    std::uint32_t name_length = 0;
    std::int32_t sample_rate = 0;
    std::int32_t channels = 0;
    std::uint64_t samples = 0;
    std::uint64_t checksum = 0;
};

template <class T>
bool get(std::istream& in, T& v) {
    return bool(in.read(reinterpret_cast<char*>(&v), sizeof v));
}
template <class T>
void put(std::ostream& out, const T& v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

std::shared_ptr<AudioClip> read_clip_file(const std::filesystem::path& path, std::string_view name,
                                          std::uint32_t version, std::string& why) {
    why.clear();
    std::error_code ec;
    // `why` stays empty here, which tells the caller that nothing was kept rather than that a file
    // was refused. An error while looking counts as no file too.
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 8> m{};
    Header h;
    if (!in || !in.read(m.data(), m.size()) || m != magic) return why = "not a clip file", nullptr;
    if (!get(in, h.version) || !get(in, h.name_length) || !get(in, h.sample_rate) || !get(in, h.channels) ||
        !get(in, h.samples) || !get(in, h.checksum))
        return why = "cut short", nullptr;
    // Checked before the rest of the header is put to use, so a file from another version is
    // reported as such and not as damaged.
    if (h.version != version)
        return why = "made by synthesiser version " + std::to_string(h.version) + ", not " + std::to_string(version),
               nullptr;
    if (h.name_length > max_name) return why = "damaged header", nullptr;
    std::string stored(h.name_length, '\0');
    if (!in.read(stored.data(), std::streamsize(stored.size()))) return why = "cut short", nullptr;
    if (stored != name) return why = "holds the clip '" + stored + "'", nullptr;
    // Must come before the resize below, which trusts the count. The last test wants whole frames:
    // 7 samples in stereo are refused.
    if ((h.channels != 1 && h.channels != 2) || h.sample_rate <= 0 || h.samples == 0 || h.samples > max_samples ||
        h.samples % std::uint64_t(h.channels) != 0)
        return why = "damaged header", nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->sample_rate = h.sample_rate;
    clip->channels = h.channels;
    clip->samples.resize(h.samples);
    const auto bytes = std::streamsize(h.samples * sizeof(std::int16_t));
    if (!in.read(reinterpret_cast<char*>(clip->samples.data()), bytes)) return why = "cut short", nullptr;
    // The samples must end exactly where the file does; leftover bytes mean the header does not
    // describe this file.
    if (in.peek() != std::ifstream::traits_type::eof()) return why = "longer than its header says", nullptr;
    if (fnv1a(clip->samples.data(), std::size_t(bytes)) != h.checksum) return why = "checksum mismatch", nullptr;
    return clip;
}

bool write_clip_file(const std::filesystem::path& path, const AudioClip& clip, std::uint32_t version,
                     std::string& why) {
    std::error_code ec;
    // The error is not looked at: if the folder is missing, opening the file below fails and
    // reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    // Appended to the full file name, so the temporary file sits in the same folder and the rename
    // does not cross file systems.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return why = "cannot write " + temp.string(), false;
        Header h;
        h.version = version;
        h.name_length = std::uint32_t(clip.name.size());
        h.sample_rate = clip.sample_rate;
        h.channels = clip.channels;
        h.samples = clip.samples.size();
        h.checksum = fnv1a(clip.samples.data(), clip.samples.size() * sizeof(std::int16_t));
        out.write(magic.data(), magic.size());
        put(out, h.version);
        put(out, h.name_length);
        put(out, h.sample_rate);
        put(out, h.channels);
        put(out, h.samples);
        put(out, h.checksum);
        out.write(clip.name.data(), std::streamsize(clip.name.size()));
        out.write(reinterpret_cast<const char*>(clip.samples.data()),
                  std::streamsize(clip.samples.size() * sizeof(std::int16_t)));
        out.flush();
        // Stream errors stick, so this one test after the flush covers all the writes above.
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return why = "cannot write " + temp.string() + " (disk full?)", false;
        }
    }
    // The stream was closed at the end of the block above, as some platforms refuse to rename an
    // open file.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return why = "cannot put " + path.string() + " in place", false;
    }
    return true;
}

}  // namespace eng
