// SPDX-License-Identifier: Apache-2.0
#include "CheckboxToggle.h"

#include "settings/SettingsLook.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

CheckboxToggle::CheckboxToggle(const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent), box(new QCheckBox(this)),
      titleLabel(SettingsLook::label(title, 12, QFont::Normal, false, this)),
      descriptionLabel(SettingsLook::label(description, 11, QFont::Normal, true, this)) {
    // The checkbox itself carries the title and description for assistive tools, since the labels
    // beside it are separate widgets.
    box->setAccessibleName(title);
    box->setAccessibleDescription(description);
    descriptionLabel->setWordWrap(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(box, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(titleLabel);
    lines->addWidget(descriptionLabel);
    // Stretch 1 gives the text column the width left over, so a long description wraps instead of
    // widening the row.
    row->addLayout(lines, 1);
}

QString CheckboxToggle::title() const {
    return titleLabel->text();
}

QString CheckboxToggle::description() const {
    return descriptionLabel->text();
}

// Left presses are only accepted here and acted on at release, so a press can be abandoned by
// releasing outside; presses on the box itself reach the QCheckBox child, not this handler.
void CheckboxToggle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CheckboxToggle::mouseReleaseEvent(QMouseEvent* event) {
    // Toggles only when the release lands inside the widget and the box is enabled; click() makes
    // the box emit its signals as a real click would.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        box->isEnabled()) {
        box->click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
