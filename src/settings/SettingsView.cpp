#include "SettingsView.h"

#include "common/SymbolImage.h"
#include "settings/AboutTab.h"
#include "settings/GeneralTab.h"
#include "settings/PermissionsTab.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

SettingsView::SettingsView(HotkeyManager& hotkeyManager, platform::PermissionService& permission,
                           platform::Relauncher& relauncher, platform::LoginItemService& loginItems,
                           QWidget* parent)
    : QWidget(parent), tabWidget(new QTabWidget(this)),
      generalPage(new GeneralTab(hotkeyManager, loginItems)),
      permissionsPage(new PermissionsTab(permission, relauncher)), aboutPage(new AboutTab) {
    setFixedSize(480, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabWidget);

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

SettingsView::Tab SettingsView::selection() const {
    return Tab(tabWidget->currentIndex());
}

void SettingsView::setSelection(Tab tab) {
    tabWidget->setCurrentIndex(int(tab));
}
