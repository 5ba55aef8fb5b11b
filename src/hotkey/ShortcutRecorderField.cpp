// SPDX-License-Identifier: Apache-2.0
#include "ShortcutRecorderField.h"

#include "platform/KeyPositions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Keys that only modify others. Qt reports a press for them (unlike keys that type),
// and they must neither beep nor end recording.
bool isModifierOnly(int key) {
    // Lock keys are listed too, so toggling them while recording is ignored like a modifier.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

ShortcutRecorderField::ShortcutRecorderField(QWidget* parent)
    : QWidget(parent), label(new QLabel(this)) {
    // Strong focus lets both Tab and a click reach the field; hover is turned on so the widget
    // receives hover events.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Clicks go through the label to the field, which handles them itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label); // the whole field, text centred in it
    // Shows the default shortcut until setShortcut is called.
    updateLabel();
}

ShortcutRecorderField::~ShortcutRecorderField() {
    // Whoever took the keyboard for this recording must get the chance to give it back.
    if (recording)
        emit recordingChanged(false);
}

// Only changes what is shown; shortcutCaptured is not emitted.
void ShortcutRecorderField::setShortcut(const Shortcut& shortcut) {
    currentShortcut = shortcut;
    updateLabel();
}

QString ShortcutRecorderField::text() const {
    return label->text();
}

void ShortcutRecorderField::activate() {
    // Focus comes first, so that losing it later ends the recording through focusOutEvent.
    if (window())
        setFocus(Qt::MouseFocusReason);
    setRecording(true);
}

// Repaint and label run on every call; the signal fires only on a real change, so focus loss right
// after endRecording emits nothing more.
void ShortcutRecorderField::setRecording(bool on) {
    const bool changed = recording != on;
    recording = on;
    update();
    updateLabel();
    if (changed)
        emit recordingChanged(on);
}

void ShortcutRecorderField::mousePressEvent(QMouseEvent* event) {
    // Taking the press keeps it from the parent and makes this field receive the matching release.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

// A click: the primary button released where it went down.
void ShortcutRecorderField::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the field, after dragging away, starts nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ShortcutRecorderField::keyPressEvent(QKeyEvent* event) {
    if (!recording) {
        // Keyboard users reach the field with Tab and start recording with Space.
        if (event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier)) {
            activate();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    // While recording, every key is consumed, Return and Tab included, so none reaches the dialog
    // around the field.
    event->accept();
    if (isModifierOnly(event->key()))
        return;

    // The key is identified by its native scan code, that is, by position, not by the character
    // the layout gives.
    const std::optional<std::uint32_t> position =
        platform::KeyPositions::positionForXKeycode(event->nativeScanCode());
    // Escape ends recording whatever modifiers are held, before they are looked at.
    if (position == platform::KeyPositions::Escape ||
        (!position && event->key() == Qt::Key_Escape)) {
        endRecording();
        return;
    }
    // Caps Lock, the keypad flag and anything else beyond the four modifiers drop out.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & Shortcut::Modifiers;
    // A bare key, or one whose position is unknown, beeps and leaves recording on: pressing A
    // alone only beeps.
    if (modifiers == Qt::NoModifier || !position) {
        beep();
        return;
    }
    // Stored before the signal, so the label shows the new combination once recording ends.
    currentShortcut = Shortcut{*position, modifiers};
    emit shortcutCaptured(currentShortcut);
    endRecording();
}

void ShortcutRecorderField::endRecording() {
    setRecording(false);
    // Focus is given up after recording ends, so the focus-out that follows finds nothing to
    // change.
    clearFocus();
}

void ShortcutRecorderField::focusOutEvent(QFocusEvent* event) {
    // Moving away cancels recording without capturing anything.
    setRecording(false);
    QWidget::focusOutEvent(event);
}

void ShortcutRecorderField::hideEvent(QHideEvent* event) {
    setRecording(false);
    QWidget::hideEvent(event);
}

void ShortcutRecorderField::beep() {
    QApplication::beep();
}

void ShortcutRecorderField::changeEvent(QEvent* event) {
    // The label keeps copies of the palette colours, so a theme switch has to refresh them.
    if (event->type() == QEvent::PaletteChange)
        updateLabel();
    QWidget::changeEvent(event);
}

void ShortcutRecorderField::updateLabel() {
    // The label's palette is changed, not the field's, so only the text colour follows the state.
    QPalette palette = label->palette();
    if (recording) {
        label->setText(QStringLiteral("Press keys\u2026"));
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::PlaceholderText));
    } else {
        label->setText(currentShortcut.displayString());
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    }
    label->setPalette(palette);
}

void ShortcutRecorderField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel stroke on pixel centres, so the edge stays sharp.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QPalette& p = palette();
    QColor fill = p.color(QPalette::Base);
    QColor stroke = p.color(QPalette::Mid);
    if (recording) {
        stroke = p.color(QPalette::Highlight);
        fill = stroke;
        // While recording, both border and fill use the highlight colour, the fill at 15% opacity.
        fill.setAlphaF(0.15f);
    }
    painter.fillPath(path, fill);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(path);
}
