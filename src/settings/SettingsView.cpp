#include "SettingsView.h"

#include "common/SymbolImage.h"
#include "settings/AboutTab.h"
#include "settings/GeneralTab.h"
#include "settings/PermissionsTab.h"
#include "settings/WarningRow.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QSize kSize(480, 360);
constexpr int kNoticeMargin = 10;

} // namespace

SettingsView::SettingsView(HotkeyManager& hotkeyManager, platform::PermissionService& permission,
                           platform::Relauncher& relauncher, platform::LoginItemService& loginItems,
                           QWidget* parent)
    : QWidget(parent), noticeArea(new QWidget(this)), noticeRow(new WarningRow(noticeArea)),
      tabWidget(new QTabWidget(this)), generalPage(new GeneralTab(hotkeyManager, loginItems)),
      permissionsPage(new PermissionsTab(permission, relauncher)), aboutPage(new AboutTab) {
    setFixedSize(kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* noticeMargins = new QVBoxLayout(noticeArea);
    noticeMargins->setContentsMargins(kNoticeMargin, kNoticeMargin, kNoticeMargin, 0);
    noticeMargins->addWidget(noticeRow);
    layout->addWidget(noticeArea);
    layout->addWidget(tabWidget, 1);
    noticeArea->hide();

    // With a registration error shown, the General page is taller than the window: it
    // scrolls then rather than squeezing its rows.
    auto* generalScroll = new QScrollArea;
    generalScroll->setFrameShape(QFrame::NoFrame);
    generalScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    generalScroll->setWidgetResizable(true);
    generalScroll->setWidget(generalPage);
    generalScroll->viewport()->setAutoFillBackground(false);
    generalPage->setAutoFillBackground(false);

    // The tab order follows Tab.
    tabWidget->addTab(generalScroll, SymbolImage::templateIcon(QStringLiteral("gearshape")),
                      tr("General"));
    tabWidget->addTab(permissionsPage, SymbolImage::templateIcon(QStringLiteral("lock.shield")),
                      tr("Permissions"));
    tabWidget->addTab(aboutPage, SymbolImage::templateIcon(QStringLiteral("info.circle")),
                      tr("About"));
    tabWidget->setCurrentIndex(int(Tab::General));
}

void SettingsView::setNotice(const QString& text) {
    noticeRow->setMessage(text);
    noticeArea->setVisible(!text.isEmpty());
    const int extra = text.isEmpty() ? 0 : noticeArea->heightForWidth(kSize.width());
    setFixedSize(kSize.width(), kSize.height() + extra);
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
