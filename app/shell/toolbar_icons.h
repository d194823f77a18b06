// The pictures of the toolbar buttons, drawn rather than shipped, one function per button.
#pragma once

#include <QIcon>

namespace kalv::app {

QIcon newIcon();
QIcon openIcon();
QIcon saveIcon();
QIcon printIcon();
QIcon printDocumentIcon();
QIcon cutIcon();
QIcon copyIcon();
QIcon copyDocumentIcon();
QIcon pasteIcon();
QIcon runIcon();
QIcon chartIcon();
QIcon findIcon();
// The window icon of the main window.
QIcon programIcon();

}  // namespace kalv::app
