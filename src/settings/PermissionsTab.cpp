// SPDX-License-Identifier: Apache-2.0
#include "PermissionsTab.h"

#include "common/SymbolImage.h"
#include "common/SystemColors.h"
#include "platform/PermissionService.h"
#include "platform/Relauncher.h"
#include "settings/SettingsLook.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Access = platform::PermissionService::Access;

// Side in pixels of the status symbol, used both for the label's fixed size and for the rendered
// pixmap.
constexpr int kSymbolSide = 28;

// Only a stored refusal stops a capture: otherwise the desktop asks, or needs no asking.
bool allows(Access access) {
    // NotAsked, Unknown, NotNeeded and Unavailable all count as allowed here; only Denied does
    // not.
    return access != Access::Denied;
}

struct Look {
    const char* symbol;
    QColor tint;
};

// Unknown leaves the switch and takes the orange triangle below, as would any value not listed.
Look lookOf(Access access) {
    switch (access) {
    case Access::NotNeeded:
    case Access::Allowed:
        return {"checkmark.seal.fill", SystemColors::green()};
    case Access::NotAsked:
        return {"lock.shield", SystemColors::blue()};
    case Access::Denied:
        return {"exclamationmark.shield.fill", SystemColors::orange()};
    case Access::Unavailable:
        return {"exclamationmark.triangle.fill", SystemColors::red()};
    case Access::Unknown:
        break;
    }
    return {"exclamationmark.triangle.fill", SystemColors::orange()};
}

// A small symbol followed by a line of muted text.
QWidget* infoLine(const QString& symbolName, const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel* words = SettingsLook::label(text, 11, QFont::Normal, true, line);
    words->setWordWrap(true);
    auto* icon = new QLabel(line);
    // Icon side in pixels, also used for its fixed size.
    const int side = 12;
    // Tinted with the words' text colour so it matches the muted label; rendered at the parent's
    // pixel ratio.
    icon->setPixmap(SymbolImage::pixmap(symbolName, side,
                                        words->palette().color(QPalette::WindowText),
                                        parent->devicePixelRatioF()));
    icon->setFixedSize(side, side);
    // AlignTop keeps the icon at the first line when the text wraps.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(words, 1);
    return line;
}

} // namespace

// current and the two granted flags start from the service at construction; startPolling reads
// them again each time the tab is shown.
PermissionsTab::PermissionsTab(platform::PermissionService& permission,
                               platform::Relauncher& relauncher, QWidget* parent)
    : QWidget(parent), permission(permission), relauncher(relauncher),
      current(permission.screenCaptureAccess()), granted(allows(current)),
      grantedWhenPollingStarted(granted), symbol(new QLabel(this)),
      detail(SettingsLook::label(QString(), 12, QFont::Normal, true, this)),
      reset(new QPushButton(tr("Reset"), this)),
      requestAccess(new QPushButton(tr("Request Access"), this)),
      relaunchNow(new QPushButton(tr("Relaunch"), this)),
      oneTimeDialogLine(infoLine(QStringLiteral("lock.shield"),
                                 tr("Lettrix reads the screen through the desktop's screenshot "
                                    "service. Desktops that ask show a one-time dialog at the "
                                    "first capture and keep the answer; Reset makes them ask "
                                    "again."),
                                 this)),
      relaunchLine(infoLine(QStringLiteral("arrow.clockwise"),
                            tr("After granting permission you'll need to relaunch Lettrix for "
                               "it to take effect."),
                            this)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    root->setSpacing(20);

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    symbol->setFixedSize(kSymbolSide, kSymbolSide);
    status->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(SettingsLook::label(tr("Screen Recording"), 14, QFont::DemiBold, false, this));
    detail->setWordWrap(true);
    texts->addWidget(detail);
    status->addLayout(texts, 1);
    root->addLayout(status);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(reset);
    buttons->addWidget(requestAccess);
    buttons->addStretch(1);
    // The one prominent button: filled with the accent colour.
    QPalette prominent = relaunchNow->palette();
    prominent.setColor(QPalette::Button, prominent.color(QPalette::Highlight));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    relaunchNow->setPalette(prominent);
    relaunchNow->setDefault(true);
    buttons->addWidget(relaunchNow);
    root->addLayout(buttons);

    root->addWidget(SettingsLook::divider(this));

    auto* info = new QVBoxLayout;
    info->setSpacing(6);
    info->addWidget(infoLine(QStringLiteral("globe"),
                             tr("OCR works for any language — Latin, Cyrillic, Chinese, "
                                "Japanese, Korean and more."),
                             this));
    info->addWidget(oneTimeDialogLine);
    info->addWidget(relaunchLine);
    root->addLayout(info);
    root->addStretch(1);

    // Reads the access right after resetting instead of waiting for the next tick.
    connect(reset, &QPushButton::clicked, this, [this] {
        this->permission.resetScreenCapture();
        take(this->permission.screenCaptureAccess());
    });
    // The outcome is not read here; the next poll tick picks up any change.
    connect(requestAccess, &QPushButton::clicked, this,
            [this] { this->permission.requestScreenCapture(); });
    connect(relaunchNow, &QPushButton::clicked, this, &PermissionsTab::relaunch);

    // First draw, from the values read at construction.
    refresh();
}

PermissionsTab::~PermissionsTab() = default;

void PermissionsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startPolling();
}

void PermissionsTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopPolling();
}

// Rereading on show makes grantedWhenPollingStarted the baseline: the relaunch hint appears only
// if access turns granted while the tab is showing. Once set, relaunchHint stays set.
void PermissionsTab::startPolling() {
    current = permission.screenCaptureAccess();
    granted = grantedWhenPollingStarted = allows(current);
    refresh();
    // A fresh timer on each show; assigning replaces any earlier one, and stopPolling destroys it,
    // which stops it.
    pollTimer = std::make_unique<QTimer>();
    // Polls once a second while visible.
    pollTimer->setInterval(1000);
    connect(pollTimer.get(), &QTimer::timeout, this, &PermissionsTab::tick);
    pollTimer->start();
}

void PermissionsTab::stopPolling() {
    pollTimer.reset();
}

// Read now, applied on a later event-loop turn through a queued call.
void PermissionsTab::tick() {
    const Access now = permission.screenCaptureAccess();
    // Applied on a later turn, after whatever update is under way.
    QMetaObject::invokeMethod(
        this, [this, now] { take(now); }, Qt::QueuedConnection);
}

void PermissionsTab::take(Access access) {
    current = access;
    granted = allows(access);
    // Example: shown with Denied, the baseline is false; a tick reads Allowed, granted turns true,
    // the hint is set and Relaunch appears. Shown with Allowed, the baseline is already true and
    // no hint follows.
    if (granted && !grantedWhenPollingStarted)
        relaunchHint = true;
    refresh();
}

void PermissionsTab::refresh() {
    const Look look = lookOf(current);
    symbol->setPixmap(SymbolImage::pixmap(QLatin1String(look.symbol), kSymbolSide, look.tint,
                                          devicePixelRatioF()));
    // Only the text changes here; symbol and tint come from lookOf() above.
    switch (current) {
    case Access::NotNeeded:
        detail->setText(tr("Not needed — on this desktop every app can read the screen, so "
                           "capture needs no permission."));
        break;
    case Access::Allowed:
        detail->setText(tr("Granted — Lettrix can capture the selected area."));
        break;
    case Access::NotAsked:
        detail->setText(tr("Not asked yet — the desktop asks at the first capture."));
        break;
    case Access::Denied:
        detail->setText(tr("Not granted. Without this permission the desktop gives Lettrix no "
                           "picture of the screen, so every capture fails."));
        break;
    case Access::Unknown:
        detail->setText(tr("Unknown — the desktop's stored answer could not be read."));
        break;
    case Access::Unavailable:
        detail->setText(tr("Not possible here — this desktop offers no way to read the screen: "
                           "neither screen copying nor a Screenshot portal, so every capture "
                           "fails. Install xdg-desktop-portal with this desktop's portal back "
                           "end (xdg-desktop-portal-gnome, -kde or -wlr), then start Lettrix "
                           "again."));
        break;
    }
    // Where the desktop keeps a one-time answer, it asks by itself and Reset forgets the
    // answer; elsewhere access is asked for ahead and takes a relaunch.
    const bool kept = permission.canResetScreenCapture();
    // Nothing to grant where there is nothing to ask.
    const bool needed = current != Access::NotNeeded && current != Access::Unavailable;
    // Reset appears only where the desktop keeps a one-time answer and there is a stored answer to
    // forget, Allowed or Denied.
    reset->setVisible(kept && (current == Access::Allowed || current == Access::Denied));
    // Since allows() treats everything but Denied as granted, this shows only for Denied on
    // desktops where access is requested ahead.
    requestAccess->setVisible(!kept && needed && !granted);
    oneTimeDialogLine->setVisible(kept && needed);
    relaunchLine->setVisible(!kept && needed);
    // Depends only on the hint, not on the current access.
    relaunchNow->setVisible(relaunchHint);
}

void PermissionsTab::relaunch() {
    // The callback's argument is not read; it schedules a quit on the application object 300 ms
    // later.
    relauncher.launchNewInstance([](const std::optional<QString>&) {
        QTimer::singleShot(300, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    });
}
