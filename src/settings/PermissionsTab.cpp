#include "PermissionsTab.h"

#include "common/SymbolImage.h"
#include "common/SystemColors.h"
#include "platform/PermissionService.h"
#include "platform/Relauncher.h"
#include "settings/DesktopSettings.h"
#include "settings/SettingsLook.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSymbolSide = 28;

// A small symbol followed by a line of muted text.
QWidget* infoLine(const QString& symbolName, const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel* words = SettingsLook::label(text, 11, QFont::Normal, true, line);
    words->setWordWrap(true);
    auto* icon = new QLabel(line);
    const int side = 12;
    icon->setPixmap(SymbolImage::pixmap(symbolName, side,
                                        words->palette().color(QPalette::WindowText),
                                        parent->devicePixelRatioF()));
    icon->setFixedSize(side, side);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(words, 1);
    return line;
}

} // namespace

PermissionsTab::PermissionsTab(platform::PermissionService& permission,
                               platform::Relauncher& relauncher, QWidget* parent)
    : QWidget(parent), permission(permission), relauncher(relauncher),
      granted(permission.preflightScreenCapture()),
      grantedWhenPollingStarted(permission.preflightScreenCapture()), symbol(new QLabel(this)),
      detail(SettingsLook::label(QString(), 12, QFont::Normal, true, this)),
      openSettings(new QPushButton(tr("Open System Settings"), this)),
      requestAccess(new QPushButton(tr("Request Access"), this)),
      relaunchNow(new QPushButton(tr("Relaunch"), this)) {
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
    buttons->addWidget(openSettings);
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
    info->addWidget(infoLine(QStringLiteral("arrow.clockwise"),
                             tr("After granting permission you'll need to relaunch Lettrix for "
                                "it to take effect."),
                             this));
    root->addLayout(info);
    root->addStretch(1);

    connect(openSettings, &QPushButton::clicked, this, [] { DesktopSettings::open(); });
    connect(requestAccess, &QPushButton::clicked, this,
            [this] { this->permission.requestScreenCapture(); });
    connect(relaunchNow, &QPushButton::clicked, this, &PermissionsTab::relaunch);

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

void PermissionsTab::startPolling() {
    grantedWhenPollingStarted = permission.preflightScreenCapture();
    granted = grantedWhenPollingStarted;
    refresh();
    pollTimer = std::make_unique<QTimer>();
    pollTimer->setInterval(1000);
    connect(pollTimer.get(), &QTimer::timeout, this, &PermissionsTab::tick);
    pollTimer->start();
}

void PermissionsTab::stopPolling() {
    pollTimer.reset();
}

void PermissionsTab::tick() {
    const bool now = permission.preflightScreenCapture();
    // Applied on a later turn, after whatever update is under way.
    QMetaObject::invokeMethod(
        this,
        [this, now] {
            granted = now;
            if (now && !grantedWhenPollingStarted)
                relaunchHint = true;
            refresh();
        },
        Qt::QueuedConnection);
}

void PermissionsTab::refresh() {
    const QColor tint = granted ? SystemColors::green() : SystemColors::orange();
    symbol->setPixmap(SymbolImage::pixmap(granted ? QStringLiteral("checkmark.seal.fill")
                                                  : QStringLiteral("exclamationmark.shield.fill"),
                                          kSymbolSide, tint, devicePixelRatioF()));
    detail->setText(granted ? tr("Granted — Lettrix can capture the selected area.")
                            : tr("Not granted. Without this permission the app sees only the "
                                 "desktop wallpaper instead of real window content, so OCR "
                                 "returns no text."));
    requestAccess->setVisible(!granted);
    relaunchNow->setVisible(relaunchHint);
}

void PermissionsTab::relaunch() {
    relauncher.launchNewInstance([](const std::optional<QString>&) {
        QTimer::singleShot(300, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    });
}
