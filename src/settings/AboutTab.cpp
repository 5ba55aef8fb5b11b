// SPDX-License-Identifier: Apache-2.0
#include "AboutTab.h"

#include "common/AppVersion.h"
#include "common/SymbolImage.h"
#include "settings/SettingsLook.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

// Delegates to the two-argument constructor with the icon resource SymbolImage names, so both
// constructors build the same page.
AboutTab::AboutTab(QWidget* parent) : AboutTab(SymbolImage::applicationIconResource(), parent) {}

AboutTab::AboutTab(const QString& iconPath, QWidget* parent)
    : QWidget(parent), iconLabel(new QLabel(this)), versionLabel(new QLabel(this)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    root->setSpacing(14);
    // This expanding spacer and the stretch added last share any spare height, so the block sits
    // near the middle of the page rather than at its top.
    root->addSpacerItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Expanding));

    const QSize box(96, 96);
    iconLabel->setFixedSize(box);
    iconLabel->setAlignment(Qt::AlignCenter);
    // The picture is asked for at the 96×96 box and the widget's device pixel ratio, so it stays
    // sharp on dense screens; a null pixmap means nothing could be read at iconPath.
    const QPixmap image = SymbolImage::picture(iconPath, box, devicePixelRatioF());
    // Records which branch ran, for showsApplicationIcon().
    hasIcon = !image.isNull();
    if (hasIcon) {
        iconLabel->setPixmap(image);
    } else {
        iconLabel->setPixmap(SymbolImage::pixmap(QStringLiteral("text.viewfinder"), 64,
                                                 palette().color(QPalette::Highlight),
                                                 devicePixelRatioF()));
    }
    root->addWidget(iconLabel, 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(SettingsLook::label(tr("Lettrix"), 20, QFont::DemiBold, false, this), 0,
                      Qt::AlignHCenter);
    QLabel* description = SettingsLook::label(tr("Capture text from any part of the screen."), 12,
                                              QFont::Normal, true, this);
    description->setAlignment(Qt::AlignHCenter);
    description->setWordWrap(true);
    titles->addWidget(description);
    root->addLayout(titles);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    versionLabel->setFont(mono);
    // PlainText keeps the version string literal, so nothing in it is read as markup.
    versionLabel->setTextFormat(Qt::PlainText);
    versionLabel->setText(AppVersion::full());
    // Selectable by mouse and keyboard so the version can be copied; the I-beam cursor hints at
    // that.
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    versionLabel->setCursor(Qt::IBeamCursor);
    SettingsLook::makeSecondary(versionLabel);
    root->addWidget(versionLabel, 0, Qt::AlignHCenter);

    root->addWidget(
        SettingsLook::label(tr("© 2026 The Lettrix developers"), 11, QFont::Normal, true, this), 0,
        Qt::AlignHCenter);
    root->addStretch(1);
}
