// A small GIF89a writer (LZW-compressed, global 256-colour palette, optional
// animation), because Qt reads GIF but cannot write it.
#pragma once

#include <QImage>
#include <QVector>

#include <string>

namespace standin {

// All frames must have the size of the first; each is quantised to 8 bits.
// delayCs: frame delay in hundredths of a second; loops forever when animated.
std::string writeGif(const QVector<QImage> &frames, int delayCs = 80);

} // namespace standin
