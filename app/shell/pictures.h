// The program's pictures, drawn rather than shipped: the logo of the welcome screen and the
// about box, and the picture the main window shows behind its children.
#pragma once

#include <QPixmap>

namespace kalv::app {

// The logo, `size` pixels square.
QPixmap logoPicture(int size);
// The background picture: 6150 x 6050 twips at 15 twips per pixel (410 x 403 pixels).
QPixmap backgroundPicture();

}  // namespace kalv::app
