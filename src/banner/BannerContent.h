// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class BannerState;
class QPainter;
class QTextLayout;

// Draws the banner from its state: a large emoji above a short message on a
// rounded panel with a thin border in the tint. Repaints whenever the state changes.
class BannerContent : public QWidget {
    Q_OBJECT
public:
    static constexpr double margin = 6;
    static constexpr double cornerRadius = 22;
    static constexpr double borderWidth = 2;
    static constexpr double borderOpacity = 0.45;
    static constexpr double emojiPixelSize = 96;
    static constexpr double messagePixelSize = 16;
    static constexpr double messagePadding = 16;
    static constexpr double spacing = 16;

    explicit BannerContent(BannerState* state, QWidget* parent = nullptr);

    BannerState* state() const { return bannerState; }

    // Where things go inside the current size; the emoji and the message are
    // centred in the panel as one group.
    struct Layout {
        QRectF panel;
        QRectF emoji;
        QRectF message; // empty when there is no message
        int messageLines = 0;
        double widestLine = 0;
    };
    Layout layout() const;

    QPainterPath panelPath() const;
    QFont emojiFont() const;
    QFont messageFont() const;

    // With a compositor the panel is translucent and casts a soft shadow into the
    // margin. Without one nothing blends, so the panel is drawn opaque and the
    // window clips itself to the panel's outline.
    void setTranslucent(bool translucent);
    bool isTranslucent() const { return translucent; }

    // The panel's fill: the desktop's window colour, so the message in its text
    // colour reads the same on light and dark wallpapers.
    QColor fillColor() const;

    // The rounded rectangle with continuous corners: the curve starts further from
    // the corner than a circular arc would and bends gradually into it.
    static QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutMessage(QTextLayout& text, double width) const;
    void paintShadow(QPainter& painter, const QPainterPath& panel) const;

    BannerState* bannerState;
    bool translucent = true;
};
