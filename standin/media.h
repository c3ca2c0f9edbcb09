// Pictures the stand-in serves: stock photos and announcement pictures as JPEG,
// the three banners (GIF, GIF, BMP). Drawn with QPainter, deterministic per input.
#pragma once

#include <QImage>

#include <string>

namespace standin {

std::string stockPictureJpeg(int stokno, const std::string &name, const std::string &brand);
std::string announcementJpeg(int index, const std::string &title, const std::string &line);
std::string headerBannerGif();   // 409 x 100, animated
std::string topBannerGif();      // full-width strip
std::string bottomBannerBmp();   // scrolling strip at the bottom
std::string encodeJpeg(const QImage &img, int quality = 85);

} // namespace standin
