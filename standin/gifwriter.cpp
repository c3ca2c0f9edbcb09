/*
 * Turns a list of Qt images into the bytes of a GIF file. writeGif quantises the first frame to
 * 256 colours and uses that one palette for every frame. It writes the header, the colour table
 * and, for more than one frame, a loop extension, then per-frame timing and placement blocks.
 * lzwEncode compresses each frame's palette indices into codes, and BitWriter packs those codes
 * into length-prefixed sub-blocks; finish must come last to flush the partial byte and the
 * terminator.
 */
#include "gifwriter.h"

#include <unordered_map>

namespace standin {

namespace {

// Little-endian 16-bit value, e.g. 300 becomes the bytes 0x2C then 0x01.
void put16(std::string &out, int v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

// Packs variable-width codes into GIF sub-blocks.
class BitWriter
{
public:
    explicit BitWriter(std::string &out) : m_out(out) {}
    void write(int code, int width)
    {
        // Codes are packed lowest bit first above the bits still pending; with widths up to 12 and
        // under 8 bits left over, the sum fits in 32 bits.
        m_acc |= uint32_t(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            byte(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    void finish()
    {
        if (m_bits > 0)
            byte(char(m_acc & 0xFF));
        flushBlock();
        m_out += char(0); // block terminator
    }

private:
    void byte(char b)
    {
        m_block += b;
        // A sub-block's length is a single byte, so a block is emitted as soon as it reaches 255
        // bytes.
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_block.empty())
            return;
        m_out += char(m_block.size());
        m_out += m_block;
        m_block.clear();
    }
    std::string &m_out;
    std::string m_block;
    uint32_t m_acc = 0;
    int m_bits = 0;
};

void lzwEncode(std::string &out, const QImage &img)
{
    // Code size 8 makes the clear code 256 and end-of-information 257, so new strings start at 258
    // with 9-bit codes.
    const int minCodeSize = 8;
    const int clear = 1 << minCodeSize;
    const int eoi = clear + 1;
    out += char(minCodeSize);
    BitWriter bw(out);
    std::unordered_map<uint32_t, int> dict;
    dict.reserve(8192);
    int next = eoi + 1;
    int width = minCodeSize + 1;
    bw.write(clear, width);
    int prefix = -1;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *line = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            int c = line[x];
            if (prefix < 0) {
                prefix = c;
                continue;
            }
            // The key joins the current string's code (below 4096) with the next pixel byte.
            uint32_t key = (uint32_t(prefix) << 8) | uint32_t(c);
            auto it = dict.find(key);
            if (it != dict.end()) {
                prefix = it->second;
                continue;
            }
            bw.write(prefix, width);
            if (next < 4096) {
                dict.emplace(key, next);
                // The width grows when the code just assigned equals 1 << width, e.g. assigning
                // 512 moves 9-bit codes to 10 bits; it stops at 12.
                if (next == (1 << width) && width < 12)
                    ++width;
                ++next;
            } else {
                // At 4096 codes the table is full, so a clear code resets both the dictionary and
                // the width.
                bw.write(clear, width);
                dict.clear();
                next = eoi + 1;
                width = minCodeSize + 1;
            }
            prefix = c;
        }
    }
    // The last pending string is still unwritten; prefix stays -1 only for an image with no
    // pixels.
    if (prefix >= 0)
        bw.write(prefix, width);
    bw.write(eoi, width);
    bw.finish();
}

} // namespace

std::string writeGif(const QVector<QImage> &frames, int delayCs)
{
    std::string out;
    if (frames.isEmpty())
        return out;
    const QSize size = frames.first().size();
    // One palette for all frames: quantise the first, map the others onto it.
    QImage first = frames.first().convertToFormat(QImage::Format_Indexed8,
                                                  Qt::ThresholdDither | Qt::AvoidDither);
    QVector<QRgb> palette = first.colorTable();
    // The header flag 0xF7 promises 256 entries, so the table is padded with black.
    while (palette.size() < 256)
        palette.append(qRgb(0, 0, 0));
    palette.resize(256);

    out += "GIF89a";
    put16(out, size.width());
    put16(out, size.height());
    out += char(0xF7); // global colour table, 8 bits, 256 entries
    out += char(0);    // background colour index
    out += char(0);    // aspect ratio
    for (QRgb c : palette) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    if (frames.size() > 1) {
        out += "\x21\xFF\x0BNETSCAPE2.0";
        out += char(3);
        out += char(1);
        put16(out, 0); // loop forever
        out += char(0);
    }
    for (int k = 0; k < frames.size(); ++k) {
        // Later frames are scaled to the first frame's size and mapped onto its colours so the
        // single global palette fits them.
        QImage idx = k == 0 ? first
                            : frames[k].scaled(size).convertToFormat(
                                  QImage::Format_Indexed8, first.colorTable(),
                                  Qt::ThresholdDither | Qt::AvoidDither);
        if (frames.size() > 1) {
            out += "\x21\xF9\x04";
            out += char(0x04); // do not dispose
            // Frame delay in hundredths of a second.
            put16(out, delayCs);
            out += char(0);
            out += char(0);
        }
        out += char(0x2C);
        put16(out, 0);
        put16(out, 0);
        put16(out, size.width());
        put16(out, size.height());
        out += char(0);
        lzwEncode(out, idx);
    }
    out += char(0x3B);
    return out;
}

} // namespace standin
