// Writes the game's window icon and application cursor as Windows icon and cursor files: one
// 32 x 32 image each, 32-bit with alpha, drawn procedurally so that the same run gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;

void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A ball: a white disc with two red seams, on transparency.
uint32_t iconPixel(int x, int y)
{
    const int dx = 2 * x + 1 - kSize;
    const int dy = 2 * y + 1 - kSize;
    if (dx * dx + dy * dy > (kSize - 2) * (kSize - 2))
        return 0;
    const int seam = dx > 0 ? dx - kSize / 2 : -dx - kSize / 2;
    if (seam * seam + dy * dy / 4 < 24 && seam * seam + dy * dy / 4 > 8)
        return 0xFFC02020;
    return 0xFFF4F0E8;
}

// An arrow with its tip at the top left corner: white inside a black outline.
uint32_t cursorPixel(int x, int y)
{
    if (x > y || y >= 20 || x + y / 2 >= 16)
        return 0;
    const bool edge = x == 0 || x == y || y == 19 || x + y / 2 == 15;
    return edge ? 0xFF000000 : 0xFFFFFFFF;
}

// The file: its directory with one entry, then the bitmap (colour rows bottom up, then the mask).
std::vector<uint8_t> buildFile(uint16_t type, uint16_t planesOrHotspotX, uint16_t bitsOrHotspotY,
                               uint32_t (*pixel)(int, int))
{
    constexpr uint32_t maskRowBytes = 4;
    constexpr uint32_t imageBytes = 40 + kSize * kSize * 4 + kSize * maskRowBytes;
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, type);
    put16(out, 1);
    out.push_back(kSize);
    out.push_back(kSize);
    out.push_back(0);
    out.push_back(0);
    put16(out, planesOrHotspotX);
    put16(out, bitsOrHotspotY);
    put32(out, imageBytes);
    put32(out, 22);
    put32(out, 40);
    put32(out, kSize);
    put32(out, kSize * 2);
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x)
            put32(out, pixel(x, y));
    }
    for (int y = kSize - 1; y >= 0; --y) {
        uint32_t mask = 0;
        for (int x = 0; x < kSize; ++x) {
            if (!(pixel(x, y) >> 24))
                mask |= 1u << (31 - x);
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(mask >> shift));
    }
    return out;
}

bool writeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: BuildShellResources ICON.ico CURSOR.cur\n");
        return 2;
    }
    if (!writeFile(argv[1], buildFile(1, 1, 32, iconPixel)) || !writeFile(argv[2], buildFile(2, 0, 0, cursorPixel))) {
        std::fprintf(stderr, "BuildShellResources: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
