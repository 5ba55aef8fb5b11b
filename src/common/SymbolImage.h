// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The small pictures of menus and settings pages, named as the design names them
// ("gearshape", "text.viewfinder", ...). Each has a drawing of our own; the mono-
// chrome ones may come from the desktop's icon theme instead, so that the menu and
// the tabs look at home there.
namespace SymbolImage {

// Our own drawing of the symbol in one colour (white details stay white); a null
// icon for an unknown name.
QIcon icon(const QString& symbol, const QColor& color);

// A monochrome symbol drawn in the text colour of the widget it ends up in (the
// highlighted text colour on a highlighted menu row), or the desktop theme's icon
// for it when the theme has one that renders.
QIcon templateIcon(const QString& symbol);

// The theme icon name standing for a symbol, if any.
QString themeName(const QString& symbol);

// The symbol drawn into a square of side logical pixels.
QPixmap pixmap(const QString& symbol, int side, const QColor& color, qreal devicePixelRatio = 1);

// An image file (SVG or raster) scaled to fit box, keeping its aspect ratio; a null
// pixmap when the file cannot be read.
QPixmap picture(const QString& path, const QSize& box, qreal devicePixelRatio = 1);

// The application's own icon: the desktop theme's one when installed, else ours.
QIcon applicationIcon();

// Where our drawing of the application icon lives among the resources.
QString applicationIconResource();

} // namespace SymbolImage
