#include "jpegdecode.h"

#include "sunucuresmi.h"

#include <climits>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace orvan {

namespace {

// libjpeg's own error handler ends the process; ours jumps back to the caller.
struct HataYoneticisi
{
    jpeg_error_mgr ortak;
    std::jmp_buf donus;
    char metin[JMSG_LENGTH_MAX];   // the reason of the failure
    bool eksik = false;            // the data ended before the picture did
};

void hataCikisi(j_common_ptr cinfo)
{
    auto *hata = reinterpret_cast<HataYoneticisi *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, hata->metin);
    std::longjmp(hata->donus, 1);
}

void mesajYok(j_common_ptr)
{
    // Warnings of a slightly damaged picture are not shown anywhere.
}

// libjpeg fills a picture whose data ends early with grey and only warns; such a
// picture is cut short and is not shown as if it were whole.
void uyariKaydi(j_common_ptr cinfo, int seviye)
{
    auto *hata = reinterpret_cast<HataYoneticisi *>(cinfo->err);
    if (seviye < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        hata->eksik = true;
}

// Everything the decoder touches between setjmp and longjmp lives here, so no
// object with a destructor is skipped by the jump.
struct Cozucu
{
    jpeg_decompress_struct cinfo;
    HataYoneticisi hata;
};

bool coz(Cozucu &c, const QByteArray &veri, QImage &resim)
{
    c.cinfo.err = jpeg_std_error(&c.hata.ortak);
    c.hata.ortak.error_exit = hataCikisi;
    c.hata.ortak.output_message = mesajYok;
    c.hata.ortak.emit_message = uyariKaydi;
    if (setjmp(c.hata.donus)) {
        jpeg_destroy_decompress(&c.cinfo);
        return false;
    }
    jpeg_create_decompress(&c.cinfo);
    jpeg_mem_src(&c.cinfo, reinterpret_cast<const unsigned char *>(veri.constData()),
                 static_cast<unsigned long>(veri.size()));
    jpeg_read_header(&c.cinfo, TRUE);
    // The size is checked before the decoder takes memory for the picture (a
    // progressive picture holds all its coefficients at once).
    if (!resimBoyuUygun(QSize(int(qMin<JDIMENSION>(c.cinfo.image_width, INT_MAX)),
                              int(qMin<JDIMENSION>(c.cinfo.image_height, INT_MAX))))) {
        std::snprintf(c.hata.metin, sizeof c.hata.metin, "Picture size too large");
        jpeg_destroy_decompress(&c.cinfo);
        return false;
    }
    c.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c.cinfo);
    if (c.cinfo.output_components != 3 || c.cinfo.output_width == 0
        || c.cinfo.output_height == 0) {
        jpeg_destroy_decompress(&c.cinfo);
        return false;
    }
    resim = QImage(int(c.cinfo.output_width), int(c.cinfo.output_height),
                   QImage::Format_RGB888);
    if (resim.isNull()) {
        jpeg_destroy_decompress(&c.cinfo);
        return false;
    }
    while (c.cinfo.output_scanline < c.cinfo.output_height) {
        JSAMPROW satir = resim.scanLine(int(c.cinfo.output_scanline));
        jpeg_read_scanlines(&c.cinfo, &satir, 1);
    }
    jpeg_finish_decompress(&c.cinfo);
    jpeg_destroy_decompress(&c.cinfo);
    if (c.hata.eksik) {
        std::snprintf(c.hata.metin, sizeof c.hata.metin, "Premature end of JPEG file");
        return false;
    }
    return true;
}

} // namespace

bool jpegMi(const QByteArray &veri)
{
    return veri.size() >= 3 && uchar(veri.at(0)) == 0xFF && uchar(veri.at(1)) == 0xD8
           && uchar(veri.at(2)) == 0xFF;
}

QImage jpegCoz(const QByteArray &veri, QString *hata)
{
    QImage resim;
    Cozucu c{};
    if (!coz(c, veri, resim)) {
        if (hata) {
            *hata = c.hata.metin[0] ? QString::fromLocal8Bit(c.hata.metin)
                                    : QStringLiteral("Unsupported JPEG picture");
        }
        return QImage();
    }
    return resim;
}

} // namespace orvan
