/*
 * Turns full-colour frames into one indexed GIF byte stream. encode() converts the frames to plain
 * 32-bit ARGB, has buildPalette() choose the colours from all of them together, and then writes
 * header, colour table and loop block once. For each frame it maps pixels to indices through
 * nearest(), compresses them with lzw(), which packs its codes through BitWriter, and cuts the
 * result into length-prefixed blocks. The palette's lookup table is shared by all frames and keeps
 * growing as new colours are matched.
 */
#include "gallery/artwork_gif_writer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

// Colours use indices 0 to 254, so index 255 never stands for an opaque one.
constexpr int kTransparent = 255;
constexpr int kPaletteSize = 255;

struct Palette {
    std::vector<QRgb> colors;
    QHash<int, int> lookup; // 15-bit colour -> palette index
};

// Keeps the top five bits of each channel: (255, 128, 8) gives 31, 16 and 1, so 31 * 1024 + 16 *
// 32 + 1 = 32257.
int key15(QRgb c)
{
    return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

Palette buildPalette(const QList<QImage> &frames)
{
    // Popularity over 15-bit buckets; each entry is the mean of its bucket.
    struct Bucket {
        qint64 count = 0, r = 0, g = 0, b = 0;
    };
    QHash<int, Bucket> buckets;
    for (const QImage &f : frames) {
        for (int y = 0; y < f.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(f.constScanLine(y));
            for (int x = 0; x < f.width(); ++x) {
                // Must be the same limit as in encode(): pixels that end up transparent should
                // take no palette entry from visible ones.
                if (qAlpha(line[x]) < 128)
                    continue;
                Bucket &b = buckets[key15(line[x])];
                ++b.count;
                b.r += qRed(line[x]);
                b.g += qGreen(line[x]);
                b.b += qBlue(line[x]);
            }
        }
    }
    std::vector<std::pair<int, Bucket>> sorted;
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it)
        sorted.emplace_back(it.key(), it.value());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return a.second.count > b.second.count; });
    Palette p;
    for (size_t i = 0; i < sorted.size() && p.colors.size() < size_t(kPaletteSize); ++i) {
        const Bucket &b = sorted[i].second;
        // A bucket exists only once a pixel was counted in it, so count is at least 1.
        p.colors.push_back(qRgb(int(b.r / b.count), int(b.g / b.count), int(b.b / b.count)));
        p.lookup.insert(sorted[i].first, int(p.colors.size() - 1));
    }
    return p;
}

// A bucket in the palette is answered at once; another is compared with every entry by squared RGB
// distance, at most 3 * 255 * 255 = 195075, which fits an int.
int nearest(Palette &p, QRgb c)
{
    const int k = key15(c);
    if (auto it = p.lookup.constFind(k); it != p.lookup.constEnd())
        return *it;
    int best = 0;
    int bestDistance = INT_MAX;
    for (size_t i = 0; i < p.colors.size(); ++i) {
        const int dr = qRed(p.colors[i]) - qRed(c);
        const int dg = qGreen(p.colors[i]) - qGreen(c);
        const int db = qBlue(p.colors[i]) - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    // From here on the whole bucket gets this entry, chosen by the first of its colours to be met.
    p.lookup.insert(k, best);
    return best;
}

// Packs codes of varying width, lowest bit first, as GIF wants them. Each write leaves at most 7
// bits pending, so with 12-bit codes the accumulator holds no more than 19. For example, 256 in 9
// bits puts out the byte 0 and keeps a single 1 bit.
class BitWriter {
public:
    void write(int code, int bits)
    {
        m_acc |= quint32(code) << m_bits;
        m_bits += bits;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // The last byte is filled up with zero bits.
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

// `current` is the code of the longest run matched so far, -1 before the first pixel. A code is
// written only when the next pixel breaks the match. The pixels 7, 7, 7 give clear (256), 7, 258
// and end (257): 258 was added for the pair 7, 7 and matches the rest.
QByteArray lzw(const std::vector<quint8> &indices)
{
    constexpr int kMinCodeSize = 8;
    constexpr int kClear = 1 << kMinCodeSize;
    constexpr int kEnd = kClear + 1;
    BitWriter out;
    int codeSize = kMinCodeSize + 1;
    int maxCode = kEnd;
    QHash<quint32, int> table;
    out.write(kClear, codeSize);
    int current = -1;
    for (quint8 pixel : indices) {
        if (current < 0) {
            current = pixel;
            continue;
        }
        // The prefix code stays below 4096, so code and pixel share the key without overlap.
        const quint32 key = (quint32(current) << 8) | pixel;
        if (auto it = table.constFind(key); it != table.constEnd()) {
            current = *it;
            continue;
        }
        out.write(current, codeSize);
        table.insert(key, ++maxCode);
        // Code 512 no longer fits 9 bits, so the width goes to 10. A decoder adds its entries one
        // code later and widens at the same point of the stream.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        // GIF codes end at 12 bits. The clear code still goes out at the old width; only then do
        // both sides start again at 9 bits.
        if (maxCode == 4095) {
            out.write(kClear, codeSize);
            table.clear();
            codeSize = kMinCodeSize + 1;
            maxCode = kEnd;
        }
        current = pixel;
    }
    if (current >= 0)
        out.write(current, codeSize);
    out.write(kEnd, codeSize);
    return out.finish();
}

// GIF stores its 16-bit numbers low byte first; higher bits of v are dropped.
void le16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray ArtworkGifWriter::encode(const QList<QImage> &source, int delayCentiseconds)
{
    QList<QImage> frames;
    for (const QImage &f : source)
        frames << f.convertToFormat(QImage::Format_ARGB32);
    if (frames.isEmpty())
        return {};
    // The first frame sets the size for all; the pixel loops below read w by h from each.
    const int w = frames.first().width();
    const int h = frames.first().height();
    Palette palette = buildPalette(frames);

    QByteArray gif("GIF89a");
    le16(gif, w);
    le16(gif, h);
    gif.append(char(0xF7)); // global table of 256 entries
    gif.append(char(kTransparent));
    gif.append(char(0));
    // The header promises 256 entries, so unused ones are padded with black, as is 255, which is
    // never shown.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(palette.colors.size()) ? palette.colors[size_t(i)] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    // Loop forever.
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    for (const QImage &f : frames) {
        gif.append("\x21\xF9\x04", 3);
        // Disposal 2 in bits 2 to 4 plus the transparency flag gives 9. Clearing the frame after
        // its time keeps it from showing through the next one's transparent pixels.
        gif.append(char((2 << 2) | 1)); // restore to background, transparency on
        le16(gif, delayCentiseconds);
        gif.append(char(kTransparent));
        gif.append(char(0));

        gif.append(char(0x2C));
        le16(gif, 0);
        le16(gif, 0);
        le16(gif, w);
        le16(gif, h);
        gif.append(char(0));

        std::vector<quint8> indices;
        indices.reserve(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(f.constScanLine(y));
            for (int x = 0; x < w; ++x)
                indices.push_back(quint8(qAlpha(line[x]) < 128 ? kTransparent : nearest(palette, line[x])));
        }
        // The minimum code size, which must agree with kMinCodeSize in lzw().
        gif.append(char(8));
        const QByteArray data = lzw(indices);
        // A block's length is one byte: 600 bytes go out as 255, 255 and 90, and the zero length
        // after the loop ends the image data.
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}
