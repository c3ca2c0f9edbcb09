#pragma once

#include "widgets/gridimagelist.h"

namespace orvan {

// The picture lists of the grids' picture columns, built from the client's pictures
// (24 by 24, sharp on the screen's pixel ratio).

// DURUM: ten positions as the availability column addresses them (1 "Var" at 0,
// 4 "Özel Sipariş" at 1, 3 "Yolda" at 2, 0 "Yok" at 4, 5 "Tedarik Sürecinde" at 5,
// 2 "Telefon Açınız" at 8; 3, 6, 7 and 9 are empty). Other values show no picture.
GridImageList durumImageList();
// RESIM "Resim": 1 "Var" shows the camera (picture 0); 0 "Yok" shows none.
GridImageList resimImageList();
// Y "Yeni": 0 "Hayır" picture 0 (empty), 1 "Evet" picture 1 (the new-stock badge);
// any other value picture 0.
GridImageList yeniImageList();
// K "Kampanyalı": 0 picture 0 (empty, no text), 1 "Evet" picture 1 (the campaign tag).
GridImageList kampanyaImageList();

} // namespace orvan
