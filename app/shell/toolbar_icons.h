// The pictures of the toolbar buttons, drawn rather than shipped.
#pragma once

#include <QIcon>
#include <QString>

namespace kalv::app {

// The icon of the toolbar button with this key ("New", "Open", ... "Find").
QIcon toolbarIcon(const QString& key);
// The window icon of the main window.
QIcon programIcon();

}  // namespace kalv::app
