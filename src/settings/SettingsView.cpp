// SPDX-License-Identifier: Apache-2.0
#include "SettingsView.h"

#include "common/SymbolImage.h"
#include "settings/AboutTab.h"
#include "settings/GeneralTab.h"
#include "settings/PermissionsTab.h"
#include "settings/WarningRow.h"

#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The base size. fitToContent keeps the width at 480 and only ever raises the height above 360.
const QSize kSize(480, 360);
constexpr int kNoticeMargin = 10;

} // namespace

// The pages are created without a parent. addTab reparents them into tabWidget, which then owns
// them along with the rest of the view.
SettingsView::SettingsView(HotkeyManager& hotkeyManager, platform::PermissionService& permission,
                           platform::Relauncher& relauncher, platform::LoginItemService& loginItems,
                           platform::DesktopShortcut* desktopShortcut, QWidget* parent)
    : QWidget(parent), noticeArea(new QWidget(this)), noticeRow(new WarningRow(noticeArea)),
      tabWidget(new QTabWidget(this)),
      generalPage(new GeneralTab(hotkeyManager, loginItems, desktopShortcut)),
      permissionsPage(new PermissionsTab(permission, relauncher)), aboutPage(new AboutTab) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* noticeMargins = new QVBoxLayout(noticeArea);
    noticeMargins->setContentsMargins(kNoticeMargin, kNoticeMargin, kNoticeMargin, 0);
    noticeMargins->addWidget(noticeRow);
    layout->addWidget(noticeArea);
    layout->addWidget(tabWidget, 1);
    // The notice area starts hidden, so fitToContent adds no height for it until setNotice gives
    // it text.
    noticeArea->hide();

    generalPage->setAutoFillBackground(false);
    // When the General page shows or hides its warning, the window height is worked out again.
    connect(generalPage, &GeneralTab::warningToggled, this, &SettingsView::fitToContent);

    // The tab order follows Tab.
    tabWidget->addTab(generalPage, SymbolImage::templateIcon(QStringLiteral("gearshape")),
                      tr("General"));
    tabWidget->addTab(permissionsPage, SymbolImage::templateIcon(QStringLiteral("lock.shield")),
                      tr("Permissions"));
    tabWidget->addTab(aboutPage, SymbolImage::templateIcon(QStringLiteral("info.circle")),
                      tr("About"));
    // Tab values double as page indices (General 0, Permissions 1, About 2) because they match the
    // order of the addTab calls above. selection() and setSelection() rely on that match, so
    // reordering the pages means reordering the enum too.
    tabWidget->setCurrentIndex(int(Tab::General));
    fitToContent();
}

// 480 × 360 unless the content needs more: a notice above the pages, or the General
// page with its warning or the desktop's shortcut section, which do not fit 360. The
// window grows then, rather than scroll or squeeze a row out of view.
void SettingsView::fitToContent() {
    // isVisibleTo(this) rather than isVisible(), so the answer is already right before the window
    // itself is shown.
    const int notice =
        noticeArea->isVisibleTo(this) ? noticeArea->heightForWidth(kSize.width()) : 0;
    int pages = kSize.height();
    // The tab widget's own height is asked for only in these cases; otherwise the pages stay at
    // 360. Example: if the tabs need 410 at width 480 and a notice needs 50, the view becomes 480
    // × 460.
    if (generalPage->warningRow()->isVisibleTo(generalPage) || generalPage->desktopSection()) {
        generalPage->layout()->invalidate(); // the row may have appeared a moment ago
        pages = std::max(pages, tabWidget->heightForWidth(kSize.width()));
    }
    setFixedSize(kSize.width(), pages + notice);
}

void SettingsView::setNotice(const QString& text) {
    noticeRow->setMessage(text);
    // Empty text hides the area, and notice() then returns an empty string even though the row
    // keeps the old message.
    noticeArea->setVisible(!text.isEmpty());
    fitToContent();
}

QString SettingsView::notice() const {
    return noticeArea->isVisibleTo(this) ? noticeRow->message() : QString();
}

SettingsView::Tab SettingsView::selection() const {
    return Tab(tabWidget->currentIndex());
}

void SettingsView::setSelection(Tab tab) {
    tabWidget->setCurrentIndex(int(tab));
}
