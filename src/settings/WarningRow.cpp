// SPDX-License-Identifier: Apache-2.0
#include "WarningRow.h"

#include "common/SymbolImage.h"
#include "common/SystemColors.h"
#include "settings/SettingsLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

WarningRow::WarningRow(QWidget* parent)
    : QWidget(parent), symbol(new QLabel(this)), text(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    // The 8 px margins keep the triangle and text inside the rounded card that paintEvent draws
    // over the whole widget.
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    row->setAlignment(Qt::AlignTop);

    // The triangle is rendered at the screen's device pixel ratio so it stays sharp on high-DPI
    // screens. The fixed size keeps the layout from stretching it.
    const int side = 13;
    symbol->setPixmap(SymbolImage::pixmap(QStringLiteral("exclamationmark.triangle.fill"), side,
                                          SystemColors::orange(), devicePixelRatioF()));
    symbol->setFixedSize(side, side);
    // Top alignment keeps the triangle beside the first line when the message wraps to several
    // lines.
    row->addWidget(symbol, 0, Qt::AlignTop);

    text->setFont(SettingsLook::font(11));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // Selectable, so the user can copy the failure text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1, Qt::AlignTop);
}

void WarningRow::setMessage(const QString& message) {
    text->setText(message);
}

QString WarningRow::message() const {
    return text->text();
}

// Paints only the card: the system orange at 12% alpha in a rectangle with 6 px corners over the
// whole widget. The child labels draw themselves on top of it.
void WarningRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = SystemColors::orange();
    fill.setAlphaF(0.12);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(card, fill);
}
